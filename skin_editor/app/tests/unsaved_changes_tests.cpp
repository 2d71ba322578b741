// Unsaved work is never dropped without a question: opening another skin, making a new one, Exit
// and closing the window ask "Save changes to NAME?" (Yes / No / Cancel) while the skin has unsaved
// changes; with none, they go on as ever (Exit asks "Exit Tessaly?"). The window title names the
// skin's file and marks unsaved changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "canvas/canvas.h"
#include "document/undo.h"
#include "app/skin_file_commands.h"
#include "app/model_commands.h"
#include "testing/fixture_files.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

// An editor with grunt.pcx open, and the files the commands open.
struct Session {
  Session() {
    host.Window = {24000, 18000};
    s.ProgramDirectory = testing::ProgramDirectory();
    Form_Load(s, host);
    WriteBytes(dir / "grunt.pcx", PcxFile(20, 11, PatternPixels(20, 12), RampPalette()));
    WriteBytes(dir / "other.pcx", PcxFile(8, 5, PatternPixels(8, 6), RampPalette()));
    WriteBytes(dir / "m.md2", Md2File(32, 16, {{1, 1}, {30, 1}, {1, 14}}, {{0, 1, 2}}));
    host.YesNoAnswers = {false};
    Open_PCX_File(s, host, (dir / "grunt.pcx").string());
    EXPECT_TRUE(host.Messages.empty());
  }
  // One pencil dot: one step of the history, an unsaved change.
  void Paint() {
    s.CurrentTool = ToolMode::Draw;
    s.CurrentRed = 255, s.CurrentGreen = s.CurrentBlue = 0;
    Picture7_MouseDown(s, host, kLeftButton, 0, 10.5, 6.5);
    Picture7_MouseUp(s, host, kLeftButton, 0, 10.5, 6.5);
    ASSERT_TRUE(Has_Unsaved_Changes(s));
  }
  void Clear() {
    host.Questions.clear();
    host.Dialogs.clear();
    host.Messages.clear();
  }

  TempDir dir;
  testing::StartedEditor s;
  testing::ScriptedHost host;
};

struct Command {
  const char* name;
  std::function<bool(Session&)> run;  // true: it went on (opened, made, ended, may close)
};

// The commands that would drop the skin, each given what it needs to go on.
std::vector<Command> Commands() {
  return {
      {"open",
       [](Session& t) {
         t.host.FileAnswers.push_back((t.dir / "other.pcx").string());
         t.host.YesNoAnswers.push_back(false);
         pcxIm_Click(t.s, t.host);
         return t.s.SkinWidth == 8;
       }},
      {"new skin",
       [](Session& t) {
         t.host.FileAnswers.push_back((t.dir / "m.md2").string());
         NewSkin_Click(t.s, t.host);
         return t.s.SkinWidth == 32;
       }},
      {"exit",
       [](Session& t) {
         Exit_Click(t.s, t.host);
         return t.host.Ended;
       }},
      {"close the window", [](Session& t) { return Form_QueryUnload(t.s, t.host); }},
  };
}

TEST(UnsavedChanges, CancelKeepsTheSkinNoDropsItYesSavesItFirst) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    struct Answer {
      Choice choice;
      bool chooses_a_file;  // for Yes: the save dialog's answer
      bool goes_on;
      bool saved;
    } answers[] = {{Choice::Cancel, false, false, false},
                   {Choice::No, false, true, false},
                   {Choice::Yes, true, true, true},
                   {Choice::Yes, false, false, false}};
    for (const Answer& a : answers) {
      SCOPED_TRACE(static_cast<int>(a.choice) * 10 + a.chooses_a_file);
      Session t;
      t.Paint();
      const std::vector<std::int16_t> painted = t.s.SkinIndex;
      t.Clear();
      t.host.ChoiceAnswers = {a.choice};
      const std::string saved_to = (t.dir / "saved").string();
      if (a.choice == Choice::Yes) t.host.FileAnswers.push_back(a.chooses_a_file ? std::optional(saved_to) : std::nullopt);
      const bool went_on = c.run(t);
      ASSERT_FALSE(t.host.Questions.empty());
      EXPECT_EQ(t.host.Questions.front(), "Save changes to grunt.pcx?");
      EXPECT_EQ(went_on, a.goes_on);
      EXPECT_EQ(fs::exists(t.dir / "saved.PCX"), a.saved);
      if (a.saved) {
        // The file holds the painted pixel.
        Bytes file = ReadBytes(t.dir / "saved.PCX");
        EXPECT_EQ(file.size(), 128u + 20u * 12u + 769u + static_cast<std::size_t>(std::count_if(
                                                               painted.begin(), painted.begin() + 20 * 12,
                                                               [](std::int16_t v) { return v >= 192; })));
      }
      if (!a.goes_on) {
        EXPECT_EQ(t.s.SkinIndex, painted) << "the skin and its changes stay";
        EXPECT_TRUE(Has_Unsaved_Changes(t.s));
        EXPECT_FALSE(t.host.Ended);
      }
    }
  }
}

TEST(UnsavedChanges, WithNothingChangedNothingIsAskedAndExitAsksItsQuestion) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    Session t;
    t.Clear();
    t.host.YesNoAnswers = {true};  // "Exit Tessaly?" (or the palette question): Yes
    EXPECT_TRUE(c.run(t));
    for (const std::string& q : t.host.Questions) EXPECT_EQ(q.rfind("Save changes", 0), std::string::npos) << q;
    if (std::string(c.name) == "exit" || std::string(c.name) == "close the window") {
      EXPECT_EQ(t.host.Questions, std::vector<std::string>{"Exit Tessaly?"});
    }
  }
  // A save makes the skin saved: the next open asks nothing.
  Session t;
  t.Paint();
  t.host.FileAnswers = {(t.dir / "kept").string()};
  ex_Click(t.s, t.host);
  EXPECT_FALSE(Has_Unsaved_Changes(t.s));
  t.Clear();
  t.host.FileAnswers = {(t.dir / "other.pcx").string()};
  pcxIm_Click(t.s, t.host);
  EXPECT_EQ(t.host.Questions, std::vector<std::string>{"Import Palette From Skin?"});
}

TEST(UnsavedChanges, TheTitleNamesTheFileAndMarksUnsavedChanges) {
  testing::StartedEditor fresh;
  EXPECT_EQ(Window_Title(fresh), kWindowTitle) << "before any skin";
  Session t;
  const std::string program = std::string(" - ") + kWindowTitle;
  EXPECT_EQ(Window_Title(t.s), "grunt.pcx" + program);
  t.Paint();
  EXPECT_EQ(Window_Title(t.s), "grunt.pcx*" + program);
  t.host.FileAnswers = {(t.dir / "copy").string()};
  ex_Click(t.s, t.host);
  EXPECT_EQ(Window_Title(t.s), "copy.PCX" + program) << "the skin is now the file it was saved to";
  t.host.ChoiceAnswers = {Choice::No};
  t.host.FileAnswers = {(t.dir / "m.md2").string()};
  NewSkin_Click(t.s, t.host);
  EXPECT_EQ(Window_Title(t.s), "Untitled" + program);
  EXPECT_EQ(SaveChangesQuestion(t.s), "Save changes to Untitled?");
}

}  // namespace
}  // namespace tessaly
