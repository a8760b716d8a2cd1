// The command-line forms' option tables against what stands outside the
// code: the bash completion offers each option and takes a value after just
// those that need one, the manual page describes each and the README's
// synopsis is the usage; and the table's own parser and usage layout on a
// small table.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/cli/batch_args.h"
#include "sheet/cli/command_options.h"
#include "tests/support/temp_dir.h"

namespace pt::sheet {
namespace {

const std::string kCompletion = std::string(PT_SOURCE_DIR) + "/dist/ptsheet.bash-completion";
const std::string kManual = std::string(PT_SOURCE_DIR) + "/docs/ptsheet.1.in";
const std::string kReadme = std::string(PT_SOURCE_DIR) + "/README.md";

// What the completion offers for `ptsheet words...`, the last word being
// completed, in the current folder.
std::set<std::string> Completions(const std::vector<std::string>& words) {
  std::string command =
      "bash --norc --noprofile -c 'source \"$1\"; shift; COMP_WORDS=(ptsheet \"$@\");"
      " COMP_CWORD=$#; _ptsheet; printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash '" +
      kCompletion + "'";
  for (const std::string& word : words) command += " '" + word + "'";
  std::set<std::string> offered;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"(bash did not start)"};
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty()) offered.insert(text);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return offered;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CommandLineOptions, TheCompletionOffersTheTablesOptions) {
  testing::TempDir dir;  // no league, schedule or file to offer
  std::set<std::string> table = {"--help", "--version"};
  for (const CommandLineOption& option : CommandLineOptions()) {
    table.insert(option.name);
    if (option.value == OptionValue::Optional) table.insert(option.name + "=");
  }
  EXPECT_EQ(Completions({"--"}), table);

  // After an option that needs a value the next word is that value, never
  // an option; after any other option the next word may be one.
  for (const CommandLineOption& option : CommandLineOptions()) {
    SCOPED_TRACE(option.name);
    const std::set<std::string> next = Completions({option.name, ""});
    const bool offers_options = next.count("--league") == 1;
    EXPECT_EQ(offers_options, option.value != OptionValue::Needed) << next.size();
  }
}

