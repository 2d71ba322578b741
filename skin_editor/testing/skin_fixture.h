// Editors for the tests: the editor as the program starts it, a skin put in place without a file as
// a load would leave the document, and the start-up with the program's palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/palette_display.h"
#include "testing/scripted_host.h"

namespace tessaly::testing {

// The editor state as the program makes it: the designed start and every tool registered.
struct StartedEditor : EditorState {
  StartedEditor() { SetUpEditor(*this); }
};

// A width x height skin whose pixel (x, y) has palette index pick(x, y); picture1 shows the
// palette colours, the canvas is sized like picture1 and repainted, the zoom is 1, the tool "Zoom".
template <class Pick>
void PutSkin(EditorState& state, int width, int height, Pick pick) {
  state.RedimSkin(width, height);
  state.picture1.Resize(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int n = pick(x, y);
      const PaletteEntry& e = static_cast<const PaletteTable&>(state.SkinPalette)[static_cast<std::size_t>(n)];
      state.SkinIndex[static_cast<std::size_t>(y) * width + x] = static_cast<std::int16_t>(n);
      state.picture1.PSet(x, y, MakeRgb(e.R & 255, e.G & 255, e.B & 255));
    }
  state.ImageState = Image::Loaded;
  state.ZoomFactor = state.ZoomX = state.ZoomY = 1;
  state.PixelWidth = state.PixelHeight = 0;
  Calc_Pixels(state);
  state.Picture7.SetInnerSize(width, height);
  state.Picture7.Repaint();
  state.CurrentTool = ToolMode::Zoom;
}

// Fills palette entries 0..255 with a grey ramp plus a few distinct colours (entry n: n, n, n
// except where a test overrides it).
inline void GreyPalette(EditorState& state) {
  for (int n = 0; n < 256; ++n) Store_Palette_Entry(state, n, 0, 0, n, n, n);
}

// The directory of the running test binary (the build places Quake2.PAL there).
inline std::string ProgramDirectory() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

}  // namespace tessaly::testing

namespace tessaly::fixtures {

// An editor started from program_dir (where its "Quake2.PAL" is looked for), with the start-up's
// records cleared so that a test sees only what its own commands did.
struct Editor {
  testing::StartedEditor state;
  testing::ScriptedHost host;
  explicit Editor(const std::filesystem::path& program_dir) {
    state.ProgramDirectory = program_dir.string();
    Form_Load(state, host);
    host = testing::ScriptedHost{};
  }
};

}  // namespace tessaly::fixtures
