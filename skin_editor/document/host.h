// Host: everything the editor asks of the window system. The Qt main window implements it; the
// tests use a scripted fake (skin_editor/testing/scripted_host.h). Units at this boundary: twips
// for window layout (15 twips per pixel), pixels for surfaces. Controls are named by what they are
// (document/controls.h); the window finds them by their designer names.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "document/controls.h"
#include "document/image_files.h"
#include "document/rgb_color.h"
#include "document/text_renderer.h"

namespace tessaly {

class EditSurface;

// One file dialog: its title, the file name it starts with, and the one file kind it offers with
// its pattern (e.g. "Quake 2 Skins", "*.PCX"). An empty kind offers all files.
struct FileDialogRequest {
  std::string Title;
  std::string FileName;
  std::string FileKind;
  std::string Pattern;
};

// One member of an archive as the chooser of "From Archive..." lists it.
struct ArchiveListing {
  std::string Name;
  std::int64_t Size = 0;
};

struct TwipsSize {
  double Width = 0;
  double Height = 0;
};

struct CalendarDate {
  int Year = 1970;
  int Month = 1;  // 1..12
  int Day = 1;    // 1..31
};

// What the print form shows: the footer and dimensions lines and the skin's picture.
struct PrintFormContent {
  std::string FooterLine;
  std::string DimensionsLine;
  const EditSurface* Skin = nullptr;
};

// The answer to a Yes / No / Cancel question.
enum class Choice { Yes, No, Cancel };

class Host {
 public:
  virtual ~Host() = default;

  // Message box with an OK button.
  virtual void MessageBox(const std::string& text) = 0;
  // Question with Yes and No buttons; true means Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // Question with Yes, No and Cancel buttons (Cancel also when the box is closed).
  virtual Choice AskYesNoCancel(const std::string& text) = 0;

  // File dialogs. The answer is the chosen path, or nullopt when the user left the dialog.
  virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;
  // Colour dialog starting at initial; nullopt when left without a choice.
  virtual std::optional<RgbColor> ColorDialog(RgbColor initial) = 0;
  virtual std::optional<FontChoice> FontDialog(const FontChoice& initial) = 0;

  // First panel of the status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // Busy (hourglass) pointer on or off.
  virtual void SetBusy(bool busy) = 0;
  // Processes pending window events (may re-enter the editor's handlers).
  virtual void ProcessEvents() = 0;

  // Floating panels and other placed controls.
  virtual void SetPanelVisible(Panel panel, bool visible) = 0;
  virtual void SetPanelGeometry(Panel panel, double left, double top, double width,
                                double height) = 0;                  // twips
  virtual void MovePanel(Panel panel, double left, double top) = 0;  // twips, size kept
  virtual void SetMenuChecked(MenuMark mark, bool checked) = 0;
  // Text of a caption or text field.
  virtual void SetControlText(Field field, const std::string& text) = 0;

  // Inner size of the main window (its client area) in twips.
  virtual TwipsSize WindowSize() const = 0;
  // The canvas's geometry or picture changed: lay it out again from Picture7 and repaint what shows.
  virtual void RequestRepaint() = 0;
  // Shows the canvas's pop-up menu ("Pop") at the pointer.
  virtual void ShowPopupMenu() = 0;
  virtual void Beep() = 0;
  // Ends the program at once (after "Exit Tessaly?" was answered Yes).
  virtual void EndProgram() = 0;

  // --- Controls of the coming panels (nothing happens where the window has no such control) ----
  // The background colour of a swatch, a preview or the main window.
  virtual void SetControlColor(Picture /*picture*/, RgbColor /*colour*/) {}
  // Redraws one picture at once, without processing other events.
  virtual void RefreshControl(Picture /*picture*/) {}
  // The progress bar (ProgressBar1).
  virtual void SetProgress(int /*value*/, int /*minimum*/, int /*maximum*/) {}
  // A toolbar button (position 1..15) shown pressed or raised.
  virtual void SetToolbarButtonPressed(int /*position*/, bool /*pressed*/) {}

  // --- Printing ---------------------------------------------------------------------------------
  // Prints the form on one page of the chosen printer; the reason when it could not be printed.
  virtual std::optional<std::string> PrintForm(const PrintFormContent& /*form*/) {
    return std::string("No printer is available.");
  }
  // Shows the print form on screen (maximised; a click closes it).
  virtual void ShowPrintPreview(const PrintFormContent& /*form*/) {}
  // The printer set-up dialog.
  virtual void ShowPrinterSetup() {}
  // Today's date, as the footer line prints it.
  virtual CalendarDate Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
  // The chooser of "From Archive...": the archive's PCX members (in directory order) with a filter
  // box and each member's size. The chosen member's name, or nullopt when the user left it.
  virtual std::optional<std::string> ChooseArchiveMember(const std::string& /*archive*/,
                                                         const std::vector<ArchiveListing>& /*members*/) {
    return std::nullopt;
  }

  // --- Pictures of other programs -----------------------------------------------------------------
  // Reads a picture file (PNG, TGA, BMP, JPEG); a picture larger than kMaxImportSide a side is
  // refused before it is decoded.
  virtual ImageFileRead ReadImageFile(const std::string& /*path*/) {
    return ImageFileRead{std::nullopt, "Pictures cannot be read here."};
  }
  // Writes a PNG file (replacing it only once complete); the reason when it could not be written.
  virtual std::optional<std::string> WritePngFile(const std::string& /*path*/, const PngPicture& /*picture*/) {
    return std::string("Pictures cannot be written here.");
  }
  // The import dialog (its Dither check box); nullopt when it was left without importing.
  virtual std::optional<ImportChoice> ImportImageDialog(const ImportPreview& /*preview*/) { return ImportChoice{}; }
};

}  // namespace tessaly
