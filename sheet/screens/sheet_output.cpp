#include "sheet/screens/sheet_output.h"

#include <iterator>

#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "sheet/screens/screen_hold.h"

namespace pt::sheet {

namespace {

constexpr int kChannel = 1;

// The step of each part of the run, in the order of SheetPart.
constexpr Loc kPartSteps[] = {
    Loc::SheetHeading,   Loc::SheetLaneLine,    Loc::SheetTopBorder,
    Loc::SheetTeamRow,   Loc::SheetColumnHeads, Loc::SheetBowlerRule,
    Loc::SheetBowlerRow, Loc::SheetFoot,        Loc::SheetSignature,
};
static_assert(std::size(kPartSteps) == static_cast<std::size_t>(SheetPart::Signature) + 1);

Loc LocationOf(SheetPart part) { return kPartSteps[static_cast<std::size_t>(part)]; }

// The lines go to channel 1 one console step each, so the pause key can hold
// the output between any two of them and a failure names its part. Where
// PageMarks says a page begins, the channel is told (an output with pages
// starts one there). A file and a printer get the league's control bytes as
// blanks; the screen shows them as the glyphs of their codes, and there the
// run holds before a line that would scroll away one not yet seen.
class ChannelSink : public PagedSink {
 public:
  explicit ChannelSink(SheetProgram& p)
      : p_(p),
        control_glyphs_(p.ChosenOutput->shows_control_glyphs),
        holds_(p.ChosenOutput->holds_each_screen) {}
  void line(SheetPart part, std::string_view text, pdf::PageStart start) override {
    if (holds_ && unseen_ == kLinesPerScreen) hold();
    Console& con = p_.Dialogs.Console;
    if (start != pdf::PageStart::None) con.begin_page(kChannel, start);
    con.mark_line(kChannel, RoleOnPages(part));
    const Chan ch{kChannel, LocationOf(part)};
    if (text.empty()) {
      con.end_line(ch);
    } else {
      con.write_line(text, ch);
    }
    ++unseen_;
  }
  bool shows_control_glyphs() const override { return control_glyphs_; }
  // Before the final clear, what the last hold did not show.
  void finish() {
    if (holds_ && unseen_ > 0) hold();
  }

 private:
  void hold() {
    HoldScreen(p_);
    unseen_ = 0;
  }

  SheetProgram& p_;
  bool control_glyphs_;
  bool holds_;
  int unseen_ = 0;  // lines written since the last hold
};

}  // namespace

SheetState WriteMatchSheets(SheetProgram& p) {
  ChannelSink sink(p);
  PageMarks pages(sink, p.LeagueRules.pages);
  MakeMatchSheets(p.LoadedLeague, p.Match, pages);
  sink.finish();
  return FinishOutput(p);
}

SheetState FinishOutput(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  con.key_trap_off(kPauseKey);
  if (p.ChosenOutput->ends_with_form_feed && p.Match.options.eject_page)
    con.write_text("\f", Chan{kChannel, Loc::SheetFormFeed});
  if (p.ChosenOutput->clears_screen) con.clear_screen();
  con.close_channel(kChannel, Loc::SheetClose);
  con.set_wait_view({});
  p.OutputDone = con.take_done_note();
  return SheetState::ExitMenu;
}

}  // namespace pt::sheet
