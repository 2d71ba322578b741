// Picture files through Qt's image readers and writers (the formats plugins add TGA): a file read
// into an ImageRaster, and a PngPicture written as a paletted or an RGB PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/image_files.h"

namespace tessaly {

// Reads the picture at path. Refused, with the reason: a missing or unreadable file, an empty one,
// one that is no picture Qt can read, a picture larger than kMaxImportSide a side (refused from its
// header, before any pixel is decoded), and damaged picture data. A picture in indexed colour also
// gives its indices and colour table.
ImageFileRead ReadImageWithQt(const std::string& path);

// The same reading of a picture file's bytes held in memory; suffix is the file name's ("png",
// "tga", ...), the reader's first guess at the format.
ImageFileRead ReadImageFromBytes(std::span<const std::uint8_t> bytes, std::string_view suffix);

// Writes the picture as a PNG file: paletted (all 256 colours in order, the indices as they are)
// or, with TrueColour, RGB. The file is written beside the target and renamed over it once
// complete. Returns the reason when it could not be written.
std::optional<std::string> WritePngWithQt(const std::string& path, const PngPicture& picture);

}  // namespace tessaly
