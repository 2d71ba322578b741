// Reading the skin-space part of an MD2 model: six header fields (skin size, texture-coordinate and
// triangle counts and offsets, 32-bit little-endian at offsets 8, 12, 28, 32, 48, 52), the texture
// coordinates (S, T: 16-bit signed, 4 bytes per record) and each triangle's three texture-coordinate
// indices (bytes 6..11 of its 12-byte record). Nothing is checked against the format's magic or
// version: any file is read the same way. The reader returns values; the editor copies them into its
// state (app/model_commands.h).
//
// The 3D view reads the whole mesh with Read_Md2_Model: besides the records above each triangle's
// three vertex indices (bytes 0..5), and the animation frames (frame size, vertex count, frame count
// and frames' offset at header offsets 16, 24, 40 and 56). Skin names and GL commands are never read.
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

// --- The whole mesh, for the 3D view ------------------------------------------------------------

inline constexpr std::size_t kMd2FullHeaderBytes = 68;
inline constexpr std::size_t kMd2FrameHeaderBytes = 40;  // scale, translate (3 floats each), name (16 bytes)
inline constexpr std::size_t kMd2FrameNameBytes = 16;
// No vertex of a readable frame lies farther than this from the origin along any axis (the game's
// models span a few thousand units); farther ones are refused rather than drawn as nonsense.
inline constexpr double kMd2FarthestReach = 1e6;

// One packed vertex of a frame: its position in 0..255 steps of the frame's box, and the index of
// its normal in the format's table of directions.
struct Md2Vertex {
  std::uint8_t X = 0, Y = 0, Z = 0;
  std::uint8_t NormalIndex = 0;
};

// One animation frame: the position of packed vertex v is Translate + Scale * v, axis by axis.
struct Md2Frame {
  std::string Name;  // up to 16 bytes, ended by the first 0 byte
  float Scale[3] = {0, 0, 0};
  float Translate[3] = {0, 0, 0};
  std::vector<Md2Vertex> Vertices;  // NumXyz of them
};

// A triangle of the mesh: its three vertices (into each frame's Vertices) and its three texture
// coordinates (into St).
struct Md2Face {
  std::int16_t Vertex[3] = {0, 0, 0};
  std::int16_t St[3] = {0, 0, 0};
};

struct Md2Model {
  std::int32_t SkinWidth = 0, SkinHeight = 0;
  std::int32_t NumXyz = 0;
  std::vector<WireTexCoord> St;
  std::vector<Md2Face> Faces;
  std::vector<Md2Frame> Frames;
};

// What Read_Md2_Model gives: the model, or none and what is wrong with the file.
struct Md2ModelRead {
  std::optional<Md2Model> Model;
  std::string Problem;
};

// Reads the texture coordinates, triangles and frames, each exactly as many as the header counts.
// Refuses (no model, a Problem in words) a file shorter than the header, a negative count or
// offset, records that run past the end of the file, a frame size too small for its vertices, a
// model without frames or triangles, a triangle whose indices name a vertex or texture coordinate
// the model does not have, and a frame whose scale or translation is not a finite number or
// reaches past kMd2FarthestReach. What is
// read is bounded by the file's size, whatever its counts say.
Md2ModelRead Read_Md2_Model(const BinaryReader& in);

}  // namespace tessaly
