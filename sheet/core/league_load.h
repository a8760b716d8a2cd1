// Making a League from its two files: the league file (name + ".LDA"), then
// the bowler file (name + ".BDA"), item by item. A load either gives the
// whole league or the failure code and the step where it happened. Each
// file's characters are CP437 or UTF-8 (an editor's), decided on the whole
// file; UTF-8 is converted to CP437 as it is read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/item_scan.h"
#include "sheet/core/league.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/locations.h"
#include "toolkit/text/byte_stream.h"
#include "toolkit/text/cp437_input.h"
#include "toolkit/text/item_reader.h"

namespace pt::sheet {

enum class LeagueFile { League, Bowlers };

struct LoadFailure {
  int code = 0;
  LoadStep where = LoadStep::None;
  // The file, and the record and item that failed: record 0 of the league
  // file is its first line (title and counts); items count from 0.
  LeagueFile file = LeagueFile::League;
  long long record = 0;
  int item = 0;
  // Code 5: the character of a UTF-8 file that CP437 lacks, or the bytes
  // that are not UTF-8, and whether the file's byte-order mark made it UTF-8.
  std::optional<CharacterFault> character;
  bool byte_order_mark = false;
  // Code 62 of a file written a record a line (see LayoutOf) whose records
  // all read, but a line of which shifts the records after it: that line.
  std::optional<ShiftedLine> shifted;
};

struct LoadResult {
  std::optional<League> league;  // set when the load succeeded
  LoadFailure failure;           // code 0 when it succeeded
  // Averages of the bowler file written with a decimal comma ("152,4"),
  // read as far as the number goes (152): the league loads, with a warning.
  std::vector<CommaNumber> comma_averages;
  bool ok() const { return league.has_value(); }
};

// One of the two files, opened: its bytes, which the load may pass over
// twice to decide its characters, or else a reader of one pass, whose bytes
// are read as CP437 as they stand; and, when known, its size in bytes (the
// load reserves room for it; 0: unknown).
struct OpenedFile {
  std::unique_ptr<ItemReader> items;
  std::size_t size = 0;
  ByteStream bytes;
};

// Where the two files come from and how their characters are read. Each
// opener gives the file or a failure code (53 when it is not there). The
// bowler file is opened only once the league file has been read.
struct LeagueSource {
  std::function<std::optional<OpenedFile>(int& code)> open_league;
  std::function<std::optional<OpenedFile>(int& code)> open_bowlers;
  FileEncoding encoding = FileEncoding::Detect;
};

// NAME.LDA and NAME.BDA of the current directory, found as the programs find
// their files (case-insensitive lookup).
LeagueSource LeagueFilesNamed(std::string_view league_name,
                              FileEncoding encoding = FileEncoding::Detect);
// Two files by their paths.
LeagueSource LeagueFilesAt(std::string league_path, std::string bowler_path,
                           FileEncoding encoding = FileEncoding::Detect);
// The files' bytes, as they would be read from disk.
LeagueSource LeagueBytes(std::string league_file, std::string bowler_file,
                         FileEncoding encoding = FileEncoding::Detect);

// between_files runs once the league file has been read, before the bowler
// file is opened (the program shows its progress there).
LoadResult LoadLeague(const LeagueSource& source,
                      const std::function<void()>& between_files = nullptr);

}  // namespace pt::sheet
