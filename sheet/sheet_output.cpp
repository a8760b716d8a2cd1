#include "sheet/sheet_output.h"

#include <iterator>
#include <utility>

#include "sheet/core/sheet_text.h"

namespace pt::sheet {

namespace {

constexpr int kChannel = 1;
constexpr int kPauseKey = 1;

// The step of each part of the run, in the order of SheetPart.
constexpr Loc kPartSteps[] = {
    Loc::SheetHeading,   Loc::SheetLaneLine,    Loc::SheetTopBorder,
    Loc::SheetTeamRow,   Loc::SheetColumnHeads, Loc::SheetBowlerRule,
    Loc::SheetBowlerRow, Loc::SheetFoot,        Loc::SheetSignature,
};
static_assert(std::size(kPartSteps) == static_cast<std::size_t>(SheetPart::Signature) + 1);

Loc LocationOf(SheetPart part) { return kPartSteps[static_cast<std::size_t>(part)]; }

// The lines go to channel 1 one console step each, so the pause key can hold
// the output between any two of them and a failure names its part. Each
// sheet after the first begins a page where the output has pages, so each
// captain gets a page of their own; the heading stays with the first sheet.
// A file and a printer get the league's control bytes as blanks; the
// screen shows them as the glyphs of their codes.
class ChannelSink : public SheetSink {
 public:
  ChannelSink(Console& con, bool control_glyphs) : con_(con), control_glyphs_(control_glyphs) {}
  void line(SheetPart part, std::string_view text) override {
    if (part == SheetPart::LaneLine && std::exchange(sheet_seen_, true)) con_.begin_page(kChannel);
    const Chan ch{kChannel, LocationOf(part)};
    if (text.empty()) {
      con_.end_line(ch);
      return;
    }
    if (control_glyphs_) {
      con_.write_line(text, ch);
      return;
    }
    line_.assign(text);
    BlankControlBytes(line_);
    con_.write_line(line_, ch);
  }

 private:
  Console& con_;
  bool control_glyphs_;
  std::string line_;
  bool sheet_seen_ = false;
};

}  // namespace

SheetState WriteMatchSheets(SheetProgram& p) {
  ChannelSink sink(p.tk.con, p.output->shows_control_glyphs);
  WriteMatchSheets(p.league, p.match, sink);
  return FinishOutput(p);
}

SheetState FinishOutput(SheetProgram& p) {
  Console& con = p.tk.con;
  con.key_trap_off(kPauseKey);
  if (p.output->asks_eject && p.match.eject_page)
    con.write_text("\f", Chan{kChannel, Loc::SheetFormFeed});
  if (p.output->clears_screen) con.clear_screen();
  con.close_channel(kChannel, Loc::SheetClose);
  return SheetState::ExitMenu;
}

}  // namespace pt::sheet
