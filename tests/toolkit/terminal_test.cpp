// The pure parts of the terminal side: key decoding, attribute and colour
// mapping, glyph fallbacks, the guard's signal handling and the shared main's
// arguments. None of it needs a terminal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "toolkit/console/keys.h"
#include "toolkit/terminal/cell_style.h"
#include "toolkit/terminal/glyphs.h"
#include "toolkit/terminal/key_decoder.h"
#include "toolkit/terminal/program_main.h"
#include "toolkit/terminal/terminal_guard.h"
#include "toolkit/text/cp437.h"

namespace pt::terminal {
namespace {

std::string show(const std::optional<std::string>& key) {
  if (!key) return "(none)";
  std::string out;
  for (unsigned char c : *key) out += std::to_string(c) + " ";
  return out;
}

RawKey code(int value) { return {true, static_cast<std::uint32_t>(value)}; }
RawKey typed(std::uint32_t value) { return {false, value}; }

// ---- keys --------------------------------------------------------------------

TEST(KeyDecoder, MapsKeysToTheirKeyTexts) {
  const auto& k = curses_key_codes();
  struct Case {
    RawKey raw;
    std::string text;
  };
  const std::vector<Case> cases = {
      {typed('\r'), keys::kEnter},
      {typed('\n'), keys::kEnter},
      {code(k.enter), keys::kEnter},
      {typed(27), keys::kEsc},
      {typed(127), keys::kBackspace},
      {typed(8), keys::kBackspace},
      {code(k.backspace), keys::kBackspace},
      {typed('a'), "a"},
      {typed(' '), " "},
      {typed('~'), "~"},
      {typed('0'), "0"},
      {typed('\t'), "\t"},
      {code(k.home), keys::extended(71)},
      {code(k.up), keys::extended(72)},
      {code(k.page_up), keys::extended(73)},
      {code(k.left), keys::extended(75)},
      {code(k.right), keys::extended(77)},
      {code(k.end), keys::extended(79)},
      {code(k.down), keys::extended(80)},
      {code(k.page_down), keys::extended(81)},
      {code(k.insert), keys::extended(82)},
      {code(k.del), keys::extended(83)},
      // The keypad's corners where a terminal sends them for the keys they
      // are beside, never the arrows next to them.
      {code(k.a1), keys::extended(71)},
      {code(k.a3), keys::extended(73)},
      {code(k.c1), keys::extended(79)},
      {code(k.c3), keys::extended(81)},
      // Typed letters outside ASCII become their code page byte.
      {typed(U'é'), "\x82"},
      {typed(U'ß'), "\xE1"},
      {typed(U'½'), "\xAB"},
      {typed(U'Ä'), "\x8E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(show(decode_key(c.raw)), show(c.text))
        << "key code? " << c.raw.is_key_code << " value " << c.raw.value;
}

TEST(KeyDecoder, FunctionKeysCarryScanCodes59To68) {
  const auto& k = curses_key_codes();
  for (int n = 1; n <= 10; ++n) {
    auto key = decode_key(code(k.f0 + n));
    ASSERT_TRUE(key) << "F" << n;
    EXPECT_EQ(show(key), show(std::string{'\0', static_cast<char>(58 + n)})) << "F" << n;
    EXPECT_EQ(keys::function_key_number(*key), n);
  }
}

// Application mode's keypad: each final byte after ESC O types what the same
// key types in numeric mode; other SS3 finals (the arrows, F1) are no keypad.
TEST(KeyDecoder, KeypadFinalBytesTypeTheirKeys) {
  const std::vector<std::pair<char, std::string>> cases = {
      {'p', "0"}, {'q', "1"}, {'r', "2"}, {'s', "3"}, {'t', "4"}, {'u', "5"},
      {'v', "6"}, {'w', "7"}, {'x', "8"}, {'y', "9"}, {'k', "+"}, {'m', "-"},
      {'n', "."}, {'l', ","}, {'j', "*"}, {'o', "/"}, {'X', "="}, {'M', keys::kEnter},
  };
  for (const auto& [final_byte, text] : cases)
    EXPECT_EQ(show(keypad_key(static_cast<unsigned char>(final_byte))), show(text))
        << "ESC O " << final_byte;
  EXPECT_EQ(keypad_finals().size(), cases.size());
  for (char other : {'A', 'B', 'P', 'H', 'z', 'a'})
    EXPECT_EQ(show(keypad_key(static_cast<unsigned char>(other))), "(none)") << other;
}

TEST(KeyDecoder, IgnoresKeysTheProgramsDoNotKnow) {
  const auto& k = curses_key_codes();
  const std::vector<RawKey> ignored = {
      code(k.resize),  // a window change is handled by the backend, never a key
      code(k.b2),      // the keypad's centre without Num Lock moves nothing
      code(k.f11),    code(k.tab_back), typed(1), typed(0),  // Ctrl-A, NUL
      typed(U'♪'),                  // CP437 13: would read as ENTER if taken
      typed(U'☺'),    typed(U'⌂'),  // the glyphs of codes 1 and 127
      typed(U'€'),                  // not in the code page
  };
  for (const auto& raw : ignored)
    EXPECT_EQ(show(decode_key(raw)), "(none)") << "value " << raw.value;
}

// ---- colours and attributes ---------------------------------------------------

TEST(CellStyle, DosColoursBecomeCursesColours) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // blue and red swap places
  for (int dos = 0; dos < 8; ++dos) EXPECT_EQ(curses_colour(dos), expected[dos]) << dos;
}

TEST(CellStyle, ColourTerminals) {
  const TerminalColours c16{true, 256}, c8{true, 8};
  struct Case {
    int attr;
    TerminalColours terminal;
    CellStyle style;
  };
  const std::vector<Case> cases = {
      {0x07, c16, {7, 0}},
      {79, c16, {15, 1}},               // highlight bar: bright white on red
      {0x34, c16, {1, 6}},              // title bar: red on cyan
      {0x1E, c16, {11, 4}},             // yellow (bright brown) on blue
      {0x08, c16, {8, 0}},              // dark grey
      {79, c8, {7, 1, /*bold=*/true}},  // 8 colours: bright is bold
      {0x1E, c8, {3, 4, true}},
      {0x64, c8, {1, 3}},  // red on brown
      {0x08, c8, {7, 0}},  // dark grey frames: bold black would be black
      {0x78, c8, {0, 7}},  // dark grey on grey
  };
  for (const auto& c : cases) {
    const CellStyle got = style_for(static_cast<std::uint8_t>(c.attr), c.terminal);
    EXPECT_EQ(got, c.style) << "attr " << c.attr << " colours " << c.terminal.colours << ": fg "
                            << got.fg << " bg " << got.bg << " bold " << got.bold;
  }
}

// Eight colours: a character that differs from its background on the DOS
// screen differs here too, or is bold, which brightens every colour but black.
TEST(CellStyle, EightColoursDrawNothingInItsBackgroundsColour) {
  for (int attr = 0; attr < 128; ++attr) {
    if ((attr & 7) == (attr >> 4) && (attr & 8) == 0) continue;  // hidden on DOS too
    const CellStyle got = style_for(static_cast<std::uint8_t>(attr), {true, 8});
    EXPECT_TRUE(got.fg != got.bg || (got.bold && got.fg != 0)) << "attr " << attr;
  }
}

TEST(CellStyle, WithoutColourHighlightsAndErrorsStayVisible) {
  const TerminalColours mono{false, 0};
  auto style = [&](int attr) { return style_for(static_cast<std::uint8_t>(attr), mono); };
  const CellStyle normal = style(0x07);
  EXPECT_FALSE(normal.bold || normal.reverse || normal.underline || normal.blank);

  const CellStyle highlight = style(79);
  EXPECT_TRUE(highlight.reverse && highlight.bold);
  EXPECT_TRUE(style(0x34).reverse);  // title bar
  EXPECT_TRUE(style(0x70).reverse);  // black on grey
  EXPECT_FALSE(style(0x17).reverse) << "menu rows stay plain beside the bar";
  EXPECT_FALSE(style(0x40).reverse) << "the pin's red band is a gap in the white pin";
  EXPECT_FALSE(style(0x08).bold) << "a prompt frame does not outshine its message";
  EXPECT_FALSE(style(0x70).blank);
  for (int attr : {0x04, 0x0C}) {  // red and bright red error text on black
    EXPECT_TRUE(style(attr).underline && style(attr).bold) << attr;
    EXPECT_FALSE(style(attr).reverse) << attr;
  }
  EXPECT_TRUE(style(0x0F).bold);
  EXPECT_FALSE(style(0x0F).underline);
  // Text in its own background colour is hidden on a DOS screen; so here.
  EXPECT_TRUE(style(0x00).blank);
  EXPECT_TRUE(style(0x11).blank);
}

TEST(PairTable, LinuxConsoleFitsAllCombinationsWithPairZeroAsWhiteOnBlack) {
  PairTable table(64);
  std::set<int> used;
  for (int fg = 0; fg < 8; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      const auto lookup = table.pair_for(fg, bg);
      if (fg == 7 && bg == 0) {
        EXPECT_EQ(lookup.pair, 0);
        EXPECT_FALSE(lookup.is_new);
      } else {
        EXPECT_TRUE(lookup.is_new) << fg << "/" << bg;
        EXPECT_GE(lookup.pair, 1);
        EXPECT_LE(lookup.pair, 63);
      }
      used.insert(lookup.pair);
    }
  EXPECT_EQ(used.size(), 64u);
}

TEST(PairTable, RoomyTerminalKeepsWhiteOnBlackInPairZeroAndReusesPairs) {
  PairTable table(256);
  std::set<int> used;
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) used.insert(table.pair_for(fg, bg).pair);
  EXPECT_EQ(used.size(), 128u);
  // Pair 0, where curses leaves the terminal after each update, is white on black.
  const auto white_on_black = table.pair_for(7, 0);
  EXPECT_EQ(white_on_black.pair, 0);
  EXPECT_FALSE(white_on_black.is_new);
  const auto again = table.pair_for(15, 1);
  EXPECT_FALSE(again.is_new);
  EXPECT_NE(again.pair, 0);
}

TEST(PairTable, RunningOutFallsBackToPairZero) {
  PairTable table(3);
  EXPECT_EQ(table.pair_for(1, 0).pair, 1);
  EXPECT_EQ(table.pair_for(2, 0).pair, 2);
  const auto none = table.pair_for(3, 0);
  EXPECT_EQ(none.pair, 0);
  EXPECT_FALSE(none.is_new);
  EXPECT_EQ(table.pair_for(1, 0).pair, 1);
}

// ---- glyphs ------------------------------------------------------------------

TEST(Glyphs, LinesFallBackByShapeWhateverTheirWeight) {
  struct Case {
    std::string glyph;  // owns its bytes: a _cp text is a temporary
    LineGlyph line;
  };
  const std::vector<Case> cases = {
      {"┌"_cp, LineGlyph::ULCorner}, {"╔"_cp, LineGlyph::ULCorner}, {"╓"_cp, LineGlyph::ULCorner},
      {"╝"_cp, LineGlyph::LRCorner}, {"═"_cp, LineGlyph::HLine},    {"║"_cp, LineGlyph::VLine},
      {"╠"_cp, LineGlyph::LTee},     {"╣"_cp, LineGlyph::RTee},     {"╩"_cp, LineGlyph::BTee},
      {"╤"_cp, LineGlyph::TTee},     {"╬"_cp, LineGlyph::Plus},     {"▓"_cp, LineGlyph::CkBoard},
      {"█"_cp, LineGlyph::Block},    {"A"_cp, LineGlyph::None},     {"é"_cp, LineGlyph::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(line_glyph(static_cast<std::uint8_t>(c.glyph[0])), c.line) << cp437_to_utf8(c.glyph);
}

TEST(Glyphs, EveryCodeHasAPrintableAsciiStandIn) {
  for (int code = 0; code < 256; ++code) {
    const char c = ascii_glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "code " << code;
    if (code >= 0x20 && code < 0x7f) {
      EXPECT_EQ(c, static_cast<char>(code));
    }
  }
  // The first and last codes of each row of the table, where a shift shows.
  // An aggregate, not a std::pair: clang 14 crashes making a pair from a _cp text.
  struct Case {
    std::string glyph;
    char ascii;
  };
  const std::vector<Case> cases = {
      {"⌂"_cp, '^'}, {"Ç"_cp, 'C'}, {"Å"_cp, 'A'}, {"É"_cp, 'E'}, {"ƒ"_cp, 'f'}, {"á"_cp, 'a'},
      {"»"_cp, '>'}, {"░"_cp, '#'}, {"┐"_cp, '+'}, {"═"_cp, '='}, {"α"_cp, 'a'}, {"∩"_cp, 'n'},
      {"≡"_cp, '='}, {"■"_cp, '#'}, {"☺"_cp, 'o'}, {"▼"_cp, 'v'},
  };
  for (const auto& [glyph, ascii] : cases)
    EXPECT_EQ(ascii_glyph(static_cast<std::uint8_t>(glyph[0])), ascii) << cp437_to_utf8(glyph);
}

TEST(Glyphs, RowTextDropsTrailingBlanks) {
  // .str(), not a cast to std::string: clang 14 crashes on the cast here.
  const std::string row = ("╔═╗ é"_cp).str() + std::string(3, '\0') + "  " + "\xFF";
  EXPECT_EQ(row_for_terminal(row, true), "╔═╗ é");
  EXPECT_EQ(row_for_terminal(row, false), "+=+ e");
  EXPECT_EQ(row_for_terminal(std::string(80, ' '), true), "");
}

// ---- restoring the terminal ------------------------------------------------------

TEST(TerminalGuard, PaddingIsStrippedFromResetStrings) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},  // vt100 sgr0
      {"\x1b[H$<5*/>\x1b[J", "\x1b[H\x1b[J"},
      {"\x1b[?1049l", "\x1b[?1049l"},
      {"cost $5", "cost $5"},
      {"$<unclosed", "$<unclosed"},
      {"", ""},
  };
  for (const auto& [cap, expected] : cases) EXPECT_EQ(strip_terminfo_padding(cap), expected);
}

// Where the registered hook writes the signal it was handed.
int hook_fd = -1;

void WriteSignalToPipe(int sig) noexcept {
  const char byte = static_cast<char>(sig);
  if (write(hook_fd, &byte, 1) != 1) _exit(3);
}

// In a child process: the guard armed, the hook registered (or not), then the
// signal. Returns how the child ended and the signal the hook got (0: none).
std::pair<int, int> EndGuardedChild(int sig, bool with_hook) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, -1};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    hook_fd = fds[1];
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    TerminalGuard::set_child_hook(with_hook ? &WriteSignalToPipe : nullptr);
    TerminalGuard guard;
    guard.arm();
    raise(sig);
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  char byte = 0;
  const bool got = read(fds[0], &byte, 1) == 1;
  close(fds[0]);
  return {WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status), got ? byte : 0};
}

