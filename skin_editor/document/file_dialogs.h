// The file-dialog part of the editor state: the name the last dialog ended with, a pending Save As,
// and where the start-up palette is looked for.
#pragma once

#include <string>

namespace tessaly {

struct FileDialogs {
  std::string DialogFileName;  // the name the last file dialog ended with
  bool SaveAsPending = false;
  std::string ProgramDirectory;  // where "Quake2.PAL" is looked for
};

}  // namespace tessaly
