/*
 * Decodes the header fields, texture coordinates and triangles of an MD2 model from little-endian
 * bytes. The header is read first, since its counts and offsets direct the record reads. Counts
 * are limited both by the array size and by the bytes in the file.
 */
#include "formats/md2.h"

#include "formats/binary_file.h"

namespace tessaly {

namespace {

std::int32_t Le32(const std::uint8_t* p) {
  // The bytes are widened to unsigned before shifting, so a high top byte never shifts into a sign
  // bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
std::int16_t Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Reads count records of record_size bytes at offset, one call of decode per record. Returns false
// when not all of them could be read; the whole records inside the file are decoded.
template <typename Decode>
bool ReadRecords(const BinaryReader& in, std::int32_t count, std::int32_t offset, std::size_t record_size,
                 Decode decode) {
  if (count <= 0) return true;
  if (offset < 0) return false;
  const std::size_t wanted =
      static_cast<std::size_t>(count) < kWireArraySize ? static_cast<std::size_t>(count) : kWireArraySize;
  const std::uint64_t off = static_cast<std::uint64_t>(offset);
  // Division drops a partial last record: with 4-byte records at offset 90 of a 100-byte file, 2
  // are available.
  const std::uint64_t available = off < in.Size() ? (in.Size() - off) / record_size : 0;
  const std::size_t n = available < wanted ? static_cast<std::size_t>(available) : wanted;
  std::vector<std::uint8_t> bytes(n * record_size);
  if (n > 0 && !in.ReadAt(off, bytes)) return false;
  for (std::size_t i = 0; i < n; ++i) decode(i, bytes.data() + i * record_size);
  // A count above kWireArraySize also gives false, though the records that fit were decoded.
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
  // The arrays only grow, and entries past those decoded keep their earlier values.
  if (records.St.size() < kWireArraySize) records.St.resize(kWireArraySize);
  if (records.Tris.size() < kWireArraySize) records.Tris.resize(kWireArraySize);
  const bool st_ok = ReadRecords(in, header.NumSt, header.OfsSt, 4, [&](std::size_t i, const std::uint8_t* r) {
    records.St[i] = WireTexCoord{Le16(r), Le16(r + 2)};
  });
  if (!st_ok) return false;
  return ReadRecords(in, header.NumTris, header.OfsTris, 12, [&](std::size_t i, const std::uint8_t* r) {
    // The first six bytes of each 12-byte record are skipped; only the three values after them are
    // kept.
    records.Tris[i] = WireTriangle{Le16(r + 6), Le16(r + 8), Le16(r + 10)};
  });
}

}  // namespace tessaly
