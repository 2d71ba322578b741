// The effect commands: the area effects they choose, "&Blur Brush", the filter bar's and the tint
// panel's toggles, and the tint slider.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "effects/effect_commands.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

// A failed ASSERT_NE returns from this helper only, so an unknown item name is reported here and
// the calling test still goes on to its own checks.
void RunItem(EditorState& s, Host& h, std::string_view item) {
  const CommandRow* row = FindCommand(item);
  ASSERT_NE(row, nullptr) << item;
  row->Run(s, h);
}

// Each item gets a new editor and host, so whatever the host has recorded afterwards came from
// that one command. The command only arms the effect: the tool becomes Box and AreaAction is set,
// while the pixels stay as they were.
TEST(EffectCommands, AreaCommandsChooseTheRectangleAndTheEffectAndNothingElse) {
  struct Case {
    const char* item;
    const char* action;
  };
  // Only the first element names Case. That fixes the list's element type, and the plain braces
  // after it convert to it.
  for (const Case& c : {Case{"Blur", "BlurA"},
                        {"blPop", "BlurA"},
                        {"SSCommand41", "BlurA"},
                        {"Sharpen", "Sharp"},
                        {"shPop", "Sharp"},
                        {"SSCommand40", "Sharp"},
                        {"Emboss", "Emboss"},
                        {"emPop", "Emboss"},
                        {"SSCommand38", "Emboss"},
                        {"Tint", "Tint"},
                        {"tiPop", "Tint"},
                        {"SSCommand36", "Tint"},
                        {"Diffuse", "Diffuse"},
                        {"difPop", "Diffuse"},
                        {"SSCommand43", "Diffuse"},
                        {"SSCommand37", "Light"}}) {
    testing::StartedEditor s;
    testing::ScriptedHost h;
    GreyPalette(s);
    // The sixteen pixels hold sixteen different indices, 0 to 15 (x 3, y 2 gives 11), so a filter
    // run too early would have differences to work on; a skin of one colour could hide it.
    testing::PutSkin(s, 4, 4, [](int x, int y) { return x + 4 * y; });
    // Starting from another tool makes the Box check below prove a change.
    s.CurrentTool = ToolMode::Draw;
    const std::vector<std::int16_t> before = s.SkinIndex;
    RunItem(s, h, c.item);
    EXPECT_EQ(s.CurrentTool, ToolMode::Box) << c.item;
    EXPECT_EQ(AreaEffectName(s.AreaAction), c.action) << c.item;
    EXPECT_TRUE(h.ControlText.empty()) << c.item << ": the caption stays";
    EXPECT_TRUE(h.PanelVisible.empty()) << c.item << ": the brush options stay";
    EXPECT_EQ(s.SkinIndex, before) << c.item;
  }
}

TEST(EffectCommands, BlurBrushChoosesTheBrushWithItsCaption) {
  for (const char* item : {"BlurBrush", "bPop"}) {
    testing::StartedEditor s;
    testing::ScriptedHost h;
    // Set beforehand so that the last check can show the blur brush leaves the chosen area effect
    // alone.
    s.AreaAction = AreaEffect::Tint;
    RunItem(s, h, item);
    EXPECT_EQ(s.CurrentTool, ToolMode::Blur) << item;
    EXPECT_EQ(h.ControlText[Field::ToolCaption], "Blurring Brush Tool") << item;
    EXPECT_EQ(s.AreaAction, AreaEffect::Tint) << item;
  }
}

TEST(EffectCommands, FilterBarAndTintPanelOpenAndClose) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  ASSERT_TRUE(s.IsChecked(MenuMark::FilterBar));
  // The button has to clear the mark as well as hide the panel. With the mark left set, a toggle
  // that goes by it would spend the next "fil" on hiding a bar already hidden.
  RunItem(s, h, "SSCommand42");
  EXPECT_FALSE(h.PanelVisible[Panel::FilterBar]);
  EXPECT_FALSE(h.MenuChecked[MenuMark::FilterBar]);
  // Closed with its own button, the bar comes back with the first "&Filter Bar".
  RunItem(s, h, "fil");
  EXPECT_TRUE(h.PanelVisible[Panel::FilterBar]);
  EXPECT_TRUE(h.MenuChecked[MenuMark::FilterBar]);
  RunItem(s, h, "fil");
  EXPECT_FALSE(h.PanelVisible[Panel::FilterBar]);

  // Unlike "fil", "tValue" is no toggle: a second run leaves the panel open, and SSCommand39
  // closes it.
  RunItem(s, h, "tValue");
  EXPECT_TRUE(h.PanelVisible[Panel::TintPanel]);
  RunItem(s, h, "tValue");
  EXPECT_TRUE(h.PanelVisible[Panel::TintPanel]);
  RunItem(s, h, "SSCommand39");
  EXPECT_FALSE(h.PanelVisible[Panel::TintPanel]);
}

// Within range the tint is 6 minus the position, so position 2 gives 4. Position 0 counts as 1 and
// gives 5; position 9 counts as 5 and gives 1. Neighbouring rows expect different tints, so a
// value left over from the row before would fail.
TEST(EffectCommands, TheSliderSetsTheTintValueAndRedrawsThePreview) {
  struct Case {
    int position, tint;
    const char* preview;
  };
  testing::StartedEditor s;
  testing::ScriptedHost h;
  // Positions outside 1..5 (a slider never sends them) count as the nearest end.
  for (const Case& c : {Case{1, 5, "Picture8"},
                        {2, 4, "Picture10"},
                        {3, 3, "Picture11"},
                        {4, 2, "Picture9"},
                        {5, 1, "Picture12"},
                        {0, 5, "Picture8"},
                        {9, 1, "Picture12"}}) {
    // The host is shared by all the rows, and the check below wants exactly one refresh.
    h.Refreshed.clear();
    Slider1_Change(s, h, c.position);
    EXPECT_EQ(s.TintValue, c.tint) << c.position;
    EXPECT_EQ(TintStepAt(c.position).Preview, c.preview) << c.position;
    EXPECT_EQ(h.Refreshed, std::vector<std::string>{"Picture13"}) << c.position;
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(ArmedStatus, NamesTheArmedFilterAndTheProtectedColour) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  EXPECT_EQ(Armed_Status_Text(s), "");
  // Order matters: Lighten comes last and is still armed when the protected colour is added below.
  const std::pair<void (*)(EditorState&, Host&), const char*> filters[] = {
      {Blur_Click, "Filter: Blur"},     {Sharpen_Click, "Filter: Sharpen"}, {Emboss_Click, "Filter: Emboss"},
      {Tint_Click, "Filter: Tint"},     {Diffuse_Click, "Filter: Diffuse"}, {SSCommand37_Click, "Filter: Lighten"}};
  for (const auto& [choose, text] : filters) {
    choose(s, host);
    EXPECT_EQ(Armed_Status_Text(s), text);
  }
  s.MaskColor = MakeRgb(12, 34, 56);
  EXPECT_EQ(Armed_Status_Text(s), "Filter: Lighten  |  Protected: 12 34 56");
  // Only the tool changes here, not AreaAction, so the filter's part of the text must depend on
  // the current tool too. The separator goes with it.
  s.CurrentTool = ToolMode::Draw;  // another tool: no filter is armed
  EXPECT_EQ(Armed_Status_Text(s), "Protected: 12 34 56");
  s.MaskColor.reset();
  EXPECT_EQ(Armed_Status_Text(s), "");
}

}  // namespace
}  // namespace tessaly
