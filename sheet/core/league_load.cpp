#include "sheet/core/league_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/host_files.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

// Owns the descriptor for as long as a pass over the file may read from it.
std::optional<OpenedFile> FromDescriptor(int fd) {
  auto shared_fd = std::shared_ptr<int>(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  struct stat st {};
  OpenedFile file;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) file.size = static_cast<std::size_t>(st.st_size);
  file.bytes = stream_of_descriptor(shared_fd);
  return file;
}

std::optional<OpenedFile> OpenNamed(const std::string& name, int& code) {
  const int fd = open_for_input(name, code);
  if (fd < 0) return std::nullopt;
  return FromDescriptor(fd);
}

// A path as it is.
std::optional<OpenedFile> OpenPath(const std::string& path, int& code) {
  const int fd = open_regular_for_input(path, code);
  if (fd < 0) return std::nullopt;
  return FromDescriptor(fd);
}

std::optional<OpenedFile> FromBytes(const std::shared_ptr<const std::string>& bytes) {
  OpenedFile file;
  file.size = bytes->size();
  file.bytes = [bytes]() -> ItemReader::Refill {
    return [bytes, pass = stream_of_bytes(*bytes)()](char* buf, std::size_t cap) {
      return pass(buf, cap);
    };
  };
  return file;
}

// The reader of a file's items, and what it finds of the file's characters.
struct FileReader {
  std::unique_ptr<ItemReader> items;
  std::shared_ptr<TextReading> reading = std::make_shared<TextReading>();
};

FileReader ReaderOf(OpenedFile& file, FileEncoding encoding) {
  FileReader reader;
  if (!file.bytes) {  // one pass: CP437 as it stands
    reader.items = std::move(file.items);
  } else {
    const TextInput input = encoding == FileEncoding::Cp437  ? TextInput::Cp437
                            : encoding == FileEncoding::Utf8 ? TextInput::Utf8
                                                             : TextInput::Decide;
    reader.items = std::make_unique<ItemReader>(cp437_text(file.bytes, input, reader.reading));
  }
  reader.items->skip_byte_order_mark();  // CP437 text: an editor's mark, never a character
  return reader;
}

struct RecordFailure {
  int code;
  long long record;  // from 1
  int item;
};

// The records of a table: count rows of table.columns() text items each.
// Rows are added only as their items arrive, so a count the file cannot
// back costs no memory: the read fails at the first missing item instead.
std::optional<RecordFailure> ReadRecords(ItemReader& items, long long count, std::size_t size,
                                         CellTable& table) {
  // Room for the row starts up to what the file can hold: a record takes at
  // least a byte an item.
  const auto most_rows = static_cast<long long>(size / static_cast<std::size_t>(table.columns()));
  table.reserve_rows(static_cast<std::size_t>(std::max(0LL, std::min(count, most_rows))));
  std::string_view plain[CellTable::kMostColumns];
  for (long long r = 1; r <= count; ++r) {
    table.begin_row();
    for (int c = 0; c < table.columns();) {
      const int taken = items.take_plain_items(plain, table.columns() - c);
      table.add_cells(plain, taken);
      c += taken;
      if (c == table.columns()) break;
      // An item that is not plain: quoted, with blanks, long, or at the buffer's end.
      const int code = items.append_text(table.begin_cell());
      table.end_cell();
      if (code != 0) return RecordFailure{code, r, c};
      ++c;
    }
  }
  table.shrink();
  return std::nullopt;
}

// The cells of a file take at most its size: every cell stands for at least
// its own bytes and one more (a separator or its quotes), which pays for its
// length byte. Only cells of 128 bytes and more need a second length byte.
std::size_t RoomFor(std::size_t file_size) { return file_size + file_size / 64 + 16; }

LoadFailure Failed(int code, LoadStep where, LeagueFile file = LeagueFile::League,
                   long long record = 0, int item = 0) {
  return LoadFailure{code, where, file, record, item, std::nullopt, false, std::nullopt};
}

