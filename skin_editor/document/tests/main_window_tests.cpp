/*
 * Checks that a No to the exit question leaves the host running and that the question is asked
 * exactly once.
 */
#include <gtest/gtest.h>

#include "document/main_window.h"
#include "document/tests/fake_host.h"

namespace tessaly {
namespace {

TEST(MainWindow, ExitQuestionNoKeepsTheProgram) {
  EditorState state;
  testing::ScriptedHost host;
  host.YesNoAnswers = {false};
  Exit_Click(state, host);
  EXPECT_FALSE(host.Ended);
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions[0], "Exit Tessaly?");
}

}  // namespace
}  // namespace tessaly
