/*
 * Runs the editor without a window to import a picture as a PCX skin or export a skin as a PNG.
 * The raw arguments are first tested for a windowless option; the same options, registered with
 * the parser, are then read to fill one job. That job runs on a normally started editor state
 * whose host answers every question and dialog by itself, so nothing waits for a user. Errors go
 * to standard error, the closing status text to standard output, and the returned number is 0 only
 * on success.
 */
#include "ui/batch_run.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include "app/image_commands.h"
#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "image_io/qt_image_files.h"

namespace {

// The host of windowless work: messages go to standard error, questions are answered No, no
// dialog is ever shown, pictures are read and written through the Qt adapter.
class BatchHost : public tessaly::Host {
public:
  // Holds just the latest status text, each call replacing the one before; runBatch prints it once
  // the job has succeeded.
  std::string status;

  void MessageBox(const std::string &text) override { std::fprintf(stderr, "tessaly: %s\n", text.c_str()); }
  bool AskYesNo(const std::string &) override { return false; }
  tessaly::Choice AskYesNoCancel(const std::string &) override { return tessaly::Choice::No; }
  std::optional<std::string> OpenFileDialog(const tessaly::FileDialogRequest &) override { return std::nullopt; }
  std::optional<std::string> SaveFileDialog(const tessaly::FileDialogRequest &) override { return std::nullopt; }
  std::optional<tessaly::RgbColor> ColorDialog(tessaly::RgbColor) override { return std::nullopt; }
  std::optional<tessaly::FontChoice> FontDialog(const tessaly::FontChoice &) override { return std::nullopt; }
  void SetStatusText(const std::string &text) override { status = text; }
  void SetBusy(bool) override {}
  void ProcessEvents() override {}
  void SetPanelVisible(tessaly::Panel, bool) override {}
  void SetPanelGeometry(tessaly::Panel, double, double, double, double) override {}
  void MovePanel(tessaly::Panel, double, double) override {}
  void SetMenuChecked(tessaly::MenuMark, bool) override {}
  void SetControlText(tessaly::Field, const std::string &) override {}
  // A fixed size stands in for the window there is none of: at 96 dpi a pixel is 15 twips, so this
  // is 800 x 600 pixels.
  tessaly::TwipsSize WindowSize() const override { return {12000, 9000}; }
  void RequestRepaint() override {}
  void ShowPopupMenu() override {}
  void Beep() override {}
  void EndProgram() override {}
  tessaly::ImageFileRead ReadImageFile(const std::string &path) override { return tessaly::ReadImageWithQt(path); }
  std::optional<std::string> WritePngFile(const std::string &path, const tessaly::PngPicture &picture) override {
    return tessaly::WritePngWithQt(path, picture);
  }
};

// Each option is built by a function used both to register it and, through its first name, to look
// it up, so the two cannot drift apart. The list in asksForBatch spells the names again and has to
// be changed along with them.
QCommandLineOption importOption() {
  return {QStringLiteral("import"), QStringLiteral("Bring the picture IMAGE onto the palette (needs --save)."),
          QStringLiteral("IMAGE")};
}
QCommandLineOption saveOption() {
  return {QStringLiteral("save"), QStringLiteral("Save the imported picture as the PCX skin SKIN."),
          QStringLiteral("SKIN")};
}
QCommandLineOption ditherOption() {
  return {QStringLiteral("dither"), QStringLiteral("Floyd-Steinberg dithering for colours the palette does not hold.")};
}
QCommandLineOption paletteOption() {
  return {QStringLiteral("palette"),
          QStringLiteral("Import onto the palette in FILE (raw RGB, text palette or a PCX skin's own)."),
          QStringLiteral("FILE")};
}
QCommandLineOption exportOption() {
  return {QStringLiteral("export-png"), QStringLiteral("Write the PCX skin SKIN as the PNG file given after it."),
          QStringLiteral("SKIN")};
}
QCommandLineOption trueColourOption() {
  return {QStringLiteral("true-colour"), QStringLiteral("With --export-png: an RGB PNG instead of a paletted one.")};
}

// Paths and file names pass through here from Qt's UTF-16 to the system's 8-bit encoding, as the
// editor's std::string fields take them.
std::string local(const QString &s) { return s.toLocal8Bit().toStdString(); }

// Returns 1 so that a caller can report and leave in one statement: return fail(...).
int fail(const char *why) {
  std::fprintf(stderr, "tessaly: %s\n", why);
  return 1;
}

} // namespace

void addBatchOptions(QCommandLineParser &parser) {
  parser.addOptions(
      {importOption(), saveOption(), ditherOption(), paletteOption(), exportOption(), trueColourOption()});
}

// Works on the raw arguments, so no parser is needed yet. An option counts when it stands alone or
// is followed by '=': "--save" and "--save=a.pcx" match, "--saved" does not. The scan starts at 1
// to pass over the program's name.
bool asksForBatch(int argc, char **argv) {
  // Any of the windowless options: one given without --import or --export-png is refused there
  // with a message rather than ignored by a window.
  static const char *const kOptions[] = {"--import",  "--save",       "--dither",
                                         "--palette", "--export-png", "--true-colour"};
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    for (const char *option : kOptions)
      if (a == option || a.startsWith(QByteArray(option) + '='))
        return true;
  }
  return false;
}

// Needs a parser that addBatchOptions has prepared and that has already processed the arguments.
// Equal flags mean that neither or both of the two jobs were asked for, and both cases are refused
// before an editor is built.
int runBatch(const QCommandLineParser &parser, const QString &programDirectory) {
  const bool importing = parser.isSet(importOption().names().constFirst());
  const bool exporting = parser.isSet(exportOption().names().constFirst());
  if (importing == exporting)
    return fail("give either --import IMAGE --save SKIN or --export-png SKIN OUT.png");

  auto state = std::make_unique<tessaly::EditorState>();
  tessaly::SetUpEditor(*state);
  // Set before Form_Load, which starts the editor from this directory and looks for its palette
  // there.
  state->ProgramDirectory = local(programDirectory);
  BatchHost host;
  tessaly::Form_Load(*state, host);

  int rc = 1;
  if (importing) {
    if (!parser.isSet(saveOption().names().constFirst()))
      return fail("--import needs --save SKIN.PCX");
    if (!parser.positionalArguments().isEmpty())
      return fail("--import takes no other file names");
    tessaly::BatchImport job;
    job.Image = local(parser.value(importOption().names().constFirst()));
    job.Skin = local(parser.value(saveOption().names().constFirst()));
    // Without --palette the parser gives an empty string, so Palette is then empty.
    job.Palette = local(parser.value(paletteOption().names().constFirst()));
    job.Dither = parser.isSet(ditherOption().names().constFirst());
    rc = tessaly::Batch_Import(*state, host, job);
  } else {
    // The option itself takes only the skin, so the PNG is the one positional argument: in
    // "--export-png a.pcx b.png" the value is a.pcx and b.png is left over.
    if (parser.positionalArguments().size() != 1)
      return fail("--export-png SKIN.PCX needs the name of the PNG to write after it");
    tessaly::BatchExport job;
    job.Skin = local(parser.value(exportOption().names().constFirst()));
    job.Png = local(parser.positionalArguments().constFirst());
    job.TrueColour = parser.isSet(trueColourOption().names().constFirst());
    rc = tessaly::Batch_Export_Png(*state, host, job);
  }
  // Printed only on success, so a script reading standard output gets no status line from a failed
  // job.
  if (rc == 0)
    std::printf("%s\n", host.status.c_str());
  return rc;
}
