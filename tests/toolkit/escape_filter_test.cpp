// Escape sequences the key table does not know are read whole and dropped;
// a bare ESC stays a key; bracketed paste is typed, and gathered into one
// paste key.
#include "toolkit/terminal/escape_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/console/keys.h"
#include "toolkit/terminal/paste_gatherer.h"

namespace pt::terminal {
namespace {

// Feeds the bytes one by one and, where the input pauses ('|') inside a
// sequence, tells the filter that nothing follows, as the backend does; the
// keys that came out, in order.
std::vector<std::string> Keys(EscapeFilter& filter, const std::string& bytes) {
  std::vector<std::string> keys;
  for (const char c : bytes) {
    std::optional<std::string> key;
    if (c == '|') {
      if (filter.sequence_pending()) key = filter.nothing_follows();
    } else {
      key = filter.feed({false, static_cast<unsigned char>(c)});
    }
    if (key) keys.push_back(*key);
  }
  return keys;
}

using V = std::vector<std::string>;
struct FilterCase {
  const char* what;
  std::string bytes;
  V keys;
};

// Each case through a filter of its own: the keys, and no paste left open.
void ExpectKeys(const std::vector<FilterCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EscapeFilter filter;
    EXPECT_EQ(Keys(filter, c.bytes), c.keys);
    EXPECT_FALSE(filter.pasting());
  }
}

TEST(EscapeFilter, UnknownSequencesAreDroppedWhole) {
  ExpectKeys({
      {"a bare ESC", "\x1B|", V{keys::kEsc}},
      {"ESC between letters", "A\x1B|B", V{"A", keys::kEsc, "B"}},
      {"a pasted erase-screen", "\x1B[2JA|", V{"A"}},
      {"a CSI with intermediates", "\x1B[1;5 qX", V{"X"}},
      {"an unknown SS3 key", "\x1BOzY", V{"Y"}},
      {"an X10 mouse report", "\x1B[M !!Z", V{"Z"}},
      {"an SGR mouse report", "\x1B[<0;12;7MZ", V{"Z"}},
      {"an OSC ended by BEL", "\x1B]0;TITLE\aQ", V{"Q"}},
      {"an OSC ended by ST", "\x1B]8;;X\x1B\\Q", V{"Q"}},
      {"a DCS", "\x1BPq#0;2;0\x1B\\R", V{"R"}},
      // APC, PM and SOS strings: to ST (or BEL), whatever they hold.
      {"an APC", "\x1B_Gi=1;AAAA\x1B\\S", V{"S"}},
      {"an APC ended by BEL", "\x1B_ABC\aS", V{"S"}},
      {"a PM", "\x1B^private 1 2 3\x1B\\T", V{"T"}},
      {"an SOS", "\x1BXstart\rline\x1B\\U", V{"U"}},
      {"an SOS holding ESC and other bytes", "\x1BXa\x1B[Ab\x1BOq\x1B\\U", V{"U"}},
      // A pause ends any sequence: Alt+Shift+X (ESC X) opens a string that
      // typing never ends, and the keys after it must count.
      {"an SOS cut by a pause", "\x1BXAB|CD", V{"C", "D"}},
      {"a CSI cut by a pause", "\x1B[1;|A", V{"A"}},
      {"an SS3 cut by a pause", "\x1BO|q", V{"q"}},
      {"Alt+key", "\x1BxA", V{"A"}},
      {"Alt+ESC, then nothing", "\x1B\x1B|", V{keys::kEsc}},
      {"bracketed paste is typed", "\x1B[200~DEMO\r\x1B[201~|",
       V{"D", "E", "M", "O", keys::kEnter}},
      // A new ESC ends a sequence cut short; RETURN after one is RETURN.
      {"an SS3 cut by a keypad key", "\x1BO\x1BOq", V{"1"}},
      {"a CSI cut by an arrow's sequence", "\x1B[1;\x1BOyA", V{"9", "A"}},
      {"an SS3 cut by RETURN", "\x1BO\r", V{keys::kEnter}},
      {"a CSI cut by RETURN", "\x1B[2\rB", V{keys::kEnter, "B"}},
      {"a broken CSI drops its byte",
       "\x1B[\x01"
       "A",
       V{"A"}},
  });
}

// The keypad in application mode: ESC O and a final byte is the key it types,
// so a lane typed on the keypad is the lane typed on the main keys.
TEST(EscapeFilter, TheKeypadTypesItsKeys) {
  ExpectKeys({
      {"the digits", "\x1BOp\x1BOq\x1BOr\x1BOs\x1BOt\x1BOu\x1BOv\x1BOw\x1BOx\x1BOy",
       V{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"plus, minus, point", "\x1BOk\x1BOm\x1BOn", V{"+", "-", "."}},
      {"ENTER", "1\x1BOM", V{"1", keys::kEnter}},
      {"between typed keys", "A\x1BOqB", V{"A", "1", "B"}},
      {"a modified key is dropped whole", "\x1BO5qZ\x1BO2PZ", V{"Z", "Z"}},
      {"an SS3 that is no keypad key", "\x1BOz1", V{"1"}},
  });
}

// Between the paste marks the characters gather into one paste key; line
// ends, control bytes and sequences inside go; keys around it stay keys.
TEST(PasteGatherer, APasteIsOneKeyOfItsCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    V keys;
  };
  const std::vector<Case> cases = {
      {"a line with its end", "\x1B[200~PIN PALS\r\n\x1B[201~", V{keys::pasted("PIN PALS")}},
      {"control bytes and a tab", "\x1B[200~A\tB\x01\x7F\bC\x1B[201~", V{keys::pasted("ABC")}},
      {"an escape sequence inside", "\x1B[200~1\x1B[2J2\x1B[201~", V{keys::pasted("12")}},
      {"keys around it", "X\x1B[200~Y\x1B[201~\r", V{"X", keys::pasted("Y"), keys::kEnter}},
      {"an empty paste", "\x1B[200~\x1B[201~", V{keys::pasted("")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EscapeFilter filter;
    PasteGatherer pastes;
    V got;
    for (const char ch : c.bytes) {
      std::optional<std::string> key = filter.feed({false, static_cast<unsigned char>(ch)});
      if ((key = pastes.take(std::move(key), filter.pasting()))) got.push_back(*key);
    }
    EXPECT_EQ(got, c.keys);
  }
}

TEST(EscapeFilter, AKeyCodeEndsASequence) {
  EscapeFilter filter;
  EXPECT_FALSE(filter.feed({false, 27}));
  EXPECT_FALSE(filter.feed({false, '['}));
  const auto up = filter.feed({true, static_cast<std::uint32_t>(curses_key_codes().up)});
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, keys::extended(keys::Up));
  EXPECT_EQ(filter.feed({false, 'A'}), std::optional<std::string>("A"));
}

// Curses turns the start of a mouse report into its mouse key code; the rest
// of the report follows as bytes and goes with it.
TEST(EscapeFilter, TheRestOfAMouseReportGoesWithItsKeyCode) {
  const auto mouse = static_cast<std::uint32_t>(curses_key_codes().mouse);
  EscapeFilter sgr(MouseReport::Sgr);
  EXPECT_FALSE(sgr.feed({true, mouse}));
  EXPECT_EQ(Keys(sgr, "0;12;7MA"), std::vector<std::string>{"A"});
  EscapeFilter x10(MouseReport::X10);
  EXPECT_FALSE(x10.feed({true, mouse}));
  EXPECT_EQ(Keys(x10, " !!B"), std::vector<std::string>{"B"});
}

TEST(EscapeFilter, AnEndlessStringDoesNotSwallowTheKeysForever) {
  EscapeFilter filter;
  std::string bytes = "\x1B]";
  bytes += std::string(10000, 'x');
  const std::vector<std::string> keys = Keys(filter, bytes);
  EXPECT_FALSE(keys.empty()) << "the string is over after a few thousand bytes";
  EXPECT_LT(keys.size(), 10000u);
}

}  // namespace
}  // namespace pt::terminal
