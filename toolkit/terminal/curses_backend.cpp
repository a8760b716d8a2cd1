#include "toolkit/terminal/curses_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/terminal/cell_style.h"
#include "toolkit/terminal/escape_filter.h"
#include "toolkit/terminal/glyphs.h"
#include "toolkit/terminal/key_decoder.h"
#include "toolkit/terminal/paste_gatherer.h"
#include "toolkit/terminal/terminal_guard.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/text_wrap.h"

namespace pt::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// A program step is microseconds; drawing and polling at every one of them
// would spend the time on the terminal instead of the program.
constexpr auto kPresentInterval = std::chrono::milliseconds(15);
constexpr auto kPollInterval = std::chrono::milliseconds(3);
// A terminal that has hung up reports input that is never there; a wait on it
// must not turn into a spin.
constexpr int kHungUpPauseMs = 10;
// How long curses waits for the rest of a key's sequence after ESC, and the
// longest gap inside a sequence.
constexpr int kEscDelayMs = 25;
constexpr std::string_view kTooSmall = "Please enlarge the terminal to at least 80 x 24";

// The notice with the size the terminal has, on one row when it fits, else
// the size on a row of its own, each part wrapped to the terminal's width.
void show_too_small() {
  const std::string size = "it has " + std::to_string(COLS) + " x " + std::to_string(LINES);
  const std::string whole = std::string(kTooSmall) + "; " + size;
  const std::size_t width = static_cast<std::size_t>(std::max(COLS, 1));
  const std::string lines = whole.size() <= width ? whole + "\n"
                                                  : wrap_text(std::string(kTooSmall) + ";", width) +
                                                        wrap_text(size, width);
  int row = 0;
  for (std::size_t at = 0; at < lines.size() && row < LINES; ++row) {
    const std::size_t end = lines.find('\n', at);
    mvwaddnstr(stdscr, row, 0, lines.c_str() + at, static_cast<int>(end - at));
    at = end + 1;
  }
}

// How one attribute byte is drawn, worked out once.
struct Drawn {
  bool ready = false;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  bool blank = false;
  int fg = 7, bg = 0;  // curses colour numbers
};

chtype acs_glyph(LineGlyph g) {
  switch (g) {
    case LineGlyph::HLine:
      return ACS_HLINE;
    case LineGlyph::VLine:
      return ACS_VLINE;
    case LineGlyph::ULCorner:
      return ACS_ULCORNER;
    case LineGlyph::URCorner:
      return ACS_URCORNER;
    case LineGlyph::LLCorner:
      return ACS_LLCORNER;
    case LineGlyph::LRCorner:
      return ACS_LRCORNER;
    case LineGlyph::LTee:
      return ACS_LTEE;
    case LineGlyph::RTee:
      return ACS_RTEE;
    case LineGlyph::BTee:
      return ACS_BTEE;
    case LineGlyph::TTee:
      return ACS_TTEE;
    case LineGlyph::Plus:
      return ACS_PLUS;
    case LineGlyph::Block:
      return ACS_BLOCK;
    case LineGlyph::CkBoard:
      return ACS_CKBOARD;
    case LineGlyph::Degree:
      return ACS_DEGREE;
    case LineGlyph::PlusMinus:
      return ACS_PLMINUS;
    case LineGlyph::Bullet:
      return ACS_BULLET;
    case LineGlyph::LessEqual:
      return ACS_LEQUAL;
    case LineGlyph::GreaterEqual:
      return ACS_GEQUAL;
    case LineGlyph::Pi:
      return ACS_PI;
    case LineGlyph::Sterling:
      return ACS_STERLING;
    case LineGlyph::Diamond:
      return ACS_DIAMOND;
    case LineGlyph::UArrow:
      return ACS_UARROW;
    case LineGlyph::DArrow:
      return ACS_DARROW;
    case LineGlyph::LArrow:
      return ACS_LARROW;
    case LineGlyph::RArrow:
      return ACS_RARROW;
    case LineGlyph::None:
      break;
  }
  return ' ';
}

// The character for a code without UTF-8.
chtype narrow_glyph(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7f) return code;
  if (LineGlyph g = line_glyph(code); g != LineGlyph::None) return acs_glyph(g);
  return static_cast<unsigned char>(ascii_glyph(code));
}