// A read that stopped at a character of a UTF-8 file fails as that.
LoadFailure WithCharacter(LoadFailure failure, const TextReading& reading) {
  if (reading.stopped && failure.code == code::kIoError) {
    failure.code = code::kInvalidArgument;
    failure.character = reading.stopped;
    failure.byte_order_mark = reading.byte_order_mark;
  }
  return failure;
}

// The league file: title, the two counts, then the team records.
std::optional<LoadFailure> ReadLeagueFile(ItemReader& items, std::size_t size, League& league) {
  if (const int code = items.read_text(league.title)) return Failed(code, LoadStep::LeagueTitle);
  if (const int code = items.read_number(league.team_count))
    return Failed(code, LoadStep::LeagueTeamCount, LeagueFile::League, 0, 1);
  if (const int code = items.read_number(league.bowlers_per_team))
    return Failed(code, LoadStep::LeagueBowlersPerTeam, LeagueFile::League, 0, 2);
  league.teams.reserve_bytes(RoomFor(size));
  if (auto failed = ReadRecords(items, to_integer(league.team_count), size, league.teams))
    return Failed(failed->code, LoadStep::LeagueTeamItem, LeagueFile::League, failed->record,
                  failed->item);
  return std::nullopt;
}

// The tally of a file's lines as the load reads its items, or none for a
// file read in one pass, which is not looked at.
std::unique_ptr<LineTally> TallyOf(const OpenedFile& file, ItemReader& items,
                                   const RecordShape& shape) {
  if (!file.bytes) return nullptr;
  auto tally = std::make_unique<LineTally>(shape);
  items.tell_lines(tally.get());
  return tally;
}

// How the lines of a file whose records all read lay them out: its reader
// reads on to the end for the lines after the records. A quoted item may
// hold a decimal comma, which only its text shows, and the rest of a file
// that its reading could not take is read again: those are looked at item
// by item in a pass of their own.
std::optional<Layout> LinesOf(const OpenedFile& file, FileReader& reader, LineTally* tally,
                              const RecordShape& shape, const NumberItems& is_number) {
  if (tally == nullptr) return std::nullopt;
  tally->reads(shape.items_read);
  const bool read_whole = reader.items->read_to_end() == code::kInputPastEnd;
  reader.items->tell_lines(nullptr);
  if (reader.reading->read_again) return std::nullopt;  // the file is read anew
  const bool commas = shape.number_item != RecordShape{}.number_item && reader.items->read_quoted();
  if (!read_whole || commas) return LayoutOf(file.bytes, is_number, shape);
  Layout layout;
  layout.by_line = tally->by_line();
  if (layout.by_line) layout.shifted = tally->shifted();
  return layout;
}

std::optional<LoadFailure> ShiftFailure(const std::optional<Layout>& layout, LoadStep where,
                                        LeagueFile file) {
  if (!layout || !layout->shifted) return std::nullopt;
  LoadFailure failure = Failed(code::kInputPastEnd, where, file);
  failure.shifted = layout->shifted;
  return failure;
}

constexpr NumberItems kCounts{1, 3};  // the league file's number of teams and bowlers per team

// The league file's part of the league: its title, counts and teams.
std::optional<LoadFailure> ReadTeams(const OpenedFile& file, FileReader& reader, League& league) {
  const RecordShape team_shape{3, League::kTeamItems};
  std::unique_ptr<LineTally> tally = TallyOf(file, *reader.items, team_shape);
  if (auto failure = ReadLeagueFile(*reader.items, file.size, league))
    return WithCharacter(*failure, *reader.reading);
  const std::size_t team_items =
      3 + static_cast<std::size_t>(league.teams.rows()) * League::kTeamItems;
  return ShiftFailure(
      LinesOf(file, reader, tally.get(), {3, League::kTeamItems, team_items}, kCounts),
      LoadStep::LeagueTeamItem, LeagueFile::League);
}

