#include "sheet/league_files.h"

#include <string>

#include "toolkit/error_trap.h"
#include "toolkit/numbers.h"

namespace pt::sheet {

namespace {

constexpr int kChannel = 1;
constexpr int kTeamItems = 5;     // team items 1 to 5
constexpr int kBowlerItems = 11;  // bowler items 0 to 10

bool Failed(const SheetProgram& p) { return p.tk.ErrorCode != 0; }

std::size_t RowsFor(long long count) { return static_cast<std::size_t>(count < 0 ? 0 : count) + 1; }

// The items after the open. Each stops at the first failure, so what
// follows it keeps its old value.
void ReadLeagueItems(SheetProgram& p) {
  Console& con = p.tk.con;
  con.read_item(kChannel, p.LeagueTitle, Loc::LeagueTitle);
  if (Failed(p)) return;
  con.read_item(kChannel, p.TeamCount, Loc::LeagueTeamCount);
  if (Failed(p)) return;
  con.read_item(kChannel, p.BowlersPerTeam, Loc::LeagueBowlersPerTeam);
  if (Failed(p)) return;
  // Rows grow only as items arrive, so a count the file cannot back costs
  // no memory: the read fails at the first missing item instead. The bound
  // is a wide integer, so a clamped count cannot overflow the counter.
  const long long teams = to_integer(p.TeamCount);
  std::string item;
  for (long long t = 1; t <= teams; ++t) {
    for (int c = 1; c <= kTeamItems; ++c) {
      con.read_item(kChannel, item, Loc::LeagueTeamItem);
      if (Failed(p)) return;
      p.Teams.set(static_cast<std::size_t>(t), c, item);
    }
  }
  // An earlier, larger league's rows would never be read again.
  p.Teams.trim(RowsFor(teams));
}

void ReadBowlerItems(SheetProgram& p) {
  Console& con = p.tk.con;
  const long long count = p.BowlerCount();
  std::string item;
  for (long long r = 1; r <= count; ++r) {
    for (int k = 0; k < kBowlerItems; ++k) {
      con.read_item(kChannel, item, Loc::BowlerItem);
      if (Failed(p)) return;
      p.Bowlers.set(static_cast<std::size_t>(r), k, item);
    }
  }
  p.Bowlers.trim(RowsFor(count));
}

}  // namespace

// Both readers run in the recording mode: a failure only lands in
// ErrorCode. Channel 1 is closed on every way out (a no-op when the open
// failed).
void ReadLeagueFile(SheetProgram& p) {
  const TrapModeScope recording(p.tk, TrapMode::Record);
  p.tk.ErrorCode = 0;
  p.tk.con.open_channel(p.LeagueName + ".LDA", kChannel, ChannelMode::Input, Loc::LeagueOpen);
  if (!Failed(p)) ReadLeagueItems(p);
  p.tk.con.close_channel(kChannel, Loc::LeagueClose);
}

void ReadBowlerFile(SheetProgram& p) {
  const TrapModeScope recording(p.tk, TrapMode::Record);
  p.tk.ErrorCode = 0;
  p.tk.con.open_channel(p.LeagueName + ".BDA", kChannel, ChannelMode::Input, Loc::BowlerOpen);
  if (!Failed(p)) ReadBowlerItems(p);
  p.tk.con.close_channel(kChannel, Loc::BowlerClose);
}

}  // namespace pt::sheet