TEST(CommandLineOptions, TheManualPageDescribesEachOption) {
  const std::string manual = ReadAll(kManual);
  const std::size_t options = manual.find("\n.SH OPTIONS\n");
  ASSERT_NE(options, std::string::npos);
  const std::string section = manual.substr(options, manual.find("\n.SH ", options + 1) - options);
  for (const CommandLineOption& option : CommandLineOptions()) {
    SCOPED_TRACE(option.name);
    std::string escaped;  // as roff writes it: \-\-no\-sort
    for (const char c : option.name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    // On the line that opens a tagged paragraph (.TP), not only in the text.
    bool tagged = false;
    for (std::size_t at = section.find("\n.TP\n"); at != std::string::npos;
         at = section.find("\n.TP\n", at + 1)) {
      const std::size_t begin = at + 5;
      const std::string tag = section.substr(begin, section.find('\n', begin) - begin);
      for (std::size_t f = tag.find(escaped); f != std::string::npos && !tagged;
           f = tag.find(escaped, f + 1)) {
        const std::size_t after = f + escaped.size();
        tagged = after == tag.size() || !(std::isalnum(static_cast<unsigned char>(tag[after])) ||
                                          tag.compare(after, 2, "\\-") == 0);
      }
    }
    EXPECT_TRUE(tagged) << escaped;
  }
}

// The README's synopsis of a night's sheets is the command's usage as
// ptsheet shows it, at the left margin.
TEST(CommandLineOptions, TheReadmeSynopsisIsTheUsage) {
  std::string usage;
  std::istringstream lines(UsageLinesOf("ptsheet", BatchCommand()));
  for (std::string line; std::getline(lines, line);)
    usage += line.substr(kUsageIndent.size()) + "\n";
  const std::string readme = ReadAll(kReadme);
  const std::string fence = "\n```\n";
  const std::size_t begin = readme.find(fence + "ptsheet --league ");
  ASSERT_NE(begin, std::string::npos);
  const std::size_t text = begin + fence.size();
  EXPECT_EQ(readme.substr(text, readme.find("```\n", text) - text), usage);
}

// A table of each kind of option, as the command line gives them.
struct Given {
  std::string name, flag, choice;
};
const CommandTable<Given>& SmallTable() {
  using O = Option<Given>;
  static const CommandTable<Given> table{
      .groups = {{Choice::Needed,
                  {O{.name = "--name",
                     .value = OptionValue::Needed,
                     .shown = {"NAME"},
                     .needs = "a name",
                     .help = "names it.",
                     .apply = [](Given& g, const std::string& v) -> std::optional<UsageError> {
                       g.name = v;
                       return std::nullopt;
                     }}}},
                 {Choice::Optional,
                  {O{.name = "--flag",
                     .help = "(seldom)",
                     .apply = [](Given& g, const std::string&) -> std::optional<UsageError> {
                       g.flag = "on";
                       return std::nullopt;
                     }},
                   O{.name = "--other",
                     .apply = [](Given&, const std::string&) -> std::optional<UsageError> {
                       return UsageError{"--other is refused"};
                     }}},
                  "The flags:"},
                 {Choice::OneOf,
                  {O{.name = "--choice",
                     .value = OptionValue::Optional,
                     .shown = {"WHAT"},
                     .apply = [](Given& g, const std::string& v) -> std::optional<UsageError> {
                       g.choice = "[" + v + "]";
                       return std::nullopt;
                     }},
                   O{.name = "--long-one",
                     .value = OptionValue::Needed,
                     .shown = {std::string(30, 'A'), std::string(30, 'B'), "C"},
                     .repeats = true,
                     .needs = "a letter",
                     .apply = nullptr}}}},
      .help_end = "The end.",
  };
  return table;
}

TEST(OptionTable, ParsesAsGetoptLongDoes) {
  const struct {
    std::vector<std::string> args;
    const char* result;  // name/flag/choice, or the message
  } cases[] = {
      {{"--name", "A"}, "A//"},
      {{"--name=A=B"}, "A=B//"},
      {{"--name", "--flag"}, "--flag//"},  // a needed value is the next word, whatever it is
      {{"--flag", "--choice"}, "/on/[]"},
      {{"--choice=", "--name=A"}, "A//[]"},
      {{"--choice=X"}, "//[X]"},
      {{"--choice", "X"}, "unknown argument X"},  // an optional value is never the next word
      {{"--name"}, "--name needs a name"},
      {{"--name="}, "--name needs a name"},
      {{"--flag=1"}, "--flag takes no value"},
      {{"--other"}, "--other is refused"},
      {{"--nam", "A"}, "unknown argument --nam"},  // no abbreviations
      {{"--fla=g"}, "unknown argument --fla=g"},
      {{"-n=1"}, "unknown argument -n=1"},
      // One value each: a second is refused, however it is written; a flag may come again.
      {{"--name", "A", "--name=B"}, "--name is given twice"},
      {{"--choice", "--choice=X"}, "--choice is given twice"},
      {{"--flag", "--flag", "--name", "A"}, "A/on/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    Given given;
    const std::optional<UsageError> error = ParseOptions(SmallTable(), c.args, given);
    EXPECT_EQ(error ? error->message : given.name + "/" + given.flag + "/" + given.choice,
              c.result);
  }
}

TEST(OptionTable, LaysOutItsUsageAndHelp) {
  const std::string a(30, 'A'), b(30, 'B');
  EXPECT_EQ(UsageLinesOf("prog", SmallTable()),
            "       prog --name NAME\n"
            "            [--flag] [--other]\n"
            "            (--choice[=WHAT] | --long-one " +
                a +
                " ...\n"
                "             | --long-one " +
                b +
                " ...\n"  // with the ")" the next would end in column 80
                "             | --long-one C ...)\n");
  EXPECT_EQ(UsageLine("       prog --x\n            --y\n"), "Usage: prog --x\n            --y\n");
  EXPECT_EQ(HelpParagraphOf(SmallTable()),
            "--name names it. The flags: --flag (seldom), --other. The end.");
}

}  // namespace
}  // namespace pt::sheet
