// A host for timing the editor's file commands outside the window: it answers the palette question
// and the file dialogs from what it was given and shows nothing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "app/skin_file_commands.h"
#include "app/skin_file_commands.h"

namespace tessaly::bench {

class QuietHost : public Host {
 public:
  bool ImportPalette = false;
  std::string SaveName;
  std::string LastMessage;

  void MessageBox(const std::string& text) override { LastMessage = text; }
  // The palette question as told; a save replaces the file it names.
  bool AskYesNo(const std::string& text) override { return text == kImportPaletteQuestion ? ImportPalette : true; }
  Choice AskYesNoCancel(const std::string&) override { return Choice::No; }
  std::optional<std::string> OpenFileDialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return SaveName; }
  std::optional<RgbColor> ColorDialog(RgbColor) override { return std::nullopt; }
  std::optional<FontChoice> FontDialog(const FontChoice&) override { return std::nullopt; }
  void SetStatusText(const std::string&) override {}
  void SetBusy(bool) override {}
  void ProcessEvents() override {}
  void SetPanelVisible(Panel, bool) override {}
  void SetPanelGeometry(Panel, double, double, double, double) override {}
  void MovePanel(Panel, double, double) override {}
  void SetMenuChecked(MenuMark, bool) override {}
  void SetControlText(Field, const std::string&) override {}
  TwipsSize WindowSize() const override { return {15 * 1280, 15 * 1024}; }
  void RequestRepaint() override {}
  void ShowPopupMenu() override {}
  void Beep() override {}
  void EndProgram() override {}
};

// The whole-program drivers' common steps: the editor started as the program starts it, with its
// palette beside the driver, the skin opened with its own palette; and the skin saved. Each says
// on standard error why it failed.
inline bool OpenSkin(EditorState& state, QuietHost& host, const std::string& program, const std::string& path) {
  SetUpEditor(state);
  const std::size_t slash = program.rfind('/');
  state.ProgramDirectory = slash == std::string::npos ? "." : program.substr(0, slash);
  Form_Load(state, host);
  host.ImportPalette = true;
  Open_PCX_File(state, host, path);
  if (host.LastMessage.empty()) return true;
  std::fprintf(stderr, "%s\n", host.LastMessage.c_str());
  return false;
}

inline bool SaveSkin(EditorState& state, QuietHost& host, const std::string& path) {
  host.LastMessage.clear();
  host.SaveName = path;
  ex_Click(state, host);
  if (host.LastMessage.empty()) return true;
  std::fprintf(stderr, "%s\n", host.LastMessage.c_str());
  return false;
}

}  // namespace tessaly::bench
