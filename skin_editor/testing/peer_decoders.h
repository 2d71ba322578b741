// Other programs' PCX decoders, run on files the editor saved: netpbm's pcxtoppm, ImageMagick's
// convert and identify, and Python's Pillow. Which of them are installed is found when the build is
// configured.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Skips a test whose peer decoder is missing; under continuous integration (CI set) the missing
// peer fails the test instead, so that a comparison is never silently left out there.
#define TESSALY_NEED_PEER(available, what)                            \
  do {                                                                \
    if (!(available)) {                                               \
      if (std::getenv("CI")) FAIL() << what << " is needed under CI"; \
      GTEST_SKIP() << what << " is not installed";                    \
    }                                                                 \
  } while (0)

namespace tessaly::peers {

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // R, G, B per pixel, rows top to bottom
};

inline const std::string& PcxToPpmTool() {
  static const std::string tool = TESSALY_PCXTOPPM;
  return tool;
}
inline const std::string& PillowPython() {
  static const std::string py = TESSALY_PILLOW_PYTHON;
  return py;
}

inline const std::string& ImageMagickConvert() {
  static const std::string tool = TESSALY_IM_CONVERT;
  return tool;
}
inline const std::string& ImageMagickIdentify() {
  static const std::string tool = TESSALY_IM_IDENTIFY;
  return tool;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads "<magic> width height [maxval]" and the raw bytes after it (one whitespace after the last
// number). Comments (#...) between the numbers are skipped.
inline std::optional<Rgb> ReadNetpbmLike(const std::filesystem::path& p, const std::string& magic, bool maxval,
                                         std::string* error) {
  std::ifstream in(p, std::ios::binary);
  std::string m;
  in >> m;
  if (!in || m != magic) {
    *error = "no " + magic + " header in the decoder's output";
    return std::nullopt;
  }
  auto number = [&]() {
    for (;;) {
      in >> std::ws;
      if (in.peek() == '#') {
        std::string skip;
        std::getline(in, skip);
        continue;
      }
      long v = -1;
      in >> v;
      return v;
    }
  };
  Rgb img;
  img.width = static_cast<int>(number());
  img.height = static_cast<int>(number());
  if (maxval && number() != 255) {
    *error = "unexpected maximum value";
    return std::nullopt;
  }
  in.get();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  in.read(reinterpret_cast<char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
  if (!in || img.width <= 0 || img.height <= 0) {
    *error = "short output from the decoder";
    return std::nullopt;
  }
  return img;
}

inline std::optional<Rgb> DecodeWithPcxToPpm(const std::filesystem::path& pcx, const std::filesystem::path& out,
                                             std::string* error) {
  const std::string cmd =
      Quote(PcxToPpmTool()) + " " + Quote(pcx.string()) + " > " + Quote(out.string()) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) {
    *error = "pcxtoppm failed";
    return std::nullopt;
  }
  return ReadNetpbmLike(out, "P6", true, error);
}

// A text a tool wrote (ImageMagick reports damaged files on standard error, sometimes with a
// zero exit status).
inline std::string ReadToolText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ImageMagick's decoding, as a binary PPM. Any warning counts as a failure.
inline std::optional<Rgb> DecodeWithImageMagick(const std::filesystem::path& pcx, const std::filesystem::path& out,
                                                std::string* error) {
  const std::filesystem::path err = out.string() + ".err";
  const std::string cmd = Quote(ImageMagickConvert()) + " " + Quote(pcx.string()) + " -depth 8 " +
                          Quote("ppm:" + out.string()) + " 2>" + Quote(err.string());
  const int rc = std::system(cmd.c_str());
  const std::string said = ReadToolText(err);
  if (rc != 0 || !said.empty()) {
    *error = "ImageMagick convert: " + (said.empty() ? std::string("failed") : said);
    return std::nullopt;
  }
  return ReadNetpbmLike(out, "P6", true, error);
}

// What ImageMagick's identify says the file is ("PCX 256x182"); nothing, with its warning in
// *error, when it reports a problem.
inline std::optional<std::string> IdentifyWithImageMagick(const std::filesystem::path& pcx,
                                                          const std::filesystem::path& scratch, std::string* error) {
  const std::filesystem::path out = scratch.string() + ".txt", err = scratch.string() + ".err";
  const std::string cmd = Quote(ImageMagickIdentify()) + " -format '%m %wx%h' " + Quote(pcx.string()) + " >" +
                          Quote(out.string()) + " 2>" + Quote(err.string());
  const int rc = std::system(cmd.c_str());
  const std::string said = ReadToolText(err);
  if (rc != 0 || !said.empty()) {
    *error = "ImageMagick identify: " + (said.empty() ? std::string("failed") : said);
    return std::nullopt;
  }
  return ReadToolText(out);
}

inline std::optional<Rgb> DecodeWithPillow(const std::filesystem::path& pcx, const std::filesystem::path& out,
                                           std::string* error) {
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "assert im.format == 'PCX', im.format\n"
      "im = im.convert('RGB')\n"
      "open(sys.argv[2], 'wb').write(b'RGB %d %d\\n' % im.size + im.tobytes())\n";
  const std::string cmd =
      Quote(PillowPython()) + " -c " + Quote(script) + " " + Quote(pcx.string()) + " " + Quote(out.string());
  if (std::system(cmd.c_str()) != 0) {
    *error = "Pillow could not decode the file";
    return std::nullopt;
  }
  return ReadNetpbmLike(out, "RGB", false, error);
}

}  // namespace tessaly::peers
