// The thread that writes a big file's blocks: they reach the file whole and
// in the order they were handed over, and a failure comes back with a later
// block or the drain.
#include "toolkit/text/file_sender.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace pt {
namespace {

using pt::testing::Contents;

TEST(FileSender, WritesTheBlocksWholeAndInOrder) {
  testing::TempDir dir;
  const int fd = ::open("blocks.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string all;
  {
    FileSender sender(fd, 0);
    // Enough blocks to pass the point where the file is sent on to the disk.
    for (int b = 0; b < 40; ++b) {
      std::string block(static_cast<std::size_t>(100000 + 7919 * b),
                        static_cast<char>('A' + b % 26));
      all += block;
      ASSERT_EQ(sender.send(block), 0) << b;
      EXPECT_TRUE(block.empty()) << "taken";
    }
    EXPECT_EQ(sender.drain(), 0);
    EXPECT_EQ(Contents("blocks.bin"), all) << "on the file once drained";
    std::string last = "END";
    all += last;
    ASSERT_EQ(sender.send(last), 0);
  }  // the sender's end waits for the last block
  ::close(fd);
  EXPECT_EQ(Contents("blocks.bin"), all);
}

TEST(FileSender, AFailureComesBackWithTheDrainAndEveryLaterBlock) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    FileSender sender(fd, 0);
    std::string block(1000, 'X');
    EXPECT_EQ(sender.send(block), 0) << "handed over before it fails";
    EXPECT_EQ(sender.drain(), 61);
    block = "MORE";
    EXPECT_EQ(sender.send(block), 61);
    EXPECT_TRUE(block.empty()) << "dropped";
    EXPECT_EQ(sender.drain(), 61);
  }
  ::close(fd);
}

}  // namespace
}  // namespace pt
