// The palette part of the editor state: the skin's palette, where the next palette load reads, and
// the mark on the palette display.
#pragma once

#include <cstdint>
#include <string>

#include "document/palette_table.h"

namespace tessaly {

// A Yes/No answer kept for later (PaletteFromSkin); None before any question.
enum class Answer : std::uint8_t { None, Yes, No };

struct PaletteState {
  PaletteTable SkinPalette;
  std::string PaletteFile;                // the file the next palette load reads
  Answer PaletteFromSkin = Answer::None;  // Yes: the next binary load reads the file's last 768 bytes

  // The palette marker: the cell of the palette display outlined as the current colour.
  bool CellMarked = false;
  int MarkedCellX = 0, MarkedCellY = 0;
};

}  // namespace tessaly
