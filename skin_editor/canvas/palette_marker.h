// The marker of the current colour on the palette display (Picture2): the border of the colour's
// cell shown inverted.
#pragma once

namespace tessaly {

class EditorState;
class Host;

// Marks the palette cell of CurrentIndex: the first of entries 0..255 whose Index is CurrentIndex.
// The previous marker is taken off (inverting its outline again), the cell's 11 x 11 border is
// inverted, and its raw components are shown in the red, green and blue fields. Without such an
// entry the marker and the fields stay as they were.
void Mark_Palette_Cell(EditorState& state, Host& host);

}  // namespace tessaly
