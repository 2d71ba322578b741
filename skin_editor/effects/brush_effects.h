// The brush effects: the brush blur step that the blur brush and the airbrush share, and the
// airbrush dab. Neither repaints the canvas (the calling tool does, after each dab).
#pragma once

#include <cstdint>

namespace tessaly {

class EditorState;
class Host;

// The brush blur step at (BrushX, BrushY): the 7 x 7 block around it is read from the index raster
// (a cell beyond the skin's edge reads the nearest skin pixel), then every skin pixel of the square
// of side 2r + 1 around it (r = BrushSizeCode, taken as 1 or 2) becomes the 3 x 3 mean of the block,
// matched to the palette. Pixels outside that square, or outside the skin, never change.
void BlurBr(EditorState& state);
// The airbrush's name for the same step.
inline void Air_Brush1(EditorState& state) { BlurBr(state); }

// One airbrush dab at skin point (x, y), after the caller's mask test: PaintIndex is put into the
// index raster at the neighbours of (x, y) without drawing them (with BrushSide 3 the eight around
// it, otherwise the four beside and above and below it), the blur step runs at (x, y) and mixes the
// painting colour into the square (redrawing every neighbour written), and the pixel (x, y) gets
// PaintColor and PaintIndex.
void Airbrush_Dab(EditorState& state, Host& host, std::int64_t x, std::int64_t y);

}  // namespace tessaly
