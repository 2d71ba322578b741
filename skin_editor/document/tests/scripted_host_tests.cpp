// The scripted host records controls by what they are; a designer name must name a control of the
// record's kind, so a misspelt key fails the test instead of reading a default.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "testing/scripted_host.h"

namespace tessaly {
namespace {

TEST(ScriptedHost, RecordsByControlAndRefusesUnknownDesignerNames) {
  testing::ScriptedHost h;
  h.SetPanelVisible(Panel::TextPanel, true);
  h.SetControlText(Field::PointerX, "12");
  h.SetMenuChecked(MenuMark::WireFrame, true);
  EXPECT_TRUE(h.PanelVisible[Panel::TextPanel]);
  EXPECT_TRUE(h.PanelVisible["SSPanel5"]) << "the designer name reaches the same record";
  EXPECT_EQ(h.ControlText.at("Text5"), "12");
  EXPECT_TRUE(h.MenuChecked.at(MenuMark::WireFrame));
  const struct {
    const char* what;
    std::function<void()> read;
  } misspelt[] = {
      {"a misspelt panel", [&] { (void)h.PanelVisible["SSPanl5"]; }},
      {"a field's name used for a panel", [&] { (void)h.PanelVisible["Text5"]; }},
      {"a panel's name used for a field", [&] { (void)h.ControlText["SSPanel5"]; }},
      {"an unknown menu item", [&] { (void)h.MenuChecked.count("wireframe"); }},
      {"an unknown picture", [&] { (void)h.ControlColor["Picture99"]; }},
  };
  for (const auto& m : misspelt) EXPECT_THROW(m.read(), std::invalid_argument) << m.what;
  EXPECT_EQ(h.PanelVisible.size(), 1u) << "no record was made for a refused name";
}

}  // namespace
}  // namespace tessaly
