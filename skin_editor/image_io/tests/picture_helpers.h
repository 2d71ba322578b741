// Test support for pictures: an editor whose host reads and writes pictures through Qt and answers
// the import dialog from a queue, a skin whose indices cover every entry, and Pillow as the other
// program that makes and reads the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/palette_table.h"
#include "image_io/qt_image_files.h"
#include "testing/fixture_files.h"
#include "testing/peer_decoders.h"
#include "testing/skin_fixture.h"

namespace tessaly::pictures {

namespace fs = std::filesystem;

struct PictureHost : testing::ScriptedHost {
  std::deque<std::optional<ImportChoice>> ImportAnswers;  // default: import without dithering
  std::vector<ImportPreview> Previews;
  ImageFileRead ReadImageFile(const std::string& path) override { return ReadImageWithQt(path); }
  std::optional<std::string> WritePngFile(const std::string& path, const PngPicture& picture) override {
    return WritePngWithQt(path, picture);
  }
  std::optional<ImportChoice> ImportImageDialog(const ImportPreview& preview) override {
    Previews.push_back(preview);
    if (ImportAnswers.empty()) return ImportChoice{};
    auto a = ImportAnswers.front();
    ImportAnswers.pop_front();
    return a;
  }
};

// An editor started with the game palette beside the test binary.
struct PictureEditor {
  testing::StartedEditor state;
  PictureHost host;
  PictureEditor() {
    state.ProgramDirectory = testing::ProgramDirectory();
    Form_Load(state, host);
    host = PictureHost{};
  }
  const PaletteTable& palette() const { return state.SkinPalette; }
};

inline fixtures::Bytes GamePaletteBytes() {
  return fixtures::ReadBytes(fs::path(testing::ProgramDirectory()) / "Quake2.PAL");
}

// Indices of a width x height skin that use every entry, the duplicated colours' higher entries too.
inline std::vector<std::uint8_t> EveryEntry(int width, int height) {
  std::vector<std::uint8_t> idx;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) idx.push_back(static_cast<std::uint8_t>((x + 7 * y) % 256));
  return idx;
}

// For each entry, the lowest entry of the same colour.
inline std::vector<int> LowestOfColour(const PaletteTable& p) {
  std::map<std::array<int, 3>, int> first;
  std::vector<int> lowest(256);
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = p[static_cast<std::size_t>(n)];
    lowest[static_cast<std::size_t>(n)] = first.emplace(std::array<int, 3>{e.R, e.G, e.B}, n).first->second;
  }
  return lowest;
}

// Runs a Python script with Pillow; args are passed quoted. True when it exits 0.
inline bool RunPillow(const std::string& script, const std::vector<std::string>& args) {
  std::string cmd = peers::Quote(peers::PillowPython()) + " -c " + peers::Quote(script);
  for (const std::string& a : args) cmd += " " + peers::Quote(a);
  return std::system(cmd.c_str()) == 0;
}

// Pillow saves a picture of raw bytes: mode "P" (indices, with the palette file's colours) or
// "RGB" (R, G, B per pixel), converted to as_mode before saving to out (its format by extension).
inline bool PillowSave(const fs::path& raw, const std::string& mode, int w, int h, const fs::path& out,
                       const std::string& as_mode, const fs::path& palette = {}) {
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "raw, mode, w, h, out, as_mode, pal = sys.argv[1:8]\n"
      "im = Image.frombytes(mode, (int(w), int(h)), open(raw, 'rb').read())\n"
      "if pal: im.putpalette(open(pal, 'rb').read())\n"
      "im.convert(as_mode).save(out)\n";
  return RunPillow(script,
                   {raw.string(), mode, std::to_string(w), std::to_string(h), out.string(), as_mode, palette.string()});
}

// What Pillow reads from a picture: "<mode> <w> <h>\n", the palette bytes (mode P) and the pixel bytes.
struct PillowView {
  std::string Mode;
  int Width = 0, Height = 0;
  fixtures::Bytes Palette, Pixels;
};
inline std::optional<PillowView> PillowRead(const fs::path& picture, const fs::path& scratch) {
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "pal = bytes(im.getpalette()) if im.mode == 'P' else b''\n"
      "open(sys.argv[2], 'wb').write(b'%s %d %d %d\\n' % (im.mode.encode(), im.size[0], im.size[1], len(pal)) + pal + "
      "im.tobytes())\n";
  if (!RunPillow(script, {picture.string(), scratch.string()})) return std::nullopt;
  const fixtures::Bytes all = fixtures::ReadBytes(scratch);
  const auto nl = std::find(all.begin(), all.end(), '\n');
  if (nl == all.end()) return std::nullopt;
  std::istringstream head(std::string(all.begin(), nl));
  PillowView v;
  std::size_t pal = 0;
  head >> v.Mode >> v.Width >> v.Height >> pal;
  v.Palette.assign(nl + 1, nl + 1 + static_cast<std::ptrdiff_t>(pal));
  v.Pixels.assign(nl + 1 + static_cast<std::ptrdiff_t>(pal), all.end());
  return v;
}

// The skin's SkinIndex elements of its image rows, as bytes.
inline std::vector<std::uint8_t> SkinBytes(const EditorState& s, int rows) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < static_cast<std::size_t>(s.SkinWidth) * static_cast<std::size_t>(rows); ++i)
    out.push_back(static_cast<std::uint8_t>(s.SkinIndex[i]));
  return out;
}

}  // namespace tessaly::pictures
