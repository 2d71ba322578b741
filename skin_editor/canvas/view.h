// The canvas view: centring and repainting the canvas, "Refresh Image", zoom steps, panning, the
// view reset and placement of a skin load, "&Actual Pixels" and panels dropped on the canvas.
#pragma once

#include <cstdint>

#include "document/controls.h"

namespace tessaly {

class EditorState;
struct Surfaces;
struct ViewState;
class Host;

// Skin column/row of a canvas position: floor(x / ZoomX), floor(y / ZoomY).
std::int64_t SkinColumn(const ViewState& state, double x);
std::int64_t SkinRow(const ViewState& state, double y);

// Centres Picture7 in the window (halves in floating point), clears it, repaints it from picture1
// and processes pending events.
void frmCenter(EditorState& state, Host& host);

// Repaint the canvas: picture1 stretched over Picture7's inner area.
void Repaint_Canvas(EditorState& state, Host& host);

// Moves Picture7 to the middle of the window as frmCenter does (floating-point halves), and
// remembers the place (CentredLeft, CentredTop). Nothing is repainted.
void Place_Canvas_Centred(EditorState& state, Host& host);
// Whether the canvas is still where frmCenter last put it (no pan has moved it since).
bool Canvas_Is_Centred(const EditorState& state);
// Whether no part of the canvas lies inside the window's client area.
bool Canvas_Out_Of_View(const Surfaces& state, const Host& host);

// Edit menu "&Refresh Image": repaint the canvas, then process pending events. A canvas that has
// been moved wholly out of the window comes back to the middle first (a pan cannot reach it).
void ri_Click(EditorState& state, Host& host);

// View menu "Pixel &Grid": the canvas's pixel grid on or off (shown at 800 % and above), the check
// mark following, the canvas repainted.
void pGrid_Click(EditorState& state, Host& host);

// How far from a press the edge guard looks (the press and the points this many canvas units left,
// above, right and below it must all lie on the canvas).
inline constexpr int kEdgeGuardReach = 3;
// Smallest canvas side a zoom-out step may leave: the guard's 2 * 3 + 1 pixels plus a margin, so
// that a 10 x 10 pixel square in the middle still takes a press and the zoom tool can zoom back in.
inline constexpr int kMinZoomedCanvasSide = 16;

// Zoom in (left) or out (right) by one step as the zoom tool does on a press; refuses (beeps) a
// step that makes the canvas wider or higher than kMaxCanvasSide pixels, and a zoom-out step that
// makes it narrower or lower than kMinZoomedCanvasSide pixels. Returns whether the zoom changed.
// Does not centre the canvas (the press runs frmCenter after it).
bool Zoom_Step(EditorState& state, Host& host, bool zoom_in);

// Ctrl + mouse wheel: one zoom step in (zoom_in) or out, as the zoom tool's, keeping the skin point
// under the pointer (canvas position (x, y), which may lie off the canvas) where it is. Nothing
// happens before a skin is loaded; no undo snapshot is taken. The canvas is repainted and a shown
// wireframe drawn again at the new zoom. Returns whether the zoom changed (a refused step beeps).
bool Zoom_At_Pointer(EditorState& state, Host& host, bool zoom_in, double x, double y);

// View menu "Zoom &In" (+) and "Zoom &Out" (-): one zoom step, as the zoom tool's, the canvas then
// centred. "Zoom to &Fit" (Ctrl+0): the largest zoom at which the whole skin fits the window (a
// whole multiple of the skin's size from 100 % up, a power of two below it), centred. Nothing
// happens before a skin is loaded.
void ZoomIn_Click(EditorState& state, Host& host);
void ZoomOut_Click(EditorState& state, Host& host);
void ZoomFit_Click(EditorState& state, Host& host);

// The mouse wheel alone (vertically) or with Shift (horizontally): moves the canvas by PanStep
// twips per wheel step; steps_x, steps_y > 0 move it right / down (the wheel turned away from the
// user shows more of the skin's top). The canvas keeps its picture and overlay.
void Wheel_Pan(EditorState& state, Host& host, double steps_x, double steps_y);

// Pan buttons: "Left" (SSCommand23), "Right" (SSCommand24), up (SSCommand25), "Down" (SSCommand26).
void Pan_Left(EditorState& state, Host& host);
void Pan_Right(EditorState& state, Host& host);
void Pan_Up(EditorState& state, Host& host);
void Pan_Down(EditorState& state, Host& host);
// "Pan Some" (SSCommand21) and "Pan Alot" (SSCommand22).
void Pan_Some(EditorState& state, Host& host);
void Pan_Alot(EditorState& state, Host& host);

// The pan buttons under their control names.
inline void SSCommand23_Click(EditorState& state, Host& host) { Pan_Left(state, host); }
inline void SSCommand24_Click(EditorState& state, Host& host) { Pan_Right(state, host); }
inline void SSCommand25_Click(EditorState& state, Host& host) { Pan_Up(state, host); }
inline void SSCommand26_Click(EditorState& state, Host& host) { Pan_Down(state, host); }
inline void SSCommand21_Click(EditorState& state, Host& host) { Pan_Some(state, host); }
inline void SSCommand22_Click(EditorState& state, Host& host) { Pan_Alot(state, host); }

// View menu "&Actual Pixels": shows or hides SSPanel11 and toggles the check mark.
void ActualPixels_Click(EditorState& state, Host& host);

// A dragged panel dropped on the canvas at canvas position (x, y).
void Picture7_DragDrop(EditorState& state, Host& host, Panel panel, double x, double y);

// The view reset a skin load makes once its file is chosen: the pictures of Picture7 and picture1
// removed and both hidden, ImageState := loaded, ZoomFactor, ZoomX, ZoomY := 1, PixelWidth,
// PixelHeight := 0. Shared by "&PCX File" and "&New Skin".
void Reset_Skin_View(EditorState& state, Host& host);

// What a load does once picture1 holds the skin: Picture7 placed 200 twips below picture1 with the
// same left edge, ViewScaleWidth and ViewScaleHeight := picture1's inner size, the "Actual Pixels"
// panel sized to picture1's outer size + 100 twips wide and + panel_extra_height twips high (its
// title strip 75 twips narrower, its button 350 twips from its right edge), then the views shown,
// picture1 copied stretched into Picture7 and pending events processed.
void Place_Skin_Views(EditorState& state, Host& host, double panel_extra_height);

}  // namespace tessaly
