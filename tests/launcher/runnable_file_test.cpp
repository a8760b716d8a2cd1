// Which files this host can start, by their first bytes and their mode.
#include "launcher/runnable_file.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher_fixture.h"

namespace pt::launcher::testing {
namespace {

// Writes small files with chosen first bytes and mode, and checks that RunsOnThisHost accepts one
// only when the mark at its very start and the execute permission are both there. A folder and a
// missing path must give false as well.
TEST(RunsOnThisHost, AnExecutableElfImageOrHashBangScriptOnly) {
  struct Case {
    const char* what;
    std::string head;
    bool executable;
    bool runs;
  };
  // The explicit lengths keep the zero bytes, at which a plain literal would end. "\x7f" stands
  // apart because E is a hex digit and would join the escape.
  const Case cases[] = {
      {"a script", "#!/bin/sh\nexit 0\n", true, true},
      {"an ELF image",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0",
                   8),
       true, true},
      {"a comment line, not \"#!\"", "# #!/bin/sh\nexit 0\n", true, false},
      {"a lone \"#\"", "#", true, false},
      {"\"#\" then a blank", "# !/bin/sh\n", true, false},
      {"the mark the wrong way round", "!#/bin/sh\n", true, false},
      {"a cut ELF magic",
       "\x7f"
       "EL",
       true, false},
      {"a DOS image", std::string("MZ\x90\0\x03\0", 6), true, false},
      {"an empty file", "", true, false},
      {"a script without the execute permission", "#!/bin/sh\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    EXPECT_EQ(RunsOnThisHost(dir.write("program", c.head, c.executable)), c.runs);
  }
  ScratchDir dir;
  EXPECT_FALSE(RunsOnThisHost(dir.make_dir("folder")));
  EXPECT_FALSE(RunsOnThisHost(dir.path() + "/none"));
}

}  // namespace
}  // namespace pt::launcher::testing
