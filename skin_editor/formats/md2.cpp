/*
 * Decodes MD2 files along two separate paths that share the little-endian helpers. The skin-space
 * path is lenient: Read_Md2_Header picks out six fields, and Read_Md2_Records then uses them to
 * fill arrays of fixed size, keeping whatever whole records it got even when it reports failure.
 * The mesh path, Read_Md2_Model, is all or nothing: it proves that each block of records lies
 * inside the file before it sizes a vector from a count, and the first problem found discards the
 * partly built model.
 */
#include "formats/md2.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "formats/binary_file.h"

namespace tessaly {

namespace {

std::int32_t Le32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift, because a top byte of 128 or more shifted
  // by 24 would not fit a signed int. The bytes FE FF FF FF give -2.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
std::int16_t Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Reads count records of record_size bytes at offset, one call of decode per record. Returns false
// when not all of them could be read; the whole records inside the file are decoded.
template <typename Decode>
bool ReadRecords(const BinaryReader& in, std::int32_t count, std::int32_t offset, std::size_t record_size,
                 Decode decode) {
  // The count is tested before the offset, so an empty block succeeds even with a negative offset.
  if (count <= 0) return true;
  if (offset < 0) return false;
  // The cap keeps every index passed to decode below kWireArraySize, the least size the caller
  // gives its arrays.
  const std::size_t wanted =
      static_cast<std::size_t>(count) < kWireArraySize ? static_cast<std::size_t>(count) : kWireArraySize;
  const std::uint64_t off = static_cast<std::uint64_t>(offset);
  // An offset at or past the end gives 0 here, since the unsigned subtraction would otherwise
  // wrap. The division drops a partial last record: 10 bytes left with 4-byte records make 2.
  const std::uint64_t available = off < in.Size() ? (in.Size() - off) / record_size : 0;
  const std::size_t n = available < wanted ? static_cast<std::size_t>(available) : wanted;
  std::vector<std::uint8_t> bytes(n * record_size);
  if (n > 0 && !in.ReadAt(off, bytes)) return false;
  for (std::size_t i = 0; i < n; ++i) decode(i, bytes.data() + i * record_size);
  // Compares with the count as given, not the capped one, so a count of 10002 decodes 10001
  // records at most and still returns false.
  return n == static_cast<std::size_t>(count);
}

}  // namespace

std::optional<Md2Header> Read_Md2_Header(const BinaryReader& in) {
  std::uint8_t h[kMd2HeaderBytes];
  if (!in.ReadAt(0, h)) return std::nullopt;
  Md2Header header;
  header.SkinWidth = Le32(h + 8);
  header.SkinHeight = Le32(h + 12);
  header.NumSt = Le32(h + 28);
  header.NumTris = Le32(h + 32);
  header.OfsSt = Le32(h + 48);
  header.OfsTris = Le32(h + 52);
  return header;
}

bool Read_Md2_Records(const BinaryReader& in, const Md2Header& header, Md2Records& records) {
  // Only grows the arrays. In a reused Md2Records, entries past the newly read ones keep their
  // earlier values.
  if (records.St.size() < kWireArraySize) records.St.resize(kWireArraySize);
  if (records.Tris.size() < kWireArraySize) records.Tris.resize(kWireArraySize);
  const bool st_ok = ReadRecords(in, header.NumSt, header.OfsSt, 4, [&](std::size_t i, const std::uint8_t* r) {
    records.St[i] = WireTexCoord{Le16(r), Le16(r + 2)};
  });
  if (!st_ok) return false;
  return ReadRecords(in, header.NumTris, header.OfsTris, 12, [&](std::size_t i, const std::uint8_t* r) {
    // The indices are stored as read, with no check against NumSt; a caller must check them before
    // using them as subscripts.
    records.Tris[i] = WireTriangle{Le16(r + 6), Le16(r + 8), Le16(r + 10)};
  });
}

namespace {

float LeFloat(const std::uint8_t* p) { return std::bit_cast<float>(static_cast<std::uint32_t>(Le32(p))); }

// The bytes of count records of record_size bytes at offset, or none when the counts or offsets
// are negative or the records do not lie wholly inside the file.
std::optional<std::vector<std::uint8_t>> RecordBytes(const BinaryReader& in, std::int32_t count, std::int32_t offset,
                                                     std::uint64_t record_size) {
  if (count < 0 || offset < 0) return std::nullopt;
  // Both factors come from non-negative 32-bit values, so the product fits in 64 bits.
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * record_size;
  const std::uint64_t off = static_cast<std::uint64_t>(offset);
  // Testing the offset first keeps the subtraction from wrapping. A block of no records may start
  // exactly at the end of the file, but not beyond it.
  if (off > in.Size() || bytes > in.Size() - off) return std::nullopt;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
  if (!data.empty() && !in.ReadAt(off, data)) return std::nullopt;
  return data;
}

Md2ModelRead Refused(std::string problem) { return Md2ModelRead{std::nullopt, std::move(problem)}; }

}  // namespace

Md2ModelRead Read_Md2_Model(const BinaryReader& in) {
  std::uint8_t h[kMd2FullHeaderBytes];
  if (!in.IsOpen() || !in.ReadAt(0, h)) return Refused("The file is shorter than a model's header.");
  Md2Model model;
  model.SkinWidth = Le32(h + 8);
  model.SkinHeight = Le32(h + 12);
  const std::int32_t frame_size = Le32(h + 16);
  model.NumXyz = Le32(h + 24);
  const std::int32_t num_st = Le32(h + 28), num_tris = Le32(h + 32), num_frames = Le32(h + 40);
  const std::int32_t ofs_st = Le32(h + 48), ofs_tris = Le32(h + 52), ofs_frames = Le32(h + 56);

  const auto st = RecordBytes(in, num_st, ofs_st, 4);
  if (!st) return Refused("The model's texture coordinates lie outside the file.");
  const auto tris = RecordBytes(in, num_tris, ofs_tris, 12);
  if (!tris) return Refused("The model's triangles lie outside the file.");
  if (num_frames == 0) return Refused("The model has no frames.");
  if (num_tris == 0) return Refused("The model has no triangles.");
  // The sum is done in 64 bits because four times a large vertex count overflows 32. Ten vertices
  // need 40 + 40 = 80 bytes. Passing this also proves frame_size positive, which its unsigned cast
  // below relies on.
  if (model.NumXyz < 0 || static_cast<std::int64_t>(frame_size) <
                              static_cast<std::int64_t>(kMd2FrameHeaderBytes) + 4 * std::int64_t{model.NumXyz})
    return Refused("The model's frames are too small for its vertices.");
  const auto frames = RecordBytes(in, num_frames, ofs_frames, static_cast<std::uint64_t>(frame_size));
  if (!frames) return Refused("The model's frames lie outside the file.");

  model.St.resize(static_cast<std::size_t>(num_st));
  for (std::size_t i = 0; i < model.St.size(); ++i)
    model.St[i] = WireTexCoord{Le16(st->data() + 4 * i), Le16(st->data() + 4 * i + 2)};
  model.Faces.resize(static_cast<std::size_t>(num_tris));
  for (std::size_t i = 0; i < model.Faces.size(); ++i) {
    const std::uint8_t* r = tris->data() + 12 * i;
    Md2Face& face = model.Faces[i];
    for (int k = 0; k < 3; ++k) {
      face.Vertex[k] = Le16(r + 2 * k);
      face.St[k] = Le16(r + 6 + 2 * k);
      // An index stored as 32768 or more reads as negative and is refused here too.
      if (face.Vertex[k] < 0 || face.Vertex[k] >= model.NumXyz || face.St[k] < 0 || face.St[k] >= num_st)
        return Refused("A triangle of the model names a vertex or texture coordinate it does not have.");
    }
  }
  model.Frames.resize(static_cast<std::size_t>(num_frames));
  for (std::size_t f = 0; f < model.Frames.size(); ++f) {
    // Steps by the file's own frame size, so extra bytes after a frame's vertices are skipped.
    const std::uint8_t* r = frames->data() + f * static_cast<std::size_t>(frame_size);
    Md2Frame& frame = model.Frames[f];
    for (int k = 0; k < 3; ++k) {
      frame.Scale[k] = LeFloat(r + 4 * k);
      frame.Translate[k] = LeFloat(r + 12 + 4 * k);
      // Must come before the reach test, where a comparison with NaN is false and would let the
      // frame through.
      if (!std::isfinite(frame.Scale[k]) || !std::isfinite(frame.Translate[k]))
        return Refused("A frame of the model has a scale or position that is not a number.");
      // 255 is the largest packed coordinate, so this bounds every vertex on the axis without
      // visiting any. Scale 2 and translation -100 give 100 + 510 = 610.
      if (std::fabs(static_cast<double>(frame.Translate[k])) + 255 * std::fabs(static_cast<double>(frame.Scale[k])) >
          kMd2FarthestReach)
        return Refused("A frame of the model reaches farther than a million units.");
    }
    const char* name = reinterpret_cast<const char*>(r + 24);
    // A name that fills all 16 bytes has no terminator, so the length search must stop there.
    frame.Name.assign(name, strnlen(name, kMd2FrameNameBytes));
    frame.Vertices.resize(static_cast<std::size_t>(model.NumXyz));
    for (std::size_t v = 0; v < frame.Vertices.size(); ++v) {
      const std::uint8_t* p = r + kMd2FrameHeaderBytes + 4 * v;
      frame.Vertices[v] = Md2Vertex{p[0], p[1], p[2], p[3]};
    }
  }
  return Md2ModelRead{std::move(model), {}};
}

}  // namespace tessaly