// The bowler file's records, and its averages written with a decimal comma.
std::optional<LoadFailure> ReadBowlers(const OpenedFile& file, FileReader& reader, League& league,
                                       std::vector<CommaNumber>& comma_averages) {
  const RecordShape bowler_shape{0, League::kBowlerItems};
  std::unique_ptr<LineTally> tally = TallyOf(file, *reader.items, bowler_shape);
  if (auto failed = ReadRecords(*reader.items, league.bowler_count(), file.size, league.bowlers))
    return WithCharacter(Failed(failed->code, LoadStep::BowlerItem, LeagueFile::Bowlers,
                                failed->record, failed->item),
                         *reader.reading);
  const std::size_t bowler_items =
      static_cast<std::size_t>(league.bowlers.rows()) * League::kBowlerItems;
  const std::optional<Layout> lines =
      LinesOf(file, reader, tally.get(),
              {0, League::kBowlerItems, bowler_items, League::kBowlerAverage}, NumberItems{});
  if (auto failure = ShiftFailure(lines, LoadStep::BowlerItem, LeagueFile::Bowlers)) return failure;
  comma_averages = lines ? lines->comma_numbers : std::vector<CommaNumber>{};
  return std::nullopt;
}

// read(reader) over the file as the encoding reads it; a file read as UTF-8
// that turns out not to be is read again from its start as CP437 (read
// then starts what it makes afresh).
template <class Read>
std::optional<LoadFailure> ReadAsWhatItIs(OpenedFile& file, FileEncoding encoding, Read read) {
  FileReader reader = ReaderOf(file, encoding);
  std::optional<LoadFailure> failure = read(reader);
  if (!file.bytes || !read_again_as_cp437(file.bytes, *reader.reading)) return failure;
  reader = ReaderOf(file, FileEncoding::Cp437);
  return read(reader);
}

std::optional<LoadFailure> LoadTeams(OpenedFile& file, FileEncoding encoding, League& league) {
  return ReadAsWhatItIs(file, encoding, [&](FileReader& reader) {
    league = League{};
    return ReadTeams(file, reader, league);
  });
}

std::optional<LoadFailure> LoadBowlers(OpenedFile& file, FileEncoding encoding, League& league,
                                       std::vector<CommaNumber>& comma_averages) {
  return ReadAsWhatItIs(file, encoding, [&](FileReader& reader) {
    league.bowlers = CellTable(League::kBowlerItems);
    league.bowlers.reserve_bytes(RoomFor(file.size));
    return ReadBowlers(file, reader, league, comma_averages);
  });
}

}  // namespace

LeagueSource LeagueFilesNamed(std::string_view league_name, FileEncoding encoding) {
  const std::string name(league_name);
  return LeagueSource{[name](int& code) { return OpenNamed(name + ".LDA", code); },
                      [name](int& code) { return OpenNamed(name + ".BDA", code); }, encoding};
}

LeagueSource LeagueFilesAt(std::string league_path, std::string bowler_path,
                           FileEncoding encoding) {
  return LeagueSource{[league_path](int& code) { return OpenPath(league_path, code); },
                      [bowler_path](int& code) { return OpenPath(bowler_path, code); }, encoding};
}

LeagueSource LeagueBytes(std::string league_file, std::string bowler_file, FileEncoding encoding) {
  auto opener = [](std::string bytes) {
    return [held = std::make_shared<const std::string>(std::move(bytes))](int& code) {
      code = 0;
      return FromBytes(held);
    };
  };
  return LeagueSource{opener(std::move(league_file)), opener(std::move(bowler_file)), encoding};
}

LoadResult LoadLeague(const LeagueSource& source, const std::function<void()>& between_files) {
  LoadResult result;
  League league;
  int code = 0;
  std::optional<OpenedFile> file = source.open_league(code);
  if (!file) {
    result.failure = Failed(code != 0 ? code : code::kFileNotFound, LoadStep::LeagueOpen);
    return result;
  }
  if (auto failure = LoadTeams(*file, source.encoding, league)) {
    result.failure = *failure;
    return result;
  }
  file.reset();  // one file open at a time
  if (between_files) between_files();

  file = source.open_bowlers(code);
  if (!file) {
    result.failure =
        Failed(code != 0 ? code : code::kFileNotFound, LoadStep::BowlerOpen, LeagueFile::Bowlers);
    return result;
  }
  if (auto failure = LoadBowlers(*file, source.encoding, league, result.comma_averages)) {
    result.failure = *failure;
    return result;
  }
  result.league = std::move(league);
  return result;
}

}  // namespace pt::sheet
