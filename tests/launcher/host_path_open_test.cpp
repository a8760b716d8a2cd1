// The console's input channel on a file the program located itself.
#include <gtest/gtest.h>

#include "launcher/locations.h"
#include "launcher_fixture.h"

namespace pt::launcher::testing {
namespace {

// Each failure adds one entry to both vectors, so the same index gives its code and its step.
// Returning instead of throwing lets a test go on to look at the channel.
struct Recorder : ErrorSink {
  void fail(int code, Location loc) override {
    codes.push_back(code);
    locs.push_back(loc);
  }
  std::vector<int> codes;
  std::vector<Location> locs;
};

// The console is built from the backend, printer and runner, so they must stay declared above it.
struct HostPathOpen : ::testing::Test {
  ScratchDir dir;
  HeadlessBackend backend;
  NoPrinter printer;
  RecordingRunner runner;
  Console con{backend, printer, runner};
  Recorder sink;
  void SetUp() override { con.set_error_sink(&sink); }
  // The sink is declared after the console and so destroyed before it; detaching it here keeps the
  // console from holding a dead pointer.
  void TearDown() override { con.set_error_sink(nullptr); }
};

TEST_F(HostPathOpen, ReadsAFileOutsideTheCurrentDirectoryByItsPath) {
  const std::string file = dir.write("elsewhere/PROG", "MZ,12\r\n");
  dir.make_dir("league");
  // The new current directory has no PROG, so only the path itself can lead to the file.
  std::filesystem::current_path(dir.path() + "/league");
  con.open_located_file(file, 1, Loc::ProgramCheckOpen);
  ASSERT_TRUE(sink.codes.empty());
  std::string text;
  con.read_item(1, text, Loc::ProgramCheckOpen);
  // The comma ends the item: "MZ" is read and 12 is still unread at the close.
  EXPECT_EQ(text, "MZ");
  con.close_channel(1, Loc::ProgramCheckClose);
  EXPECT_FALSE(con.channel_open(1));
  EXPECT_TRUE(sink.codes.empty());
}

struct FailCase {
  const char* path;
  int code;
};
// GoogleTest finds this by argument-dependent lookup, so it belongs in the namespace of FailCase.
void PrintTo(const FailCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class HostPathFailure : public HostPathOpen, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HostPathFailure, FailsLikeAnInputFileAndLeavesTheChannelClosed) {
  // An ordinary file here makes "./ptsheet/x" a path through something that is no folder, hence
  // 76.
  dir.write("ptsheet", "");
  dir.make_dir("bin");
  con.open_located_file(GetParam().path, 1, Loc::ProgramCheckOpen);
  // Comparing whole vectors also proves that the open reported exactly one failure.
  EXPECT_EQ(sink.codes, std::vector<int>{GetParam().code});
  EXPECT_EQ(sink.locs, std::vector<Location>{Loc::ProgramCheckOpen});
  EXPECT_FALSE(con.channel_open(1));
}

INSTANTIATE_TEST_SUITE_P(Paths, HostPathFailure,
                         ::testing::Values(FailCase{"", 53},  // the lookup found none
                                           FailCase{"./missing", 53},
                                           FailCase{"./PTSHEET", 53},  // as it is: no lookup
                                           FailCase{"./bin", 75}, FailCase{"./ptsheet/x", 76},
                                           FailCase{"LPT1:", 53}));  // no device names

}  // namespace
}  // namespace pt::launcher::testing
