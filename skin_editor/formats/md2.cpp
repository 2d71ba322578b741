#include "formats/md2.h"

#include <cstdint>
#include <vector>

#include "document/editor_state.h"
#include "formats/binary_file.h"

namespace tessaly {

namespace {

std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
std::int16_t Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Reads count records of record_size bytes at offset into out, one call of decode per record.
// Returns false when not all of them could be read; the whole records inside the file are decoded.
template <typename Decode>
bool ReadRecords(const BinaryReader& in, std::int32_t count, std::int32_t offset, std::size_t record_size,
                 Decode decode) {
  if (count <= 0) return true;
  if (offset < 0) return false;
  const std::size_t wanted = static_cast<std::size_t>(count) < kWireArraySize ? static_cast<std::size_t>(count)
                                                                              : kWireArraySize;
  const std::uint64_t off = static_cast<std::uint64_t>(offset);
  const std::uint64_t available = off < in.Size() ? (in.Size() - off) / record_size : 0;
  const std::size_t n = available < wanted ? static_cast<std::size_t>(available) : wanted;
  std::vector<std::uint8_t> bytes(n * record_size);
  if (n > 0 && !in.ReadAt(off, bytes)) return false;
  for (std::size_t i = 0; i < n; ++i) decode(i, bytes.data() + i * record_size);
  return n == static_cast<std::size_t>(count);
}

}  // namespace

void Reset_Model_Arrays(EditorState& state) {
  state.WireST.assign(kWireArraySize, WireTexCoord{});
  state.WireTris.assign(kWireArraySize, WireTriangle{});
  state.WireLoaded = 1;
}

bool Read_Model_Header(EditorState& state, const BinaryReader& in) {
  std::uint8_t h[kMd2HeaderBytes];
  if (!in.ReadAt(0, h)) return false;
  state.MdlSkinWidth = Le32(h + 8);
  state.MdlSkinHeight = Le32(h + 12);
  state.MdlNumSt = Le32(h + 28);
  state.MdlNumTris = Le32(h + 32);
  state.MdlOfsSt = Le32(h + 48);
  state.MdlOfsTris = Le32(h + 52);
  return true;
}

bool Read_Model_Records(EditorState& state, const BinaryReader& in) {
  if (state.WireST.size() < kWireArraySize || state.WireTris.size() < kWireArraySize) Reset_Model_Arrays(state);
  const bool st_ok = ReadRecords(in, state.MdlNumSt, state.MdlOfsSt, 4, [&](std::size_t i, const std::uint8_t* r) {
    state.WireST[i] = WireTexCoord{Le16(r), Le16(r + 2)};
  });
  if (!st_ok) return false;
  return ReadRecords(in, state.MdlNumTris, state.MdlOfsTris, 12, [&](std::size_t i, const std::uint8_t* r) {
    state.WireTris[i] = WireTriangle{Le16(r + 6), Le16(r + 8), Le16(r + 10)};
  });
}

bool Read_Model(EditorState& state, const std::string& path) {
  Reset_Model_Arrays(state);
  BinaryReader in(path);
  if (!in.IsOpen()) return false;
  return Read_Model_Header(state, in) && Read_Model_Records(state, in);
}

}  // namespace tessaly