// Key sequences that terminals and multiplexers send whatever TERM says (a
// tmux pane sends xterm's F1 to a program that was told TERM=linux). Each is
// bound only where the terminal's own description leaves it free.
struct ExtraKey {
  const char* sequence;
  int code;
};
const ExtraKey kExtraKeys[] = {
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)},  {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},   {"\033[[E", KEY_F(5)},  {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},   {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},   {"\033OD", KEY_LEFT},   {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},    {"\033OH", KEY_HOME},    {"\033OF", KEY_END},    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},   {"\033[7~", KEY_HOME},   {"\033[8~", KEY_END},   {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
};

void bind_extra_keys() {
  for (const ExtraKey& key : kExtraKeys)
    if (key_defined(key.sequence) == 0) define_key(key.sequence, key.code);
}

// The keypad's application-mode keys reach the escape filter as bytes, which
// reads them as the digits and signs they are. Left bound, some would come as
// corner codes (xterm's ESC O w is KEY_A1) and others as nameless codes.
void unbind_keypad_keys() {
  for (const char final_byte : keypad_finals()) {
    const std::string sequence{'\033', 'O', final_byte};
    if (key_defined(sequence.c_str()) > 0) define_key(sequence.c_str(), 0);
  }
}

bool has_capability(const char* name) {
  const char* cap = tigetstr(name);
  return cap != nullptr && cap != reinterpret_cast<char*>(-1) && *cap != '\0';
}

// What the programs turn on once curses has set the terminal up: pastes
// marked as such, and the numeric keypad. Curses' keypad mode (smkx) is
// needed for the cursor keys; where it also puts the keypad in application
// mode (ESC =), ESC > puts the keypad back and leaves the cursor keys be.
// Kept in static memory: the suspend handler writes them.
char modes_on[16];
std::size_t modes_on_length = 0;
constexpr char kPasteOff[] = "\033[?2004l";

void prepare_modes_on() {
  const char* smkx = tigetstr("smkx");
  const bool application_keypad = smkx != nullptr && smkx != reinterpret_cast<char*>(-1) &&
                                  std::strstr(smkx, "\033=") != nullptr;
  const std::string on = std::string("\033[?2004h") + (application_keypad ? "\033>" : "");
  std::memcpy(modes_on, on.data(), on.size());
  modes_on_length = on.size();
}

void write_modes_on() { write_all(STDOUT_FILENO, std::string_view(modes_on, modes_on_length)); }

// Where curses last left the terminal, as the bytes that bring it back there:
// after the backend has written itself, curses must find the cursor and the
// colours as it believes them before it writes again (it moves relative to
// where it believes the cursor is). Kept in static
// memory: the suspend handler writes it.
char curses_cursor[32];
std::size_t curses_cursor_length = 0;

// Set when curses has drawn the whole screen again after a stop, which leaves
// the cursor where the backend had it.
volatile sig_atomic_t curses_repainted = 0;

void write_curses_cursor() {
  write_all(STDOUT_FILENO, std::string_view(curses_cursor, curses_cursor_length));
}

// Ctrl-Z: curses' own handler leaves curses mode, stops the program and, when
// it goes on, takes the terminal back (keypad mode included); around it the
// paste marks go off and the modes come on again.
struct sigaction curses_tstp {};

extern "C" void on_stop(int sig) {
  write_all(STDOUT_FILENO, std::string_view(kPasteOff, sizeof kPasteOff - 1));
  write_curses_cursor();
  if (curses_tstp.sa_handler != SIG_DFL && curses_tstp.sa_handler != SIG_IGN &&
      curses_tstp.sa_handler != nullptr) {
    curses_tstp.sa_handler(sig);
  } else {
    raise(SIGSTOP);
  }
  curses_repainted = 1;
  write_modes_on();
}

void chain_stop_handler() {
  struct sigaction now {};
  sigaction(SIGTSTP, nullptr, &now);
  if (now.sa_handler == SIG_IGN) return;  // a shell without job control: never stopped
  curses_tstp = now;
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

// A cursor move as the terminal's cup capability writes it (1-based).
std::string cursor_move(int row, int col) {
  const char* cup = tigetstr("cup");
  return strip_terminfo_padding(tiparm(cup, row - 1, col - 1));
}

std::string capability(const char* name) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return {};
  return strip_terminfo_padding(cap);
}

