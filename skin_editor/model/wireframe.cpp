/*
 * Reads the triangle outlines of an MD2 model and uses them in two ways: as an overlay drawn on
 * the zoomed canvas Picture7, or as the pixels of a new skin. The overlay path goes from wF_Click
 * through Import_Frame to Draw_Frame, which can redraw from the arrays in the state. The skin path
 * goes from NewSkin_Click through Get_Frame, which draws into picture1, to Get_NewSkin, which
 * turns those pixels into indices. WireLoaded tells whether the arrays hold a model to draw, and
 * WireVisible whether the overlay is shown.
 */
#include "model/wireframe.h"

#include <algorithm>
#include <optional>
#include <string>

#include "canvas/canvas.h"
#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/main_window.h"
#include "formats/binary_file.h"
#include "formats/md2.h"
#include "formats/pcx.h"
#include "formats/pcx_codec.h"

namespace tessaly {

namespace {

constexpr RgbColor kWhite = 0xFFFFFF;

FileDialogRequest ModelRequest(const char* title) {
  return FileDialogRequest{title, "*.MD2", "Quake 2 Model Files", "*.MD2"};
}

// Calls line(x1, y1, x2, y2) for the three sides of every drawable triangle, at scale.
template <typename LineFn>
void ForEachOutline(const EditorState& state, double scale, LineFn line) {
  const std::size_t tris = state.MdlNumTris > 0 ? static_cast<std::size_t>(state.MdlNumTris) : 0;
  // The count and the array are stored separately in the state, so the smaller of the two bounds
  // the loop.
  const std::size_t n = std::min(tris, state.WireTris.size());
  const std::size_t points = state.WireST.size();
  // One bad index drops the whole triangle: with 3 texture coordinates only the indices 0 to 2
  // pass.
  auto valid = [&](std::int16_t i) { return i >= 0 && static_cast<std::size_t>(i) < points; };
  auto at = [&](std::int16_t i, double& x, double& y) {
    // Halves go to the even neighbour: at scale 0.5 an S of 5 gives 2.5 and lands on 2, while 7
    // gives 3.5 and lands on 4.
    x = RoundHalfEven(state.WireST[static_cast<std::size_t>(i)].S * scale);
    y = RoundHalfEven(state.WireST[static_cast<std::size_t>(i)].T * scale);
  };
  for (std::size_t t = 0; t < n; ++t) {
    const WireTriangle& tri = state.WireTris[t];
    if (!valid(tri.A) || !valid(tri.B) || !valid(tri.C)) continue;
    double ax, ay, bx, by, cx, cy;
    at(tri.A, ax, ay);
    at(tri.B, bx, by);
    at(tri.C, cx, cy);
    line(ax, ay, bx, by);
    line(bx, by, cx, cy);
    line(cx, cy, ax, ay);
  }
}

// Wire arrays of one zero element each, as an unload leaves them.
void EmptyToOneElement(EditorState& state) {
  // The zero triangle points at the one zero coordinate, so it passes the index test in
  // ForEachOutline. Callers therefore also set WireLoaded to 0, which keeps Draw_Frame from
  // drawing it as a dot at the origin.
  state.WireST.assign(1, WireTexCoord{});
  state.WireTris.assign(1, WireTriangle{});
}

void SetWireChecks(EditorState& state, Host& host, bool checked) {
  SetChecked(state, host, "wF", checked);
  SetChecked(state, host, "wiPop", checked);
}

}  // namespace

void Erase_Array(EditorState& state) {
  state.WireST.clear();
  state.WireTris.clear();
}

void Draw_Frame(EditorState& state, Host& host) {
  if (state.WireLoaded != 1) return;
  ZoomCanvas& canvas = state.Picture7;
  const DrawMode mode = canvas.Mode;
  // The outlines are drawn in Copy mode whatever mode the canvas was in; the earlier mode is put
  // back afterwards, so a drawing in progress keeps its own.
  canvas.Mode = DrawMode::Copy;
  ForEachOutline(state, state.ZoomFactor, [&](double x1, double y1, double x2, double y2) {
    canvas.Line(static_cast<std::int64_t>(x1), static_cast<std::int64_t>(y1), static_cast<std::int64_t>(x2),
                static_cast<std::int64_t>(y2), state.WireColor);
  });
  canvas.Mode = mode;
  host.RequestRepaint();
}

bool Import_Frame(EditorState& state, Host& host) {
  // DialogFileName must already hold the chosen path. A failed read returns before anything is
  // drawn.
  if (!Read_Model(state, state.DialogFileName)) return false;
  Draw_Frame(state, host);
  return true;
}

bool Get_Frame(EditorState& state, Host&) {
  Reset_Model_Arrays(state);
  BinaryReader in(state.DialogFileName);
  if (!in.IsOpen() || !Read_Model_Header(state, in)) return false;
  // The size comes from the file, so it is checked before picture1 is resized; a refused size
  // leaves that surface as it was.
  if (!EditorState::SkinSizeHoldable(state.MdlSkinWidth, state.MdlSkinHeight)) return false;
  EditSurface& p1 = state.picture1;
  p1.BackColor = 0;
  // The surface takes the model's skin size and is filled with 0, the background that Get_NewSkin
  // later reads as index 0. If the records then fail to load, it stays blank at the new size.
  p1.Resize(state.MdlSkinWidth, state.MdlSkinHeight, 0);
  if (!Read_Model_Records(state, in)) return false;
  const DrawMode mode = p1.Mode;
  p1.Mode = DrawMode::Copy;
  // Scale 1 puts one texture coordinate unit on one pixel, independent of the zoom.
  ForEachOutline(state, 1.0, [&](double x1, double y1, double x2, double y2) {
    p1.Line(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), kWhite);
  });
  p1.Mode = mode;
  return true;
}

