// The file-dialog part of the editor state: the name the last dialog ended with, a pending Save As,
// and where the start-up palette is looked for.
#pragma once

#include <string>

namespace tessaly {

struct FileDialogs {
  std::string DialogFileName;  // the name the last file dialog ended with
  bool SaveAsPending = false;
  std::string ProgramDirectory;  // where "Quake2.PAL" is looked for
  // The file the skin shown is: the one it was opened from or last saved to; empty for a skin made
  // from a model and not saved yet. The window title and "Save changes to NAME?" name it.
  std::string DocumentFile;
};

}  // namespace tessaly
