/*
 * Reads the texture-coordinate triangles of an MD2 model and draws them as lines, either as an
 * overlay on Picture7 or in white on picture1, where Get_NewSkin turns the drawing into skin
 * indices. Both routes run reset, header, KeepHeader and records in that order, and share WireST,
 * WireTris and MdlNumTris in the state. WireLoaded decides whether wF_Click loads a model or
 * toggles the overlay, and WireVisible decides which way it toggles. The reset sets WireLoaded
 * before the file is even opened, so a command whose read fails has to clear it again.
 */
#include "app/model_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "canvas/view.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "formats/binary_file.h"
#include "formats/md2.h"
#include "formats/pcx_codec.h"
#include "app/skin_file_commands.h"
#include "model/wire_outline.h"

namespace tessaly {

namespace {

// Get_NewSkin only tells black from other colours, so any non-zero value here would give the same
// skin indices.
constexpr RgbColor kWhite = 0xFFFFFF;

FileDialogRequest ModelRequest(const char* title) {
  return FileDialogRequest{title, "*.MD2", "Quake 2 Model Files", "*.MD2"};
}

// Wire arrays of one zero element each, as an unload leaves them.
void EmptyToOneElement(EditorState& state) {
  // MdlNumTris and the other header values are left alone, so ma_Click still reports the last
  // model after an unload.
  state.WireST.assign(1, WireTexCoord{});
  state.WireTris.assign(1, WireTriangle{});
}

void SetWireChecks(EditorState& state, Host& host, bool checked) {
  SetChecked(state, host, MenuMark::WireFrame, checked);
  SetChecked(state, host, MenuMark::PopupWireFrame, checked);
}

// WireST and WireTris get kWireArraySize elements, all 0; WireLoaded := true.
void Reset_Model_Arrays(EditorState& state) {
  state.WireST.assign(kWireArraySize, WireTexCoord{});
  state.WireTris.assign(kWireArraySize, WireTriangle{});
  state.WireLoaded = true;
}

// Runs before the records are read, so these values stay in the state even when the records then
// fail.
void KeepHeader(EditorState& state, const Md2Header& h) {
  state.MdlSkinWidth = h.SkinWidth;
  state.MdlSkinHeight = h.SkinHeight;
  state.MdlNumSt = h.NumSt;
  state.MdlNumTris = h.NumTris;
  state.MdlOfsSt = h.OfsSt;
  state.MdlOfsTris = h.OfsTris;
}

// Reads the records into the state's arrays (made by Reset_Model_Arrays).
bool ReadRecordsInto(EditorState& state, const BinaryReader& in, const Md2Header& header) {
  // The arrays are moved out and back rather than copied. They go back on failure too, so the
  // state keeps its arrays with whatever was read.
  Md2Records records;
  records.St = std::move(state.WireST);
  records.Tris = std::move(state.WireTris);
  const bool ok = Read_Md2_Records(in, header, records);
  state.WireST = std::move(records.St);
  state.WireTris = std::move(records.Tris);
  return ok;
}

// Calls line once per triangle edge, with the texture coordinates multiplied by scale: at scale 2
// the point (10, 20) arrives as (20, 40).
template <typename LineFn>
void ForEachStateOutline(const EditorState& state, double scale, LineFn line) {
  ForEachOutline(state.MdlNumTris, state.WireTris, state.WireST, scale, line);
}

}  // namespace

bool Read_Model(EditorState& state, const std::string& path) {
  // The reset comes first, so even a path that cannot be opened discards the outlines of the model
  // loaded before.
  Reset_Model_Arrays(state);
  BinaryReader in(path);
  if (!in.IsOpen()) return false;
  const std::optional<Md2Header> header = Read_Md2_Header(in);
  if (!header) return false;
  KeepHeader(state, *header);
  return ReadRecordsInto(state, in, *header);
}

void Draw_Frame(EditorState& state, Host& host) {
  if (!state.WireLoaded) return;
  ZoomCanvas& canvas = state.Picture7;
  // The canvas may be in another drawing mode; Copy puts the lines down in plain WireColor, and
  // the old mode is put back afterwards.
  const DrawMode mode = canvas.Mode;
  canvas.Mode = DrawMode::Copy;
  ForEachStateOutline(state, state.ZoomFactor, [&](double x1, double y1, double x2, double y2) {
    // The casts cut off the fraction: coordinate 5 at zoom 1.5 gives 7.5 and is drawn at 7.
    canvas.Line(static_cast<std::int64_t>(x1), static_cast<std::int64_t>(y1), static_cast<std::int64_t>(x2),
                static_cast<std::int64_t>(y2), state.WireColor);
  });
  canvas.Mode = mode;
  host.RequestRepaint();
}

bool Import_Frame(EditorState& state, Host& host) {
  if (!Read_Model(state, state.DialogFileName)) return false;
  Draw_Frame(state, host);
  return true;
}

// Takes the steps of Read_Model one by one, because picture1 has to be checked and sized between
// the header and the records. If the records fail, picture1 has already been resized and blanked.
bool Get_Frame(EditorState& state, Host&) {
  Reset_Model_Arrays(state);
  BinaryReader in(state.DialogFileName);
  if (!in.IsOpen()) return false;
  const std::optional<Md2Header> header = Read_Md2_Header(in);
  if (!header) return false;
  KeepHeader(state, *header);
  // The size comes straight from the file, so it is checked before any surface is made that large.
  if (!EditorState::SkinSizeHoldable(state.MdlSkinWidth, state.MdlSkinHeight)) return false;
  EditSurface& p1 = state.picture1;
  p1.BackColor = 0;
  p1.Resize(state.MdlSkinWidth, state.MdlSkinHeight, 0);
  if (!ReadRecordsInto(state, in, *header)) return false;
  const DrawMode mode = p1.Mode;
  p1.Mode = DrawMode::Copy;
  // Scale 1.0 makes one texture coordinate one skin pixel, whatever the canvas zoom is.
  ForEachStateOutline(state, 1.0, [&](double x1, double y1, double x2, double y2) {
    p1.Line(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), kWhite);
  });
  p1.Mode = mode;
  return true;
}

