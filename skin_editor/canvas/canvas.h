// The canvas events and commands: mapping, press/move/release with their guards and dispatch, zoom,
// pan, "Refresh Image", the pointer read-out, "&Actual Pixels" and panels dropped on the canvas.
#pragma once

#include <cstdint>
#include <string>

#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

// Skin column/row of a canvas position: floor(x / ZoomX), floor(y / ZoomY).
std::int64_t SkinColumn(const EditorState& state, double x);
std::int64_t SkinRow(const EditorState& state, double y);

void Picture7_MouseDown(EditorState& state, Host& host, int button, int shift, double x, double y);
void Picture7_MouseMove(EditorState& state, Host& host, int buttons, int shift, double x, double y);
void Picture7_MouseUp(EditorState& state, Host& host, int button, int shift, double x, double y);

// The painting colour: WorkColor := CurrentRed/Green/Blue (whole numbers), matched to the palette;
// PaintColor := WorkColor.
void Prepare_Paint_Color(EditorState& state);

// Repaint the canvas: picture1 stretched over Picture7's inner area.
void Repaint_Canvas(EditorState& state, Host& host);

// Edit menu "&Refresh Image": repaint the canvas, then process pending events.
void ri_Click(EditorState& state, Host& host);

// Zoom in (left) or out (right) by one step as the zoom tool does on a press; refuses (beeps) a
// step that makes the canvas wider or higher than kMaxCanvasSide pixels or smaller than 1 pixel.
// Returns whether the zoom changed. Does not centre the canvas (the press runs frmCenter after it).
bool Zoom_Step(EditorState& state, Host& host, bool zoom_in);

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

// Choosing the zoom tool: CurrentTool := "Zoom" and the tool caption (SSPanel3) "Zoom". The Tools
// menu's "&Zoom" (mZoom, Ctrl+Q) and the pop-up's "Zoom" (zPop) leave the paint-brush options panel
// (SSPanel2) as it is; the tool palette's "Zoom" button (SSCommand19) also hides it.
void mZoom_Click(EditorState& state, Host& host);
void zPop_Click(EditorState& state, Host& host);
void SSCommand19_Click(EditorState& state, Host& host);

// View menu "&Actual Pixels": shows or hides SSPanel11 and toggles the check mark.
void ActualPixels_Click(EditorState& state, Host& host);

// A dragged panel dropped on the canvas at canvas position (x, y).
void Picture7_DragDrop(EditorState& state, Host& host, const std::string& panel, double x, double y);

}  // namespace tessaly
