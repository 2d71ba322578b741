// Host: everything the editor asks of the window system. The Qt main window implements it; the
// tests use a scripted fake (tessaly_test_support). Units at this boundary: twips for window layout
// (15 twips per pixel), pixels for surfaces.
#pragma once

#include <optional>
#include <string>

#include "document/rgb_color.h"

namespace tessaly {

// One file dialog: its title, the file name it starts with, and the one file kind it offers with
// its pattern (e.g. "Quake 2 Skins", "*.PCX"). An empty kind offers all files.
struct FileDialogRequest {
  std::string Title;
  std::string FileName;
  std::string FileKind;
  std::string Pattern;
};

struct FontChoice {
  std::string Name;
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

struct TwipsSize {
  double Width = 0;
  double Height = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Message box with an OK button.
  virtual void MessageBox(const std::string& text) = 0;
  // Question with Yes and No buttons; true means Yes.
  virtual bool AskYesNo(const std::string& text) = 0;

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

  // Floating panels and other controls by their designer names ("SSPanel1", "SSPanel11" ...).
  virtual void SetPanelVisible(const std::string& name, bool visible) = 0;
  virtual void SetPanelGeometry(const std::string& name, double left, double top, double width,
                                double height) = 0;  // twips
  virtual void MovePanel(const std::string& name, double left, double top) = 0;  // twips, size kept
  // Menu items by control name ("PALE", "ActualPixels", "wF", "wiPop" ...).
  virtual void SetMenuChecked(const std::string& name, bool checked) = 0;
  virtual void SetMenuEnabled(const std::string& name, bool enabled) = 0;
  // Text of a caption or text field ("SSPanel3", "Text1" ... "Text5").
  virtual void SetControlText(const std::string& name, const std::string& text) = 0;

  // Inner size of the main window (its client area) in twips.
  virtual TwipsSize WindowSize() const = 0;
  // The canvas's geometry or picture changed: lay it out again from Picture7 and repaint what shows.
  virtual void RequestRepaint() = 0;
  // Shows the canvas's pop-up menu ("Pop") at the pointer.
  virtual void ShowPopupMenu() = 0;
  virtual void Beep() = 0;
  // Ends the program at once (after "Exit Tessaly?" was answered Yes).
  virtual void EndProgram() = 0;
};

}  // namespace tessaly