std::string capability(const char* name, int value) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return {};
  return strip_terminfo_padding(tiparm(cap, value));
}

// The colours the terminal writes in; {7, 0, plain} is curses' pair 0.
struct Pen {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool operator==(const Pen&) const = default;
};

// The bytes that change the terminal's colours from one pen to another.
std::string pen_change(Pen from, Pen to) {
  std::string out;
  if (from.bold && !to.bold) {
    out += capability("sgr0");  // no capability turns bold off alone
    from = {-1, -1, false};
  }
  if (to.bold && !from.bold) out += capability("bold");
  if (to.fg != from.fg) out += capability("setaf", to.fg);
  if (to.bg != from.bg) out += capability("setab", to.bg);
  return out;
}

}  // namespace

struct CursesBackend::State {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  bool ended = false;
  TerminalColours colours;
  PairTable pairs{1};
  std::array<Drawn, 256> styles{};
  std::array<Cell, kRows * kCols> shown{};  // what the terminal has, when shadow_valid
  bool shadow_valid = false;
  bool full_redraw = true;
  std::optional<std::uint64_t> drawn_version;
  const ScreenGrid* grid = nullptr;  // the last grid presented, for redraws
  Clock::time_point last_draw{}, last_poll{};
  EscapeFilter escapes;  // sequences the key table does not know
  PasteGatherer pastes;
  int cursor_mode = -1;
  bool very_visible_works = true;
  // Curses ends each of its updates by setting the terminal back to pair 0,
  // 24 bytes after a bar move of some 90. With UTF-8 and colour the backend
  // writes the changed cells itself and leaves the colours as they are.
  bool direct = false;
  bool wrote_direct = false;   // since curses' last update
  Pen pen;                     // the colours a direct update left
  int at_row = 0, at_col = 0;  // the terminal's cursor after a direct update; 0: unknown
  // Rows written directly since curses' last update: curses' idea of them is
  // stale, and a cell changed back to what curses last drew would be skipped.
  std::array<bool, kRows> direct_rows{};

  const Drawn& style(std::uint8_t attr) {
    Drawn& d = styles[attr];
    if (d.ready) return d;
    const CellStyle st = style_for(attr, colours);
    d.attrs = (st.bold ? A_BOLD : A_NORMAL) | (st.reverse ? A_REVERSE : A_NORMAL) |
              (st.underline ? A_UNDERLINE : A_NORMAL);
    d.blank = st.blank;
    d.fg = st.fg;
    d.bg = st.bg;
    if (colours.has_colour) {
      const auto lookup = pairs.pair_for(st.fg, st.bg);
      if (lookup.is_new)
        init_pair(static_cast<short>(lookup.pair), static_cast<short>(st.fg),
                  static_cast<short>(st.bg));
      d.pair = static_cast<short>(lookup.pair);
    }
    d.ready = true;
    return d;
  }

  void set_cursor_mode(int mode) {
    if (mode == cursor_mode) return;
    cursor_mode = mode;
    if (mode == 2 && very_visible_works && curs_set(2) != ERR) return;
    if (mode == 2) very_visible_works = false;
    curs_set(mode == 0 ? 0 : 1);
  }
};

CursesBackend::CursesBackend() : s_(std::make_unique<State>()) {
  std::setlocale(LC_ALL, "");
  // Curses needs the character set; the programs' number texts need the dot.
  std::setlocale(LC_NUMERIC, "C");
  s_->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  const char* term = std::getenv("TERM");
  const std::string term_name = term ? term : "";
  if (term_name.empty()) throw std::runtime_error("cannot use the terminal: TERM is unset");
  s_->screen = newterm(nullptr, stdout, stdin);
  if (s_->screen == nullptr)
    throw std::runtime_error("cannot use the terminal type '" + term_name + "'");
  set_term(s_->screen);
  if (!has_capability("cup")) {  // "dumb" and the like: no full screen possible
    endwin();
    delscreen(s_->screen);
    throw std::runtime_error("the terminal type '" + term_name + "' cannot move the cursor");
  }
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  {
    const char* mouse = tigetstr("kmous");
    const bool sgr = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) &&
                     std::strcmp(mouse, "\033[<") == 0;
    s_->escapes = EscapeFilter(sgr ? MouseReport::Sgr : MouseReport::X10);
  }
  bind_extra_keys();
  unbind_keypad_keys();
  prepare_modes_on();
  write_modes_on();
  chain_stop_handler();
  set_escdelay(kEscDelayMs);
  typeahead(-1);  // a pending key must not cut a screen update short
  // No use_default_colors: the DOS screen is white on black whatever the
  // terminal's own colours are.
  if (has_colors() && start_color() == OK) {
    s_->colours = {true, COLORS};
    s_->pairs = PairTable(COLOR_PAIRS);
  } else {
    s_->colours = {false, 0};
  }
  s_->direct = s_->utf8 && s_->colours.has_colour;
}

