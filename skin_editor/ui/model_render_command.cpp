/*
 * Draws a model wearing a skin into a PNG from the command line. The options are checked first,
 * then the model and the skin are read, and only then is an OpenGL context made, so a bad option
 * or file is reported without one. ModelRenderer draws into an offscreen framebuffer, and the
 * picture is read back while the context is still current. Each failure the code detects goes
 * through fail, which prints the reason and supplies the exit code.
 */
#include "ui/model_render_command.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QRegularExpression>

#include <cstdio>
#include <span>

#include "app/start_up.h"
#include "document/skin_image.h"
#include "formats/binary_file.h"
#include "formats/md2.h"
#include "formats/pcx_codec.h"
#include "model/model_view_math.h"
#include "model/skin_texture_copy.h"
#include "ui/model_renderer.h"

namespace {

constexpr std::uint64_t kLargestSkinFile = 512ull << 20;
// Limit for each side of --size. At four bytes a pixel, 8192 x 8192 is already 256 MiB; the card
// may still refuse a smaller picture, which the framebuffer check reports.
constexpr int kLargestPicture = 8192;

// Returns the exit code so that a caller can report and leave in one statement.
int fail(const QString &reason) {
  std::fprintf(stderr, "tessaly: %s\n", qPrintable(reason));
  return 1;
}

// Index holds Width * Height palette indices, row after row, followed by kIndexSpare extra
// entries, so Index.size() is not the pixel count. Palette is 256 colours of three bytes.
struct Skin {
  int Width = 0, Height = 0;
  std::vector<std::int16_t> Index;
  std::array<std::uint8_t, 768> Palette{};
};

// The skin's indices as the editor's open reads them, and its palette: the file's own when it ends
// with the palette marker and 768 bytes, otherwise the palette the editor loads at start.
std::optional<Skin> readSkin(const QString &path, QString *why) {
  const std::optional<std::vector<std::uint8_t>> file = tessaly::ReadWholeFile(path.toStdString(), kLargestSkinFile);
  // The header copy below does no bounds check of its own, so a file shorter than a header has to
  // be turned away here.
  if (!file || file->size() < tessaly::pcx::kHeaderSize) {
    *why = QStringLiteral("the skin %1 could not be read as a PCX file").arg(path);
    return std::nullopt;
  }
  tessaly::pcx::Header header;
  std::copy_n(file->begin(), header.size(), header.begin());
  const tessaly::pcx::Geometry g = tessaly::pcx::GeometryOf(header);
  // Has to come before the sizes are narrowed to int and multiplied into an allocation, because
  // they come straight from the file's header.
  if (!tessaly::SkinImage::SkinSizeHoldable(g.SkinWidth, g.SkinHeight)) {
    *why = QStringLiteral("the skin %1 has a size the editor cannot hold").arg(path);
    return std::nullopt;
  }
  Skin skin;
  skin.Width = static_cast<int>(g.SkinWidth);
  skin.Height = static_cast<int>(g.SkinHeight);
  // Zero-filled, so an entry the decoder does not write stays index 0.
  skin.Index.assign(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight) + tessaly::pcx::kIndexSpare, 0);
  tessaly::pcx::DecodePalette all;
  all.Loaded.fill(true);
  tessaly::pcx::DecodeFile(*file, g, all, skin.Index, {});
  const std::size_t n = file->size();
  // The length test comes first: without it n - kTailSize could wrap round on a short file.
  // Counting the header in as well keeps header bytes from being taken for a palette.
  if (n >= tessaly::pcx::kHeaderSize + tessaly::pcx::kTailSize &&
      (*file)[n - tessaly::pcx::kTailSize] == tessaly::pcx::kPaletteMarker) {
    std::copy_n(file->end() - 768, 768, skin.Palette.begin());
    return skin;
  }
  const QString beside =
      QString::fromStdString(tessaly::DefaultPaletteFile(QCoreApplication::applicationDirPath().toStdString()));
  const auto pal = tessaly::ReadWholeFile(beside.toStdString(), 768);
  // The copy below takes 768 bytes unchecked, so a shorter palette file has to fail here.
  if (!pal || pal->size() != 768) {
    *why = QStringLiteral("the skin %1 has no palette and %2 cannot be read").arg(path, beside);
    return std::nullopt;
  }
  std::copy_n(pal->begin(), 768, skin.Palette.begin());
  return skin;
}

} // namespace

// Looks at the raw arguments, so it can be called before a Qt application object exists. Only the
// exact word counts: "--render=x" does not match.
bool asksForRender(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--render")
      return true;
  return false;
}

