// The command-line form's commands as data: a table per command, its options
// in the groups its usage shows them in. The table makes the command's
// parser, its usage lines and its paragraph of --help.
//
// The arguments follow getopt_long's conventions for long options, without
// abbreviations: "--name value" or "--name=value" for an option that needs
// a value, "--name" or "--name=value" (never the next argument) for one whose
// value may be left out, and a value given to an option that takes none is
// refused. An option that takes a value and does not repeat may be given
// once: a second one is refused, never taken in place of the first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

struct UsageError {
  std::string message;
};

// How an option takes its value (getopt_long's has_arg).
enum class OptionValue { None, Needed, Optional };

// How the options of a group are given, and how its usage line shows them.
enum class Choice {
  Needed,    // --league NAME|PATH
  OneOf,     // (--schedule FILE | --match 'TEAM1,TEAM2,LANE' ...)
  Optional,  // [--no-sort] [--eject-page], each as the user likes
};

template <class Request>
struct Option {
  std::string_view name{};  // "--league"
  OptionValue value = OptionValue::None;
  // The usage's forms of its value, one each: {"FILE.CAP", "-"}.
  std::vector<std::string> shown{};
  bool repeats = false;  // may be given again: "..." in the usage
  // What "--name needs ..." says when a needed value is missing or empty.
  std::string_view needs{};
  bool takes_empty = false;  // an empty value is the option's to judge
  // Its sentences in --help, after its name.
  std::string_view help{};
  std::optional<UsageError> (*apply)(Request&, const std::string& value) = nullptr;
};

template <class Request>
struct OptionGroup {
  Choice choice = Choice::Needed;
  std::vector<Option<Request>> options{};
  // For an Optional group: the --help sentence before its names.
  std::string_view help{};
};

template <class Request>
struct CommandTable {
  std::vector<OptionGroup<Request>> groups{};
  std::string_view help_end{};  // --help: after the options' sentences

  const Option<Request>* find(std::string_view name) const {
    for (const OptionGroup<Request>& group : groups)
      for (const Option<Request>& option : group.options)
        if (option.name == name) return &option;
    return nullptr;
  }
};

// The usage lines begin under "Usage: ".
inline constexpr std::string_view kUsageIndent = "       ";

// How the usage shows one form of an option: "--league NAME|PATH",
// "--printer[=DESTINATION]", "--match 'TEAM1,TEAM2,LANE' ...".
std::string UsageForm(std::string_view name, OptionValue value, std::string_view shown,
                      bool repeats);
// A group's usage line after start: forms that would pass 79 columns go on
// on the next line, under the group's opening.
std::string UsageGroupLine(Choice choice, const std::vector<std::string>& forms,
                           const std::string& start);
std::string Joined(const std::vector<std::string>& parts, std::string_view between);
// "Usage: " in place of the indent of a command's usage lines.
std::string UsageLine(const std::string& usage_lines);

// The usage lines of a command: the first names the program, each group has
// a line of its own.
template <class Request>
std::string UsageLinesOf(std::string_view program, const CommandTable<Request>& table) {
  std::string lines;
  std::string start = std::string(kUsageIndent) + std::string(program) + " ";
  for (const OptionGroup<Request>& group : table.groups) {
    std::vector<std::string> forms;
    for (const Option<Request>& o : group.options) {
      if (o.shown.empty()) forms.push_back(UsageForm(o.name, o.value, "", o.repeats));
      for (const std::string& shown : o.shown)
        forms.push_back(UsageForm(o.name, o.value, shown, o.repeats));
    }
    lines += UsageGroupLine(group.choice, forms, start);
    start.assign(start.size(), ' ');
  }
  return lines;
}

// The command's paragraph of --help: each option's sentences after its name,
// an Optional group's names listed after its sentence, then the table's end.
template <class Request>
std::string HelpParagraphOf(const CommandTable<Request>& table) {
  std::vector<std::string> sentences;
  for (const OptionGroup<Request>& group : table.groups) {
    std::vector<std::string> listed;
    for (const Option<Request>& o : group.options) {
      const std::string text =
          std::string(o.name) + (o.help.empty() ? "" : " ") + std::string(o.help);
      if (group.choice == Choice::Optional)
        listed.push_back(text);
      else if (!o.help.empty())
        sentences.push_back(text);
    }
    if (!listed.empty())
      sentences.push_back(std::string(group.help) + " " + Joined(listed, ", ") + ".");
  }
  if (!table.help_end.empty()) sentences.emplace_back(table.help_end);
  return Joined(sentences, " ");
}

// Applies each argument to request in order; the first mistake stops it.
template <class Request>
std::optional<UsageError> ParseOptions(const CommandTable<Request>& table,
                                       const std::vector<std::string>& args, Request& request) {
  std::vector<const Option<Request>*> given;  // those that take one value
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const Option<Request>* option = table.find(name);
    if (option == nullptr) return UsageError{"unknown argument " + args[i]};
    if (option->value != OptionValue::None && !option->repeats) {
      if (std::find(given.begin(), given.end(), option) != given.end())
        return UsageError{name + " is given twice"};
      given.push_back(option);
    }
    switch (option->value) {
      case OptionValue::None:
        if (value) return UsageError{name + " takes no value"};
        break;
      case OptionValue::Needed:
        if (!value && i + 1 < args.size()) value = args[++i];
        if (!value || (value->empty() && !option->takes_empty))
          return UsageError{name + " needs " + std::string(option->needs)};
        break;
      case OptionValue::Optional:
        break;
    }
    if (auto error = option->apply(request, value.value_or(""))) return error;
  }
  return std::nullopt;
}

}  // namespace pt::sheet