CursesBackend::~CursesBackend() {
  if (!s_->ended) {
    hand_back_cursor();
    endwin();
  }
  delscreen(s_->screen);
}

std::optional<std::string> CursesBackend::read_key(int wait_ms) {
  if (wait_ms == kWaitForKey) return wait_for_key();
  if (wait_ms <= 0) {
    const auto now = Clock::now();
    if (now - s_->last_poll < kPollInterval) return std::nullopt;
    s_->last_poll = now;
    return next_key(0);
  }
  return next_key(wait_ms);
}

std::optional<std::string> CursesBackend::next_key(int wait_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    // The bytes of a sequence arrive together (curses has waited its ESC
    // delay for them): after an ESC, only what is there already counts;
    // inside a sequence, what comes within the ESC delay. A pause ends it.
    const bool after_escape = s_->escapes.escape_pending();
    const bool in_sequence = s_->escapes.sequence_pending();
    wtimeout(stdscr, after_escape ? 0 : in_sequence ? kEscDelayMs : wait_ms);
    wint_t ch = 0;
    const int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) {
      if (!in_sequence) return std::nullopt;
      if (auto key = s_->escapes.nothing_follows()) return key;
      continue;
    }
    if (rc == KEY_CODE_YES && ch == KEY_RESIZE) {
      on_resize();
    } else if (LINES < kTextRows || COLS < kCols) {
      // The notice hides the screen: a key would act on what nobody sees.
    } else if (auto key = read_input({rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch)})) {
      return key;
    }
    // An ignored key does not end the wait; only what is left of it remains.
    if (wait_ms > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
  }
}

// The filter first: whether a paste is open is known only after it.
std::optional<std::string> CursesBackend::read_input(RawKey raw) {
  std::optional<std::string> key = s_->escapes.feed(raw);
  return s_->pastes.take(std::move(key), s_->escapes.pasting());
}

// Blocks in the kernel until the terminal has input or a signal comes, then
// asks curses again; a resize is redrawn there and the wait goes on. SIGWINCH
// is held back while curses is asked and let in only by the wait itself
// (ppoll), so a resize just before the wait ends it at once rather than
// being seen at the next key.
std::optional<std::string> CursesBackend::wait_for_key() {
  sigset_t winch, outside;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, &outside);
  std::optional<std::string> key;
  for (;;) {
    key = next_key(0);  // what curses holds already: a key read ahead, a resize
    if (key) break;
    pollfd input{fileno(stdin), POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &outside);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (input.revents & POLLIN) == 0) {
      poll(nullptr, 0, kHungUpPauseMs);
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  // The terminal was up to date when the wait began (and a resize redrew
  // it): the steps that answer the key gather into one update from here, as
  // they do after a present that found nothing to draw.
  if (key) s_->last_draw = Clock::now();
  return key;
}

void CursesBackend::present(const ScreenGrid& grid, bool force) {
  State& s = *s_;
  if (s.ended) return;
  s.grid = &grid;
  if (!s.full_redraw && s.drawn_version == grid.version()) {
    // The terminal shows the grid as it is now: the interval starts again
    // here, so that the steps answering the next key gather into one update
    // instead of drawing their first cell at once and the rest later.
    if (force) s.last_draw = Clock::now();
    return;
  }
  if (!force && Clock::now() - s.last_draw < kPresentInterval) return;
  draw(grid);
}

