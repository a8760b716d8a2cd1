/*
 * Finds a file name's output row by its suffix; the first match in kFileOutputs wins.
 */
#include "toolkit/output/output_forms.h"

#include "toolkit/text/ascii_fold.h"

namespace pt::output {

const FileOutput* file_output_named(std::string_view name) {
  for (const FileOutput& file : kFileOutputs)
    if (ends_with_folded(name, file.output.suffix)) return &file;
  return nullptr;
}

CharacterForm streamed_characters_of(std::string_view name) {
  const FileOutput* file = file_output_named(name);
  // "a.txt" gets Utf8Lf from its row; "a.pdf" has pages, so it falls back.
  if (file == nullptr || file->output.has_pages) return CharacterForm::Cp437CrLf;
  return file->output.characters;
}

}  // namespace pt::output
