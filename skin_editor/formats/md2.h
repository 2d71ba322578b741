// Reading the skin-space part of an MD2 model: six header fields (skin size, texture-coordinate and
// triangle counts and offsets, 32-bit little-endian at offsets 8, 12, 28, 32, 48, 52), the texture
// coordinates (S, T: 16-bit signed, 4 bytes per record) and each triangle's three texture-coordinate
// indices (bytes 6..11 of its 12-byte record). Nothing is checked against the format's magic or
// version: any file is read the same way. Vertices, frames, skin names and GL commands are never
// read.
#pragma once

#include <cstddef>
#include <string>

namespace tessaly {

class EditorState;
class BinaryReader;

inline constexpr std::size_t kMd2HeaderBytes = 56;  // the header fields up to MdlOfsTris

// WireST and WireTris get kWireArraySize elements, all 0; WireLoaded := 1.
void Reset_Model_Arrays(EditorState& state);

// Reads MdlSkinWidth, MdlSkinHeight, MdlNumSt, MdlNumTris, MdlOfsSt and MdlOfsTris. False (the
// fields unchanged) when the file is shorter than the header.
bool Read_Model_Header(EditorState& state, const BinaryReader& in);

// Reads MdlNumSt texture coordinates, then MdlNumTris triangles, into the arrays Reset_Model_Arrays
// made. A count of 0 or less reads nothing. Fails (false) when a count exceeds the arrays' 10001
// elements, when an offset is negative, or when the records run past the end of the file; the
// arrays then hold what was read so far (whole records only, never anything from outside the file).
bool Read_Model_Records(EditorState& state, const BinaryReader& in);

// All of it for the file at path: Reset_Model_Arrays, open, header, records. False when the file
// cannot be opened or any step fails.
bool Read_Model(EditorState& state, const std::string& path);

}  // namespace tessaly
