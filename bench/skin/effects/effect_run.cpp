// Opens a PCX skin (keeping its own palette), applies one area effect to the
// whole skin or lightens the whole image, and saves it: for timing whole runs
// beside other programs.
//   tessaly_effect_run IN.pcx EFFECT OUT.pcx   EFFECT: BlurA Sharp Emboss Light
//   Tint Diffuse Lightt (OUT gets the extension .PCX; Tint tints towards red
//   with TintValue 5)
#include <cstdio>
#include <optional>
#include <string>

#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "document/editor_state.h"
#include "effects/lighten_image.h"
#include "app/skin_file_commands.h"
#include "quiet_host.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IN.pcx EFFECT OUT.pcx\n", argv[0]);
    return 2;
  }
  tessaly::EditorState state;
  tessaly::bench::QuietHost host;
  if (!tessaly::bench::OpenSkin(state, host, argv[0], argv[1])) return 1;
  const std::string effect = argv[2];
  if (effect == "Lightt") {
    tessaly::Lightt_Click(state, host);
  } else {
    const std::optional<tessaly::AreaEffect> named = tessaly::AreaEffectNamed(effect);
    if (!named || !state.Tools.AreaEffectFor(*named)) {
      std::fprintf(stderr, "no effect %s\n", argv[2]);
      return 2;
    }
    state.AreaX1 = state.AreaY1 = 0;
    state.AreaX2 = state.SkinWidth;
    state.AreaY2 = state.SkinHeight;
    state.CurrentRed = 255;
    state.CurrentGreen = state.CurrentBlue = 0;
    state.TintValue = 5;
    state.Tools.AreaEffectFor(*named)(state, host);
  }
  return tessaly::bench::SaveSkin(state, host, argv[3]) ? 0 : 1;
}
