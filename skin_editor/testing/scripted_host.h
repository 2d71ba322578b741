// ScriptedHost: a Host for headless tests. It answers questions and file dialogs from queues the
// test fills, and records every message, question, dialog, status text and window request (controls
// by what they are: Panel, Field, MenuMark, Picture; pictures redrawn by their designer names).
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

#include "document/host.h"

namespace tessaly::testing {

inline std::optional<Panel> ControlNamed(std::string_view name, Panel*) { return PanelNamed(name); }
inline std::optional<Field> ControlNamed(std::string_view name, Field*) { return FieldNamed(name); }
inline std::optional<MenuMark> ControlNamed(std::string_view name, MenuMark*) { return MenuMarkNamed(name); }
inline std::optional<Picture> ControlNamed(std::string_view name, Picture*) { return PictureNamed(name); }

// What the editor last set for each control of one kind, keyed by the control (Panel, Field,
// MenuMark, Picture). A designer name ("SSPanel5") is accepted too and must name a control of that
// kind: an unknown or misspelt one throws, which fails the test, instead of reading a default.
template <class Key, class Value>
class ControlRecord {
 public:
  Value& operator[](Key key) { return values_[key]; }
  Value& operator[](std::string_view designer_name) { return values_[KeyOf(designer_name)]; }
  const Value& at(Key key) const { return values_.at(key); }
  const Value& at(std::string_view designer_name) const { return values_.at(KeyOf(designer_name)); }
  std::size_t count(Key key) const { return values_.count(key); }
  std::size_t count(std::string_view designer_name) const { return values_.count(KeyOf(designer_name)); }
  bool empty() const { return values_.empty(); }
  std::size_t size() const { return values_.size(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }
  bool operator==(const ControlRecord&) const = default;

  static Key KeyOf(std::string_view designer_name) {
    const std::optional<Key> key = ControlNamed(designer_name, static_cast<Key*>(nullptr));
    if (!key) throw std::invalid_argument("no control of this kind is named \"" + std::string(designer_name) + "\"");
    return *key;
  }

 private:
  std::map<Key, Value> values_;
};

class ScriptedHost : public Host {
 public:
  // --- Script -----------------------------------------------------------------------------------
  std::deque<bool> YesNoAnswers;                       // next answers to AskYesNo (default No)
  std::deque<Choice> ChoiceAnswers;                    // next answers to AskYesNoCancel (default Cancel)
  std::deque<std::optional<std::string>> FileAnswers;  // next answers to the file dialogs (default: left)
  std::deque<std::optional<RgbColor>> ColorAnswers;
  std::deque<std::optional<FontChoice>> FontAnswers;
  std::deque<std::optional<std::string>> ArchiveMemberAnswers;  // next answers to the member chooser (default: left)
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
  ControlRecord<Panel, bool> PanelVisible;
  struct Geometry {
    double Left, Top, Width, Height;
  };
  ControlRecord<Panel, Geometry> PanelGeometry;
  struct Position {
    double Left, Top;
  };
  ControlRecord<Panel, Position> PanelPosition;  // last MovePanel or SetPanelGeometry per panel
  ControlRecord<MenuMark, bool> MenuChecked;
  ControlRecord<Field, std::string> ControlText;
  ControlRecord<Picture, RgbColor> ControlColor;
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
  struct ArchiveChooser {
    std::string Archive;
    std::vector<ArchiveListing> Members;
  };
  std::vector<ArchiveChooser> ArchiveChoosers;  // every member chooser shown, with what it listed

  // An empty result means either that no status was set or that the last one was an empty text.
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
  void SetPanelVisible(Panel panel, bool visible) override { PanelVisible[panel] = visible; }
  void SetPanelGeometry(Panel panel, double left, double top, double width, double height) override {
    PanelGeometry[panel] = {left, top, width, height};
    PanelPosition[panel] = {left, top};
  }
  void MovePanel(Panel panel, double left, double top) override { PanelPosition[panel] = {left, top}; }
  void SetMenuChecked(MenuMark mark, bool checked) override { MenuChecked[mark] = checked; }
  void SetControlText(Field field, const std::string& text) override { ControlText[field] = text; }
  TwipsSize WindowSize() const override { return Window; }
  void RequestRepaint() override { ++Repaints; }
  void ShowPopupMenu() override { ++Popups; }
  void Beep() override { ++Beeps; }
  void EndProgram() override { Ended = true; }
  void SetControlColor(Picture picture, RgbColor colour) override { ControlColor[picture] = colour; }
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
  std::optional<std::string> ChooseArchiveMember(const std::string& archive,
                                                 const std::vector<ArchiveListing>& members) override {
    ArchiveChoosers.push_back({archive, members});
    if (ArchiveMemberAnswers.empty()) return std::nullopt;
    auto a = ArchiveMemberAnswers.front();
    ArchiveMemberAnswers.pop_front();
    return a;
  }

 private:
  template <typename Control>
  static std::string Name(Control c) {
    return std::string(DesignerName(c));
  }
  std::optional<std::string> NextFile() {
    if (FileAnswers.empty()) return std::nullopt;
    // Copied before pop_front, which destroys the element.
    auto a = FileAnswers.front();
    FileAnswers.pop_front();
    return a;
  }
};

}  // namespace tessaly::testing
