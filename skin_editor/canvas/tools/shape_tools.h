// The line, ellipse and flood-fill tools: a line or an ellipse (outline or filled) drawn with a
// rubber band from the press to the release, like the rectangle; a flood fill of the 4-connected
// region of the pressed pixel's palette index, bounded by the skin. Each is one step of the history
// (the press begins it, the release ends it), writes every pixel through the one pixel writer in
// the painting colour, and leaves the pixels that show the protected colour as they are.
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

// The line and the ellipse (their palette buttons are listed with the rectangle's, where they
// have always been), and the flood fill.
ToolDefinition ShapeDefinition();
ToolDefinition FillDefinition();

ToolHandlers LineTool();     // "Line"
ToolHandlers EllipseTool();  // "Circle"
ToolHandlers FillTool();     // "Fill"

// Tool palette "Line" (SSCommand18) and Tools menu "&Line": the line tool, caption "Line".
void SSCommand18_Click(EditorState& state, Host& host);
// Tool palette "Rectangle" with the circle (SSCommand34) and Tools menu "&Ellipse": the ellipse
// outline, caption "Ellipse"; Tools menu "Filled E&llipse": the filled ellipse, caption "Ellipse
// Fill".
void SSCommand34_Click(EditorState& state, Host& host);
void mEllipse_Click(EditorState& state, Host& host);
void mFellipse_Click(EditorState& state, Host& host);
// Tools menu "&Flood Fill" (Ctrl+F): the flood fill, caption "Flood Fill".
void mFill_Click(EditorState& state, Host& host);

}  // namespace tessaly
