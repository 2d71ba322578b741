// ScriptedHost: a Host for headless tests. It answers questions and file dialogs from queues the
// test fills, and records every message, question, dialog, status text and window request (controls
// by their designer names, as the window knows them).
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/host.h"

namespace tessaly::testing {

class ScriptedHost : public Host {
 public:
  // --- Script -----------------------------------------------------------------------------------
  std::deque<bool> YesNoAnswers;                       // next answers to AskYesNo (default No)
  std::deque<Choice> ChoiceAnswers;                    // next answers to AskYesNoCancel (default Cancel)
  std::deque<std::optional<std::string>> FileAnswers;  // next answers to the file dialogs (default: left)
  std::deque<std::optional<RgbColor>> ColorAnswers;
  std::deque<std::optional<FontChoice>> FontAnswers;
  TwipsSize Window{12000, 9000};
  // Called by ProcessEvents (lets a test re-enter the editor at an event-pump point).
  std::function<void()> OnProcessEvents;

  // --- Record -----------------------------------------------------------------------------------
  std::vector<std::string> Messages;   // message box texts
  std::vector<std::string> Questions;  // Yes/No question texts
  struct Dialog {
    std::string Kind;  // "open" or "save"
    FileDialogRequest Request;
  };
  std::vector<Dialog> Dialogs;
  std::vector<std::string> StatusTexts;  // every status text, in order
  std::vector<bool> BusyChanges;
  int EventPumps = 0;
  int Repaints = 0;
  int Popups = 0;
  int Beeps = 0;
  int ColorDialogs = 0;
  int FontDialogs = 0;
  bool Ended = false;
  std::map<std::string, bool> PanelVisible;
  struct Geometry {
    double Left, Top, Width, Height;
  };
  std::map<std::string, Geometry> PanelGeometry;
  struct Position {
    double Left, Top;
  };
  std::map<std::string, Position> PanelPosition;  // last MovePanel or SetPanelGeometry per panel
  std::map<std::string, bool> MenuChecked;
  std::map<std::string, std::string> ControlText;
  std::map<std::string, RgbColor> ControlColor;
  std::vector<std::string> Refreshed;  // pictures redrawn at once, in order
  struct ProgressValue {
    int Value, Minimum, Maximum;
  };
  std::vector<ProgressValue> Progress;
  std::map<int, bool> ToolbarPressed;
  std::vector<PrintFormContent> Printed;
  std::vector<PrintFormContent> Previews;
  std::optional<std::string> PrintError;  // what PrintForm answers (nothing: printed)
  int PrinterSetups = 0;
  CalendarDate Date{2026, 12, 22};

  std::string LastStatus() const { return StatusTexts.empty() ? std::string() : StatusTexts.back(); }

  // --- Host -------------------------------------------------------------------------------------
  void MessageBox(const std::string& text) override { Messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    Questions.push_back(text);
    if (YesNoAnswers.empty()) return false;
    bool a = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return a;
  }
  Choice AskYesNoCancel(const std::string& text) override {
    Questions.push_back(text);
    if (ChoiceAnswers.empty()) return Choice::Cancel;
    const Choice c = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return c;
  }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override {
    Dialogs.push_back({"open", request});
    return NextFile();
  }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override {
    Dialogs.push_back({"save", request});
    return NextFile();
  }
  std::optional<RgbColor> ColorDialog(RgbColor) override {
    ++ColorDialogs;
    if (ColorAnswers.empty()) return std::nullopt;
    auto a = ColorAnswers.front();
    ColorAnswers.pop_front();
    return a;
  }
  std::optional<FontChoice> FontDialog(const FontChoice&) override {
    ++FontDialogs;
    if (FontAnswers.empty()) return std::nullopt;
    auto a = FontAnswers.front();
    FontAnswers.pop_front();
    return a;
  }
  void SetStatusText(const std::string& text) override { StatusTexts.push_back(text); }
  void SetBusy(bool busy) override { BusyChanges.push_back(busy); }
  void ProcessEvents() override {
    ++EventPumps;
    if (OnProcessEvents) OnProcessEvents();
  }
  void SetPanelVisible(Panel panel, bool visible) override { PanelVisible[Name(panel)] = visible; }
  void SetPanelGeometry(Panel panel, double left, double top, double width, double height) override {
    PanelGeometry[Name(panel)] = {left, top, width, height};
    PanelPosition[Name(panel)] = {left, top};
  }
  void MovePanel(Panel panel, double left, double top) override { PanelPosition[Name(panel)] = {left, top}; }
  void SetMenuChecked(MenuMark mark, bool checked) override { MenuChecked[Name(mark)] = checked; }
  void SetControlText(Field field, const std::string& text) override { ControlText[Name(field)] = text; }
  TwipsSize WindowSize() const override { return Window; }
  void RequestRepaint() override { ++Repaints; }
  void ShowPopupMenu() override { ++Popups; }
  void Beep() override { ++Beeps; }
  void EndProgram() override { Ended = true; }
  void SetControlColor(Picture picture, RgbColor colour) override { ControlColor[Name(picture)] = colour; }
  void RefreshControl(Picture picture) override { Refreshed.push_back(Name(picture)); }
  void SetProgress(int value, int minimum, int maximum) override { Progress.push_back({value, minimum, maximum}); }
  void SetToolbarButtonPressed(int position, bool pressed) override { ToolbarPressed[position] = pressed; }
  std::optional<std::string> PrintForm(const PrintFormContent& form) override {
    Printed.push_back(form);
    return PrintError;
  }
  void ShowPrintPreview(const PrintFormContent& form) override { Previews.push_back(form); }
  void ShowPrinterSetup() override { ++PrinterSetups; }
  CalendarDate Today() const override { return Date; }

 private:
  template <typename Control>
  static std::string Name(Control c) {
    return std::string(DesignerName(c));
  }
  std::optional<std::string> NextFile() {
    if (FileAnswers.empty()) return std::nullopt;
    auto a = FileAnswers.front();
    FileAnswers.pop_front();
    return a;
  }
};

}  // namespace tessaly::testing
