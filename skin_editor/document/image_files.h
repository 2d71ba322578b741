// What passes between the editor and the window's image readers and writers: a picture read from a
// file (or the reason it could not be), a PNG to write, and the import dialog's question and answer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/palette_mapping.h"
#include "document/rgb_color.h"

namespace tessaly {

// A picture file read: the picture, or nullopt and the reason (a sentence, e.g. "The file is empty.").
struct ImageFileRead {
  std::optional<ImageRaster> Image;
  std::string Error;
};

// A PNG to write: Width * Height palette indices in rows and the 256 colours they stand for. Indexed:
// a paletted PNG holding all 256 colours in order and the indices as they are; TrueColour: an RGB PNG
// of the colours.
struct PngPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Indices;
  std::array<RgbColor, 256> Palette{};
  bool TrueColour = false;
};

// What the import dialog shows about the picture chosen.
struct ImportPreview {
  std::string FileName;  // without its folder
  int Width = 0;
  int Height = 0;
  bool Indexed = false;       // the picture has a colour table of its own
  bool IndicesKept = false;   // ... and it is the current palette: dithering does not apply
  bool ReplacesSkin = false;  // the size of the skin shown: its pixels are replaced (one undo step)
};

// The import dialog's answer.
struct ImportChoice {
  bool Dither = false;
};

}  // namespace tessaly