void CursesBackend::draw(const ScreenGrid& grid) {
  State& s = *s_;
  s.last_draw = Clock::now();
  s.drawn_version = grid.version();
  const bool full = s.full_redraw;
  s.full_redraw = false;
  if (full) {
    werase(stdscr);
    s.shadow_valid = false;
  }
  const bool too_small = LINES < kTextRows || COLS < kCols;
  // 24 lines show rows 1-24 (row 25 is blank in these programs); more show all 25.
  const int rows = std::min(kRows, LINES);
  if (!too_small && !full && s.direct && !corner_changes(grid, rows)) {
    draw_direct(grid, rows);
    return;
  }
  hand_back_cursor();
  if (too_small) {
    if (full) show_too_small();
    s.set_cursor_mode(0);
    refresh_by_curses();
    return;
  }
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = grid.cell(r, c);
      Cell& shown = s.shown[static_cast<std::size_t>((r - 1) * kCols + (c - 1))];
      if (s.shadow_valid && shown == cell) continue;
      draw_cell(r, c, cell);
      shown = cell;
    }
  }
  s.shadow_valid = true;
  place_cursor(grid, rows);
  refresh_by_curses();
}

void CursesBackend::refresh_by_curses() {
  wrefresh(stdscr);
  note_curses_cursor(getcury(stdscr) + 1, getcurx(stdscr) + 1);
}

void CursesBackend::note_curses_cursor(int row, int col) {
  State& s = *s_;
  s.wrote_direct = false;
  s.direct_rows.fill(false);  // curses' picture of the screen is the terminal's again
  s.at_row = row;
  s.at_col = col;
  s.pen = {};
  // Curses believes the terminal is in pair 0 with no attributes.
  const std::string back = pen_change({-1, -1, true}, {}) + cursor_move(row, col);
  curses_cursor_length = 0;  // never half of it, should a stop come now
  std::memcpy(curses_cursor, back.data(), std::min(back.size(), sizeof curses_cursor));
  curses_cursor_length = std::min(back.size(), sizeof curses_cursor);
}

// After a stop curses has drawn the screen itself and left the cursor where
// the last update put it.
void CursesBackend::take_stop_repaint() {
  if (curses_repainted == 0) return;
  curses_repainted = 0;
  if (s_->at_row != 0 && s_->at_col != 0) note_curses_cursor(s_->at_row, s_->at_col);
}

// The terminal's last cell is left to curses: writing it scrolls some terminals.
bool CursesBackend::corner_changes(const ScreenGrid& grid, int shown_rows) const {
  if (shown_rows != LINES || kCols != COLS) return false;
  const auto last = static_cast<std::size_t>(shown_rows * kCols - 1);
  return !(s_->shown[last] == grid.cell(shown_rows, kCols));
}

// The changed cells, each run of them after one cursor move, with a colour
// change only where the colours change; the colours stay as the last cell
// left them.
void CursesBackend::draw_direct(const ScreenGrid& grid, int shown_rows) {
  State& s = *s_;
  take_stop_repaint();
  std::string direct_bytes;
  for (int r = 1; r <= shown_rows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = grid.cell(r, c);
      Cell& shown = s.shown[static_cast<std::size_t>((r - 1) * kCols + (c - 1))];
      if (shown == cell) continue;
      draw_cell(r, c, cell);  // the window stays the truth for curses' own updates
      shown = cell;
      s.direct_rows[static_cast<std::size_t>(r - 1)] = true;
      if (r != s.at_row || c != s.at_col) direct_bytes += cursor_move(r, c);
      const Drawn& d = s.style(cell.attr);
      const Pen pen{d.fg, d.bg, (d.attrs & A_BOLD) != 0};
      if (!(pen == s.pen)) direct_bytes += pen_change(s.pen, pen);
      s.pen = pen;
      const char code = static_cast<char>(cell.ch);
      const std::string glyph = d.blank ? "" : row_for_terminal(std::string_view(&code, 1), true);
      direct_bytes += glyph.empty() ? " " : glyph;
      s.at_row = r;
      s.at_col = c < kCols ? c + 1 : 0;  // past the last column the cursor waits to wrap
    }
  }
  place_cursor(grid, shown_rows);
  const int row = getcury(stdscr) + 1, col = getcurx(stdscr) + 1;
  if (row != s.at_row || col != s.at_col) direct_bytes += cursor_move(row, col);
  s.at_row = row;
  s.at_col = col;
  // Curses takes the window as its next screen without writing anything; the
  // rows written here it redraws whole when it next writes itself.
  wnoutrefresh(stdscr);
  std::fflush(stdout);
  write_all(STDOUT_FILENO, direct_bytes);
  s.wrote_direct = true;
}

