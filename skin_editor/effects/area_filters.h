// The area filters on the ordered rectangle AreaX1..AreaX2 x AreaY1..AreaY2 (left <= right,
// top <= bottom) that a rectangle drag leaves: blur, sharpen, emboss, lighten, tint and diffuse.
//
// Each has a copy range and a change range, both from (AreaX1, AreaY1):
//   blur, emboss   copy to (AreaX2 - 1, AreaY2 - 1), change to (AreaX2 - 2, AreaY2 - 2)
//   sharpen, lighten, diffuse   copy and change to (AreaX2 - 1, AreaY2 - 1)
//   tint           copy and change to (AreaX2, AreaY2)
// Both ranges are clipped to the skin before anything is read, allocated or looped over, so corners
// far outside the skin cost nothing and no pixel outside the change range (or the skin) changes.
// The change pass reads only EffectBuffer, which holds the image as it was when the run started;
// a neighbour outside the copy range reads the current image there (beyond the skin's edge the
// nearest skin pixel), never what an earlier run left. Every result is composed (nearest integer,
// halves to even, capped at 255), matched to the palette and written to picture1 and SkinIndex
// together; WorkColor and CurrentIndex keep the last pixel's values. A run repaints the canvas once,
// at its end, and never processes pending events.
#pragma once

namespace tessaly {

class EditorState;
class Host;

// 3 x 3 box blur.
void Blur_Area(EditorState& state, Host& host);
// v + 0.5 (v - n), n the cell one row up and one column left, held to 0..255.
void Sharp_Area(EditorState& state, Host& host);
// |v - n + 128|, n the cell one row down and one column right.
void Emboss_Area(EditorState& state, Host& host);
// v + 12.75.
void Light_Area(EditorState& state, Host& host);
// v + C / TintValue, C the current colour's component (CurrentRed, CurrentGreen, CurrentBlue);
// TintValue is taken as 1..5. Also the tint brush's step on its brush square.
void Tint_Area(EditorState& state, Host& host);
// Each pixel takes the colour of a random cell within two rows and two columns of it (two draws of
// state.Rnd per pixel: row, then column). Reads picture1, not the index raster.
void Diffuse_Area(EditorState& state, Host& host);

}  // namespace tessaly