int renderFromCommandLine(int argc, char **argv) {
  // Without any display the default platform would end the program before a word is said; the
  // offscreen platform lets the command report what is missing instead.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform while this object is constructed, so the variable above has to be set
  // before it. Being declared ahead of the context and the surface, it is also destroyed after
  // them.
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Draws a model wearing a skin into a PNG file."));
  parser.addHelpOption();
  const QCommandLineOption render(QStringLiteral("render"), QStringLiteral("Draw MODEL wearing SKIN into OUT."));
  const QCommandLineOption frame(QStringLiteral("frame"), QStringLiteral("Animation frame, from 0."),
                                 QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption yaw(QStringLiteral("yaw"), QStringLiteral("Turn in degrees."), QStringLiteral("DEG"),
                               QStringLiteral("0"));
  const QCommandLineOption pitch(QStringLiteral("pitch"), QStringLiteral("Tip in degrees."), QStringLiteral("DEG"),
                                 QStringLiteral("0"));
  const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Picture size."), QStringLiteral("WxH"),
                                QStringLiteral("512x512"));
  const QCommandLineOption noLight(QStringLiteral("no-light"), QStringLiteral("Draw the skin's colours unlit."));
  parser.addOptions({render, frame, yaw, pitch, size, noLight});
  parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("MD2 model"));
  parser.addPositionalArgument(QStringLiteral("skin"), QStringLiteral("PCX skin"));
  parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG file to write"));
  // parse, unlike process, does not end the program on a bad option, so the error leaves through
  // fail like the others. The price is that --help has to be handled by hand.
  if (!parser.parse(QCoreApplication::arguments()))
    return fail(parser.errorText());
  // showHelp ends the program. It stands before the file count check so that help can be had
  // without naming files.
  if (parser.isSet(QStringLiteral("help")))
    parser.showHelp(0);
  const QStringList files = parser.positionalArguments();
  if (files.size() != 3)
    return fail(QStringLiteral("--render takes MODEL.md2 SKIN.PCX OUT.png"));

  bool ok = false;
  // Only the form of the number is checked here: "1.5" fails, while 99 passes and is held against
  // the model's frame count once that is read.
  const int frameNumber = parser.value(frame).toInt(&ok);
  if (!ok)
    return fail(QStringLiteral("--frame takes a whole number"));
  tessaly::ViewPose pose;
  pose.Yaw = parser.value(yaw).toFloat(&ok);
  if (!ok)
    return fail(QStringLiteral("--yaw takes a number of degrees"));
  pose.Pitch = parser.value(pitch).toFloat(&ok);
  if (!ok)
    return fail(QStringLiteral("--pitch takes a number of degrees"));
  // At most five digits a side keeps toInt within range. "640x480" gives 640 and 480; "640" alone
  // does not match, becomes 0 x 0 and fails the same range check as an oversized picture.
  const QRegularExpressionMatch wh =
      QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(parser.value(size));
  const int width = wh.hasMatch() ? wh.captured(1).toInt() : 0, height = wh.hasMatch() ? wh.captured(2).toInt() : 0;
  if (width < 1 || height < 1 || width > kLargestPicture || height > kLargestPicture)
    return fail(QStringLiteral("--size takes WIDTHxHEIGHT, each 1 to %1").arg(kLargestPicture));

  tessaly::BinaryReader in(files[0].toStdString());
  tessaly::Md2ModelRead read = tessaly::Read_Md2_Model(in);
  if (!read.Model)
    return fail(
        QStringLiteral("the model %1 could not be read: %2").arg(files[0], QString::fromStdString(read.Problem)));
  const tessaly::Md2Model &model = *read.Model;
  const int frames = static_cast<int>(model.Frames.size());
  // Mesh_Of_Frame is given this number later. A model of 12 frames takes 0 to 11, and one without
  // frames takes none.
  if (frameNumber < 0 || frameNumber >= frames)
    return fail(QStringLiteral("--frame %1: the model has frames 0 to %2").arg(frameNumber).arg(frames - 1));
  QString why;
  const std::optional<Skin> skin = readSkin(files[1], &why);
  if (!skin)
    return fail(why);

  QOpenGLContext context;
  if (!context.create())
    return fail(QStringLiteral("cannot render: no OpenGL context can be made on the \"%1\" platform")
                    .arg(QGuiApplication::platformName()));
  QOffscreenSurface surface;
  // The surface takes the format the context really got, since makeCurrent needs the two to be
  // compatible.
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface))
    return fail(QStringLiteral("cannot render: the OpenGL context cannot be made current"));
  QImage picture;
  {
    // The inner block makes the framebuffer and the renderer go away, on early returns too, while
    // the context is still current.
    QOpenGLFramebufferObjectFormat format;
    // A framebuffer object has no depth buffer unless asked, and the renderer's depth test needs
    // one to hide the far triangles.
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    QOpenGLFramebufferObject target(width, height, format);
    if (!target.isValid() || !target.bind())
      return fail(QStringLiteral("cannot render: the graphics card refused a %1 x %2 picture").arg(width).arg(height));
    ModelRenderer renderer;
    if (!renderer.initialize(&why))
      return fail(QStringLiteral("cannot render: %1").arg(why));
    tessaly::SkinTextureCopy copy;
    // Only the first Width * Height indices are passed on, leaving out the spare entries at the
    // end.
    const tessaly::TexelRect whole = copy.Update(
        std::span(skin->Index.data(), static_cast<std::size_t>(skin->Width) * skin->Height), skin->Width, skin->Height);
    copy.UpdatePalette(skin->Palette);
    if (!renderer.uploadSkin(copy, whole))
      return fail(QStringLiteral("cannot render: the skin is larger than the graphics card's textures"));
    renderer.uploadPalette(copy.Palette());
    renderer.setMesh(tessaly::Mesh_Of_Frame(model, frameNumber));
    // The bounds are taken without a frame number, so the frames of one model are all framed alike
    // for the same pose and picture size.
    const tessaly::ModelBounds bounds = tessaly::Bounds_Of_Model(model);
    renderer.draw(tessaly::Model_View_Projection(pose, bounds, width, height), tessaly::Model_Rotation(pose),
                  !parser.isSet(noLight), width, height);
    // The image has its own pixels, so it outlives the framebuffer and can be saved after the
    // context is let go.
    picture = target.toImage(); // rows turned top to bottom, as pictures are stored
    renderer.release();
    target.release();
  }
  context.doneCurrent();
  // RGB888 drops the alpha channel, and the format is PNG whatever the file's extension says.
  if (!picture.convertToFormat(QImage::Format_RGB888).save(files[2], "PNG"))
    return fail(QStringLiteral("%1 could not be written").arg(files[2]));
  return 0;
}