void Get_NewSkin(EditorState& state, Host& host) {
  host.SetBusy(true);
  const EditSurface& p1 = state.picture1;
  // When RedimSkin refuses the size, the header and indices are left alone here, but the busy
  // state still ends and the advice is still shown.
  if (state.RedimSkin(static_cast<std::int64_t>(state.ViewScaleWidth), state.ViewScaleHeight)) {
    pcx::Header& header = state.PcxHeader;
    // The header stores the last column and row, not the counts: a skin 296 pixels wide gets an
    // XMax of 295.
    pcx::SetXMax(header, state.SkinWidth - 1);
    pcx::SetYMax(header, state.SkinHeight - 1);
    for (int y = 0; y < state.SkinHeight; ++y) {
      std::int16_t* row = &state.SkinIndex[static_cast<std::size_t>(y) * static_cast<std::size_t>(state.SkinWidth)];
      for (int x = 0; x < state.SkinWidth; ++x) {
        const RgbColor c = p1.Pixel(x, y);
        // Only two indices come out: 0 for the background and 15 for every other colour, so a
        // white outline pixel (0xFFFFFF) becomes 15. A pixel that reads as kNoPixel keeps the
        // index it had after RedimSkin.
        if (c == 0) {
          row[x] = 0;
        } else if (c != kNoPixel) {
          row[x] = 15;
        }
      }
    }
  }
  host.SetBusy(false);
  host.MessageBox(kNewSkinAdvice);
}

void NewSkin_Click(EditorState& state, Host& host) {
  host.SetStatusText("Select Image");
  const std::optional<std::string> chosen = host.OpenFileDialog(ModelRequest("New Skin From Base MD2 Wireframe."));
  if (!chosen) {
    host.SetStatusText("Ready");
    return;
  }

  // The current view is reset only once a file is chosen, so cancelling the dialog keeps the skin
  // on screen.
  Reset_Skin_View(state, host);
  state.DialogFileName = *chosen;
  state.ModelFileName = *chosen;
  host.ProcessEvents();
  host.SetStatusText("Importing Image...");

  Erase_Array(state);
  if (!Get_Frame(state, host)) {
    // The arrays hold no model any more, so none counts as loaded: "&Wire Frame" asks for one.
    Erase_Array(state);
    state.WireLoaded = 0;
    host.MessageBox(kLoadFailedMessage);
    host.SetStatusText("Ready");
    return;
  }

  SetPanelVisible(state, host, "SSPanel11", true);
  SetChecked(state, host, "ActualPixels", true);
  // picture1 has the model's size only after Get_Frame succeeded, so the canvas is sized from it
  // here and not earlier.
  state.Picture7.SetInnerSize(state.picture1.Width(), state.picture1.Height());
  Calc_Pixels(state);

  Place_Skin_Views(state, host, 400);

  frmCenter(state, host);
  Get_NewSkin(state, host);
  frmCenter(state, host);
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText("SSPanel3", "Zoom");
  host.SetStatusText("Ready");

  // The outlines now exist only as skin pixels.
  EmptyToOneElement(state);
  // With this at 0, Draw_Frame draws no overlay and the next wF_Click asks for a model file.
  state.WireLoaded = 0;
  SetWireChecks(state, host, false);
}

void wF_Click(EditorState& state, Host& host) {
  // The first click imports a model; later clicks switch between shown and hidden without reading
  // the file again.
  if (state.WireLoaded == 0) {
    host.SetStatusText("Select Image");
    const std::optional<std::string> chosen = host.OpenFileDialog(ModelRequest("Import Base MD2 Wireframe."));
    if (!chosen) {
      state.WireLoaded = 0;
      host.SetStatusText("Ready...");
      return;
    }
    state.DialogFileName = *chosen;
    state.ModelFileName = *chosen;
    host.ProcessEvents();
    host.SetStatusText("Importing Image...");
    if (!Import_Frame(state, host)) {
      state.WireLoaded = 0;
      return;
    }
    SetWireChecks(state, host, true);
    state.WireVisible = kWireShown;
  } else if (state.WireVisible == kWireShown) {
    SetWireChecks(state, host, false);
    state.WireVisible = kWireHidden;
    // Hiding clears the canvas but keeps the arrays and WireLoaded, from which the next click
    // redraws the outlines.
    state.Picture7.Clear();
    state.Picture7.Repaint();
    host.RequestRepaint();
    host.ProcessEvents();
  } else if (state.WireVisible == kWireHidden) {
    SetWireChecks(state, host, true);
    state.WireVisible = kWireShown;
    Draw_Frame(state, host);
  }
}

void wFc_Click(EditorState& state, Host& host) {
  const std::optional<RgbColor> c = host.ColorDialog(state.WireColor);
  if (!c) return;
  state.WireColor = *c;
  // Without a loaded model this draws nothing, and the colour waits in the state for the next
  // import.
  Draw_Frame(state, host);
}

void UCW_Click(EditorState& state, Host& host) {
  EmptyToOneElement(state);
  // WireVisible is left as it is, because the import that must come next sets it to shown.
  state.WireLoaded = 0;
  SetWireChecks(state, host, false);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void ma_Click(EditorState& state, Host& host) {
  // The number is the stored MdlNumTris, not the size of WireTris, so emptying the arrays does not
  // change it.
  host.MessageBox("Model Attributes: \n" + state.ModelFileName + "\n\nNumber of Triangles: " +
                  std::to_string(state.MdlNumTris));
  ri_Click(state, host);
}

// Code that holds only the state can redraw the outlines through this hook. Until it is installed,
// Tools.DrawFrame does not lead here.
void Install_Model_Hooks(EditorState& state) { state.Tools.DrawFrame = Draw_Frame; }

}  // namespace tessaly
