// The current colour and the painting colour: matching WorkColor to the palette, the current
// colour's components and fields, the painting colour of each canvas event, and the measuring of
// picture1.
#pragma once

#include "document/colour_match.h"

namespace tessaly {

class EditorState;
class Host;
struct ColourState;

// Matches WorkColor to palette entries 0..255: the sum of absolute component differences, the first
// exact match wins, ties go to the lowest entry. Sets WorkColor to the entry's colour and
// CurrentIndex to the entry's Index field. When no entry lies within distance 779 (only for values
// that are no colour, or palettes with components far above 255) WorkColor becomes the matching's
// best colour as an earlier matching left it (MatchBestColor) and CurrentIndex is kept.
void Temp_Color_Check(EditorState& state);

// What Temp_Color_Check does with the result of its scan (the entry chosen and the entry the best
// colour rests on, see NearestMatch): for code that found that result itself, for instance from a
// table of the results it has already seen.
void Apply_Match(EditorState& state, const NearestMatch& m);

// CurrentRed, CurrentGreen, CurrentBlue := the components of CurrentColor, shown in Text1..Text3.
void RGB_Color(ColourState& state, Host& host);

// Measures picture1 into PixelWidth and PixelHeight by probing row 1 and column 1 (adding to the
// values they held, which every load sets to 0 first).
void Calc_Pixels(EditorState& state);

// The painting colour of a canvas event: WorkColor := CurrentRed/Green/Blue (whole numbers),
// matched to the palette; PaintColor := WorkColor and PaintIndex := CurrentIndex, so that the
// index stored with a painted pixel is always the one of the colour drawn.
void Prepare_Paint_Color(EditorState& state);

}  // namespace tessaly