// Before curses writes again on its own: the cursor where curses believes it
// is, and the rows written directly redrawn whole by curses.
void CursesBackend::hand_back_cursor() {
  take_stop_repaint();
  if (!s_->wrote_direct) return;
  write_curses_cursor();
  for (int r = 0; r < kRows; ++r)
    if (s_->direct_rows[static_cast<std::size_t>(r)] && r < LINES) wredrawln(stdscr, r, 1);
  s_->direct_rows.fill(false);
  s_->wrote_direct = false;
  s_->at_row = s_->at_col = 0;
  s_->pen = {};
}

void CursesBackend::draw_cell(int row, int col, const Cell& cell) {
  const Drawn& d = s_->style(cell.attr);
  if (s_->utf8) {
    const wchar_t text[2] = {d.blank ? L' ' : static_cast<wchar_t>(kCp437ToUnicode[cell.ch]), 0};
    cchar_t cc;
    setcchar(&cc, text, d.attrs, d.pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);
  } else {
    const chtype ch = d.blank ? ' ' : narrow_glyph(cell.ch);
    mvwaddch(stdscr, row - 1, col - 1, ch | d.attrs | COLOR_PAIR(d.pair));
  }
}

void CursesBackend::place_cursor(const ScreenGrid& grid, int shown_rows) {
  const CursorState& cursor = grid.cursor();
  // While a wrap is pending the cursor shows where the next character goes.
  const int row = grid.cursor_row();
  const int col = grid.cursor_column();
  const bool show = cursor.visible && row <= shown_rows;
  const bool block = cursor.start_line == 0 && cursor.stop_line >= 7;
  s_->set_cursor_mode(!show ? 0 : block ? 2 : 1);
  wmove(stdscr, std::min(row, shown_rows) - 1, col - 1);
}

void CursesBackend::on_resize() {
  s_->full_redraw = true;
  if (s_->grid) draw(*s_->grid);
}

void CursesBackend::bell() { beep(); }

void CursesBackend::suspend() {
  hand_back_cursor();
  def_prog_mode();
  endwin();
  std::fputs(kPasteOff, stdout);
  std::fflush(stdout);
}

void CursesBackend::resume() {
  reset_child_modes();
  reset_prog_mode();
  write_modes_on();
  flushinp();  // keys typed for the other program are not ours
  // Curses does not know what the child drew: repaint every cell.
  clearok(curscr, TRUE);
  s_->full_redraw = true;
  s_->cursor_mode = -1;
  if (s_->grid)
    draw(*s_->grid);
  else
    refresh_by_curses();
}

void CursesBackend::reset_child_modes() {
  static constexpr char kModesOff[] =
      "\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l"  // mouse reports
      "\033[?2004l"                                                         // bracketed paste
      "\033(B\017";  // the ordinary character set in G0, and G0 in use
  std::fputs(kModesOff, stdout);
  std::fflush(stdout);
}

void CursesBackend::finish(const ScreenGrid& last) {
  if (s_->ended) return;
  present(last, true);
  const bool alternate = has_capability("smcup");
  hand_back_cursor();
  endwin();
  reset_child_modes();
  s_->ended = true;
  // The alternate screen is gone with endwin: repeat the last screen's text
  // (usually a one-line notice) on the normal one. Without one, the screen
  // is cleared first, so that the text stands at the top with the shell's
  // prompt after it rather than 24 rows below it.
  if (!alternate) {
    const char* clear = tigetstr("clear");
    if (clear == nullptr || clear == reinterpret_cast<char*>(-1)) return;
    std::fputs(strip_terminfo_padding(clear).c_str(), stdout);
  }
  int first = 0, end = 0;
  for (int r = 1; r <= kRows; ++r) {
    if (row_for_terminal(last.row_text(r), false).empty()) continue;
    if (first == 0) first = r;
    end = r;
  }
  for (int r = first; first != 0 && r <= end; ++r)
    std::printf("%s\n", row_for_terminal(last.row_text(r), s_->utf8).c_str());
  std::fflush(stdout);
}

}  // namespace pt::terminal
