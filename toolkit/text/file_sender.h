// Blocks of bytes written to a file by a thread of its own, so that the
// system's copy of a big file costs the program's own thread nothing while
// it makes the next block. What has been written piles up only to a few MB
// before it is sent on to the disk, so that a sync at the end has little
// left to wait for. A failure comes back with a later block or the drain.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace pt {

class FileSender {
 public:
  // written: the bytes already on the file, which are sent on with the first block.
  FileSender(int fd, std::size_t written);
  // Waits for the blocks handed over; the descriptor stays open.
  ~FileSender();
  FileSender(const FileSender&) = delete;
  FileSender& operator=(const FileSender&) = delete;

  // Takes the block, which is left empty: 0, or the failure code of a block
  // handed over before (this one is then dropped). One block waits at most.
  int send(std::string& block);
  // Once every block handed over is written: 0, or the failure code of the
  // first that failed.
  int drain();

 private:
  void run();
  // One block to the file, the pile sent on where it has grown: 0 or the code.
  int write_block(const std::string& block);

  int fd_;
  std::size_t written_ = 0;  // the thread's: bytes on the file
  std::size_t sent_ = 0;     // the thread's: of them, those sent on to the disk
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string next_;      // handed over, not yet taken
  std::string spare_;     // a block written, kept for its room
  bool waiting_ = false;  // next_ holds a block
  bool busy_ = false;     // the thread writes a block
  bool ending_ = false;
  int failure_ = 0;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace pt
