#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "document/tests/fake_host.h"

namespace tessaly {
namespace {

TEST(CanvasEvents, PressBeforeALoadSaysImageNotLoaded) {
  EditorState state;
  testing::ScriptedHost host;
  state.CurrentTool = ToolMode::Zoom;
  Picture7_MouseDown(state, host, kLeftButton, 0, 5, 5);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0], "Image not loaded.");
  EXPECT_EQ(state.ZoomFactor, 1);
}

}  // namespace
}  // namespace tessaly