void Get_NewSkin(EditorState& state, Host& host) {
  host.SetBusy(true);
  const EditSurface& p1 = state.picture1;
  if (state.RedimSkin(static_cast<std::int64_t>(state.ViewScaleWidth), state.ViewScaleHeight)) {
    pcx::Header& header = state.PcxHeader;
    // XMax and YMax are the last column and row, not counts: a skin 256 wide gets XMax 255.
    pcx::SetXMax(header, state.SkinWidth - 1);
    pcx::SetYMax(header, state.SkinHeight - 1);
    // The rows are saved SkinWidth bytes long; a header that says otherwise (the template's 284, or
    // the last opened file's) makes other programs decode the file as garbage or as cut short.
    pcx::SetBytesPerLine(header, state.SkinWidth);
    for (int y = 0; y < state.SkinHeight; ++y) {
      // Rows lie end to end without padding, so with a width of 256 row 2 starts at element 512.
      std::int16_t* row = &state.SkinIndex[static_cast<std::size_t>(y) * static_cast<std::size_t>(state.SkinWidth)];
      for (int x = 0; x < state.SkinWidth; ++x) {
        const RgbColor c = p1.Pixel(x, y);
        if (c == 0) {
          row[x] = 0;
        } else if (c != kNoPixel) {
          // Where Pixel returns kNoPixel nothing is written, and the element keeps what RedimSkin
          // left in it.
          row[x] = 15;
        }
      }
    }
  }
  host.SetBusy(false);
  host.MessageBox(kNewSkinAdvice);
}

