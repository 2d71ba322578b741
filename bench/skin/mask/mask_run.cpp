// Recolours one colour of a PCX skin with the editor's own commands, as a user
// would: "&PCX File" (answering Yes to "Import Palette From Skin?"), the mask
// tool on the colour of pixel (0, 0), the colour of the last pixel made
// current, "Apply New &Color", "&Save Skin". For timing whole runs beside other
// programs.
//   tessaly_mask_run IN.pcx OUT.pcx     (OUT gets the extension .PCX)
//   tessaly_mask_run --colours IN.pcx   prints the two colours as "r,g,b r,g,b"
#include <cstdio>
#include <cstring>
#include <string>

#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "document/editor_state.h"
#include "effects/colour_mask.h"
#include "app/skin_file_commands.h"
#include "quiet_host.h"

int main(int argc, char **argv) {
  const bool colours_only = argc == 3 && std::strcmp(argv[1], "--colours") == 0;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.pcx OUT.pcx | --colours IN.pcx\n",
                 argv[0]);
    return 2;
  }
  tessaly::EditorState state;
  tessaly::bench::QuietHost host;
  if (!tessaly::bench::OpenSkin(state, host, argv[0], colours_only ? argv[2] : argv[1])) return 1;
  const tessaly::EditSurface &p = state.picture1;
  const tessaly::RgbColor from = p.Pixel(0, 0);
  const tessaly::RgbColor to = p.Pixel(p.Width() - 1, p.Height() - 1);
  if (colours_only) {
    std::printf("%d,%d,%d %d,%d,%d\n", tessaly::RedOf(from),
                tessaly::GreenOf(from), tessaly::BlueOf(from),
                tessaly::RedOf(to), tessaly::GreenOf(to), tessaly::BlueOf(to));
    return 0;
  }
  state.CurrentColor = from;
  tessaly::GetMask(state, host);
  state.CurrentColor = to;
  tessaly::SSCommand6_Click(state, host);
  return tessaly::bench::SaveSkin(state, host, argv[2]) ? 0 : 1;
}
