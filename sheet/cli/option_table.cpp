/*
 * Builds the text pieces of a command's usage: one form of an option, a group's line wrapped to
 * the width, and the "Usage: " heading. The templates in the header walk a table and call these
 * for each option and group.
 */
#include "sheet/cli/option_table.h"

namespace pt::sheet {

namespace {
// Usage lines stay within an 80-column terminal, as --help does.
constexpr std::size_t kUsageWidth = 79;
}  // namespace

std::string UsageForm(std::string_view name, OptionValue value, std::string_view shown,
                      bool repeats) {
  std::string form(name);
  if (value == OptionValue::Needed) form += " " + std::string(shown);
  if (value == OptionValue::Optional) form += "[=" + std::string(shown) + "]";
  if (repeats) form += " ...";
  return form;
}

std::string UsageGroupLine(Choice choice, const std::vector<std::string>& forms,
                           const std::string& start) {
  const std::string_view between = choice == Choice::OneOf ? " | " : " ";
  const std::string_view open = choice == Choice::OneOf ? "(" : "";
  const std::string_view close = choice == Choice::OneOf ? ")" : "";
  std::string lines, line = start + std::string(open);
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string form = choice == Choice::Optional ? "[" + forms[i] + "]" : forms[i];
    const std::size_t end = i + 1 == forms.size() ? close.size() : 0;
    // The last form must leave room for the closing bracket: with 60 columns used, " | " and a
    // form of 16 make 79 and fit, but as the last form they need 80 and wrap. A first form is
    // never wrapped, however long.
    if (i != 0 && line.size() + between.size() + form.size() + end > kUsageWidth) {
      lines += line + "\n";
      // The next line begins under the group's opening, with what parts them.
      line = std::string(start.size() + open.size(), ' ') + std::string(between.substr(1));
    } else if (i != 0) {
      line += between;
    }
    line += form;
  }
  return lines + line + std::string(close) + "\n";
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) text += between;
    text += parts[i];
  }
  return text;
}

std::string UsageLine(const std::string& usage_lines) {
  // The text must begin with the indent, which is as wide as "Usage: ", so later lines stay
  // aligned.
  return "Usage: " + usage_lines.substr(kUsageIndent.size());
}

}  // namespace pt::sheet