void NewSkin_Click(EditorState& state, Host& host) {
  if (!Save_Changes_First(state, host)) return;
  host.SetStatusText("Select Image");
  const std::optional<std::string> chosen = host.OpenFileDialog(ModelRequest("New Skin From Base MD2 Wireframe."));
  if (!chosen) {
    host.SetStatusText("Ready");
    return;
  }

  // The view and file names change only once a file is chosen, which is why leaving the dialog can
  // simply return.
  Reset_Skin_View(state, host);
  state.DialogFileName = *chosen;
  state.ModelFileName = *chosen;
  host.ProcessEvents();
  host.SetStatusText("Importing Image...");

  Erase_Array(state);
  On_Skin_Replaced(state);
  if (!Get_Frame(state, host)) {
    // The arrays hold no model any more, so none counts as loaded: "&Wire Frame" asks for one.
    Erase_Array(state);
    state.WireLoaded = false;
    host.MessageBox(kLoadFailedMessage);
    host.SetStatusText("Ready");
    return;
  }

  SetPanelVisible(state, host, Panel::ActualPixels, true);
  SetChecked(state, host, MenuMark::ActualPixels, true);
  // The canvas takes its size from picture1, so this has to follow Get_Frame, which sizes it to
  // the model's skin.
  state.Picture7.SetInnerSize(state.picture1.Width(), state.picture1.Height());
  Calc_Pixels(state);

  Place_Skin_Views(state, host, 400);

  // Centred before and after the drawing becomes the document, as the editor always has: the
  // second pass shows the canvas once the advice box has closed. Kept on purpose.
  frmCenter(state, host);
  Get_NewSkin(state, host);
  state.DocumentFile.clear();  // a new skin, saved to no file yet
  frmCenter(state, host);
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText(Field::ToolCaption, "Zoom");
  host.SetStatusText("Ready");

  // The outlines now exist only as skin pixels.
  EmptyToOneElement(state);
  state.WireLoaded = false;
  SetWireChecks(state, host, false);
}

void wF_Click(EditorState& state, Host& host) {
  if (!state.WireLoaded) {
    host.SetStatusText("Select Image");
    const std::optional<std::string> chosen = host.OpenFileDialog(ModelRequest("Import Base MD2 Wireframe."));
    if (!chosen) {
      state.WireLoaded = false;
      host.SetStatusText("Ready...");
      return;
    }
    state.DialogFileName = *chosen;
    state.ModelFileName = *chosen;
    host.ProcessEvents();
    host.SetStatusText("Importing Image...");
    if (!Import_Frame(state, host)) {
      // Read_Model leaves WireLoaded true even when it fails; without this the next click would
      // toggle an overlay that does not exist instead of opening the dialog.
      state.WireLoaded = false;
      host.MessageBox(kModelUnreadableMessage);
      return;
    }
    SetWireChecks(state, host, true);
    state.WireVisible = Wire::Shown;
  } else if (state.WireVisible == Wire::Shown) {
    // Hiding keeps WireLoaded and the arrays, so showing the overlay again redraws it without
    // reading the file.
    SetWireChecks(state, host, false);
    state.WireVisible = Wire::Hidden;
    state.Picture7.Clear();
    state.Picture7.Repaint();
    host.RequestRepaint();
    host.ProcessEvents();
  } else if (state.WireVisible == Wire::Hidden) {
    SetWireChecks(state, host, true);
    state.WireVisible = Wire::Shown;
    Draw_Frame(state, host);
  }
}

void wFc_Click(EditorState& state, Host& host) {
  const std::optional<RgbColor> c = host.ColorDialog(state.WireColor);
  if (!c) return;
  // With no model loaded Draw_Frame returns at once, and the colour is simply kept for the next
  // overlay.
  state.WireColor = *c;
  Draw_Frame(state, host);
}

void UCW_Click(EditorState& state, Host& host) {
  EmptyToOneElement(state);
  // wF_Click tests WireLoaded before WireVisible, so clearing it is enough to make the next click
  // ask for a model.
  state.WireLoaded = false;
  SetWireChecks(state, host, false);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void ma_Click(EditorState& state, Host& host) {
  host.MessageBox("Model Attributes: \n" + state.ModelFileName +
                  "\n\nNumber of Triangles: " + std::to_string(state.MdlNumTris));
  ri_Click(state, host);
}

}  // namespace tessaly
