#include "engine/text_output.h"

#include "engine/file_names.h"

namespace verbena {

namespace {

// Never change: older marker lines are recognised by exact comparison.
constexpr std::string_view kCredit = "(Koralin, http://koralin.example/)";

}  // namespace

const std::string& MarkerLine() {
  static const std::string line = "<!-- Converted by Verbena " + std::string(kCredit) + " -->";
  return line;
}

TextOutput::TextOutput(FileSink& sink, bool hasHtmlLine, LineEnd ends)
    : sink_(sink), html_(hasHtmlLine), end_(ends == LineEnd::CrLf ? "\r\n" : "\n") {
  if (html_) {
    sink_.Put(MarkerLine());
    sink_.Put(end_);
  }
}

void TextOutput::Put(std::string_view line) {
  if (html_ && line == MarkerLine()) return;
  sink_.Put(line);
  sink_.Put(end_);
}

std::optional<FileError> ReplaceTextFile(const std::string& target, const std::string& backupOf,
                                         bool hasHtmlLine, LineEnd ends,
                                         const std::function<std::optional<FileError>(TextOutput&)>& write,
                                         Replaced* replaced) {
  ReplaceOptions options;
  if (!backupOf.empty()) {
    options.BackupOf = backupOf;
    options.BackupNames = [backupOf](int attempt) { return BackupNameInSequence(backupOf, attempt); };
  }
  return ReplaceFile(
      target,
      [&](FileSink& sink) {
        TextOutput out(sink, hasHtmlLine, ends);
        return write(out);
      },
      options, replaced);
}

std::string SaveTextFile(const std::vector<std::string>& lines, const std::string& target,
                         bool hasHtmlLine, const std::string& backupOf, LineEnd ends) {
  const std::optional<FileError> error =
      ReplaceTextFile(target, backupOf, hasHtmlLine, ends, [&](TextOutput& out) -> std::optional<FileError> {
        for (const std::string& line : lines) out.Put(line);
        return std::nullopt;
      });
  return error ? error->Detail : std::string();
}

}  // namespace verbena
