#include "sheet/sheet_output.h"

#include "sheet/core/sheet_text.h"

namespace pt::sheet {

namespace {

constexpr int kChannel = 1;
constexpr int kPauseKey = 1;

Loc LocationOf(SheetPart part) {
  switch (part) {
    case SheetPart::Heading:
      return Loc::SheetHeading;
    case SheetPart::LaneLine:
      return Loc::SheetLaneLine;
    case SheetPart::TopBorder:
      return Loc::SheetTopBorder;
    case SheetPart::TeamRow:
      return Loc::SheetTeamRow;
    case SheetPart::ColumnHeads:
      return Loc::SheetColumnHeads;
    case SheetPart::BowlerRule:
      return Loc::SheetBowlerRule;
    case SheetPart::BowlerRow:
      return Loc::SheetBowlerRow;
    case SheetPart::Foot:
      return Loc::SheetFoot;
    case SheetPart::Signature:
      break;
  }
  return Loc::SheetSignature;
}

// The lines go to channel 1 one console step each, so the pause key can hold
// the output between any two of them and a failure names its part.
class ChannelSink : public SheetSink {
 public:
  explicit ChannelSink(Console& con) : con_(con) {}
  void line(SheetPart part, std::string_view text) override {
    const Chan ch{kChannel, LocationOf(part)};
    if (text.empty()) {
      con_.end_line(ch);
    } else {
      con_.write_line(text, ch);
    }
  }

 private:
  Console& con_;
};

}  // namespace

SheetState WriteMatchSheets(SheetProgram& p) {
  ChannelSink sink(p.tk.con);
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