// SIGTERM and SIGHUP hand the signal to the runner's hook before the program
// ends by it; Ctrl-C and Ctrl-\ reach the child from the terminal anyway.
TEST(TerminalGuard, TermAndHupGoToTheRegisteredChildHookFirst) {
  const struct {
    int sig;
    bool with_hook;
    int hook_got;
  } cases[] = {
      {SIGTERM, true, SIGTERM}, {SIGHUP, true, SIGHUP}, {SIGINT, true, 0},
      {SIGQUIT, true, 0},       {SIGTERM, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.sig) + (c.with_hook ? ", hook" : ", no hook"));
    const auto [ended_by, hook_got] = EndGuardedChild(c.sig, c.with_hook);
    EXPECT_EQ(ended_by, c.sig);
    EXPECT_EQ(hook_got, c.hook_got);
  }
}

// Deep enough to run any stack out (the limit is only to stop the compiler
// from calling it endless); the frame is kept by its use.
int Recurse(long depth, long limit) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == limit) return frame[0];
  return Recurse(depth + 1, limit) + frame[0];
}

// A crash by a stack run out still puts the terminal back: the handler has a
// stack of its own. The child's terminal is a pipe (its standard output is
// no terminal, so the guard writes to standard input), which gets the reset.
TEST(TerminalGuard, AStackOverflowStillRestoresTheTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDIN_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    rlimit small_stack{1 << 20, 1 << 20};
    setrlimit(RLIMIT_STACK, &small_stack);
    TerminalGuard guard;
    guard.arm();
    _exit(Recurse(0, getpid() > 0 ? LONG_MAX : 0));
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  char reset[64];
  const ssize_t got = read(fds[0], reset, sizeof reset);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_GT(got, 0) << "the terminal was not put back";
}

}  // namespace
}  // namespace pt::terminal

