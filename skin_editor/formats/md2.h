// Reading the skin-space part of an MD2 model: six header fields (skin size, texture-coordinate and
// triangle counts and offsets, 32-bit little-endian at offsets 8, 12, 28, 32, 48, 52), the texture
// coordinates (S, T: 16-bit signed, 4 bytes per record) and each triangle's three texture-coordinate
// indices (bytes 6..11 of its 12-byte record). Nothing is checked against the format's magic or
// version: any file is read the same way. Vertices, frames, skin names and GL commands are never
// read. The reader returns values; the editor copies them into its state (model/wireframe.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/wire_mesh.h"

namespace tessaly {

class BinaryReader;

inline constexpr std::size_t kMd2HeaderBytes = 56;    // the header fields up to the triangles' offset
inline constexpr std::size_t kWireArraySize = 10001;  // records 0..10000 are held

struct Md2Header {
  std::int32_t SkinWidth = 0, SkinHeight = 0;
  std::int32_t NumSt = 0, NumTris = 0;
  std::int32_t OfsSt = 0, OfsTris = 0;
};

// The texture coordinates and triangles of a model, each array kWireArraySize records long (the
// records not in the file are 0).
struct Md2Records {
  std::vector<WireTexCoord> St = std::vector<WireTexCoord>(kWireArraySize);
  std::vector<WireTriangle> Tris = std::vector<WireTriangle>(kWireArraySize);
};

// The header fields; none when the file is shorter than the header.
std::optional<Md2Header> Read_Md2_Header(const BinaryReader& in);

// Reads NumSt texture coordinates, then NumTris triangles, into records. A count of 0 or less reads
// nothing. Fails (false) when a count exceeds the arrays' 10001 elements, when an offset is
// negative, or when the records run past the end of the file; the arrays then hold what was read
// so far (whole records only, never anything from outside the file).
bool Read_Md2_Records(const BinaryReader& in, const Md2Header& header, Md2Records& records);

}  // namespace tessaly
