// Opens a PCX skin and saves it again with the editor's own commands, as a user would with
// "&PCX File" (answering Yes to "Import Palette From Skin?", so the skin keeps its own colours) and
// "&Save Skin": for timing whole runs beside other programs.
//   tessaly_pcx_roundtrip IN.pcx OUT.pcx   (OUT gets the extension .PCX)
#include <cstdio>
#include <string>

#include "document/editor_state.h"
#include "app/start_up.h"
#include "app/skin_file_commands.h"
#include "quiet_host.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.pcx OUT.pcx\n", argv[0]);
    return 2;
  }
  tessaly::EditorState state;
  tessaly::bench::QuietHost host;
  if (!tessaly::bench::OpenSkin(state, host, argv[0], argv[1])) return 1;
  return tessaly::bench::SaveSkin(state, host, argv[2]) ? 0 : 1;
}