// ---- the shared main ------------------------------------------------------------

namespace pt {
namespace {

struct MainRun {
  int status;
  std::string out, err;
  bool body_ran;
};

// Runs the main with stdout and stderr captured, so neither is a terminal.
MainRun run_main(std::vector<std::string> args) {
  args.insert(args.begin(), "ptsheet");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const ProgramInfo info{"ptsheet", "Version 1.1", "Makes captain sheets.", {}, {}};
  bool ran = false;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run_terminal_program(static_cast<int>(args.size()), argv.data(), info,
                                          [&](Console&) { ran = true; });
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {status, out, err, ran};
}

TEST(ProgramMain, ArgumentsAndMissingTerminal) {
  const MainRun version = run_main({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "ptsheet Version 1.1\n");

  const MainRun help = run_main({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: ptsheet"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Makes captain sheets."), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"file.dat"}, {"--help", "--version"}}) {
    const MainRun wrong = run_main(args);
    EXPECT_EQ(wrong.status, 2) << args[0];
    EXPECT_NE(wrong.err.find("Usage: ptsheet"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");
  }

  const MainRun no_terminal = run_main({});
  EXPECT_EQ(no_terminal.status, 1);
  EXPECT_EQ(no_terminal.err, "ptsheet: needs a terminal\n");

  for (const MainRun* run : {&version, &help, &no_terminal}) EXPECT_FALSE(run->body_ran);
}

}  // namespace
}  // namespace pt
