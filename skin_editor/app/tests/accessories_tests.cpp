// The accessory commands: the attributes text, the print form's lines (built afresh for every
// print), what a failed print says, and the about and help boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/accessories.h"
#include "app/commands.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

// GoogleTest builds this anew for each test, so no skin, message or print carries over from one
// test to the next. Load sets the file name by hand; the path need not exist, because the tests
// use it as text.
struct Accessories : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void Load(int w, int h, const std::string& name) {
    // The value is the column modulo 16, so column 17 gets 1 again.
    testing::PutSkin(s, w, h, [](int x, int) { return x % 16; });
    s.SkinFileName = name;
  }
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" is found
  // twice in "aaa". An empty part would give the length plus one.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Accessories, AttributesNameTheSkinThenRefreshTheImage) {
  struct Case {
    const char* what;
    int w, h;
    std::string name, text;
  };
  const Case cases[] = {
      {"before any load", 0, 0, "", "Image Attributes: \n\n\nSkin Width:  0\nSkin Height:  0"},
      {"a loaded skin", 256, 132, "/skins/male.pcx",
       "Image Attributes: \n/skins/male.pcx\n\nSkin Width:  256\nSkin Height:  132"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own editor and host, so the message list holds the text of this case
    // alone; the fixture's members are not used here.
    testing::StartedEditor fresh;
    testing::ScriptedHost h;
    // A width of 0 stands for "no skin": nothing is put in, and the expected text has an empty
    // name line and zero for both sizes.
    if (c.w > 0) {
      testing::PutSkin(fresh, c.w, c.h, [](int, int) { return 0; });
      fresh.SkinFileName = c.name;
    }
    ia_Click(fresh, h);
    EXPECT_EQ(h.Messages, std::vector<std::string>{c.text});
    // Lower bounds, so that an extra repaint or event pump does not break the test.
    EXPECT_GE(h.Repaints, 1);
    EXPECT_GE(h.EventPumps, 1);
  }
}

TEST_F(Accessories, NumbersTakeOneLeadingSpaceUnlessNegative) {
  EXPECT_EQ(NumberText(256), " 256");
  // Zero counts as not negative and gets the space too.
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-5), "-5");
  // Month comes before day, and both are padded to two digits: month 3 and day 9 give "03-09".
  EXPECT_EQ(FooterDate({2027, 3, 9}), "03-09-2027");
}

TEST_F(Accessories, PrintingTwiceGivesTheSameLinesWithTheSkin) {
  Load(256, 128, "/skins/male.pcx");
  host.Date = {2026, 1, 5};
  p_Click(s, host);
  p_Click(s, host);
  ASSERT_EQ(host.Printed.size(), 2u);
  for (const PrintFormContent& form : host.Printed) {
    EXPECT_EQ(form.FooterLine, "/skins/male.pcx Printed By Tessaly on 01-05-2026");
    // A footer that was extended instead of built afresh would hold the phrase twice on the second
    // print.
    EXPECT_EQ(Count(form.FooterLine, kPrintedBy), 1u);
    EXPECT_EQ(form.DimensionsLine, "Skin Dimensions = Width:  256 Height:  128");
    // Compares addresses: the form must refer to the editor's own picture, not to a copy of it.
    EXPECT_EQ(form.Skin, &s.picture1);
  }
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(Accessories, APrintThatFailsSaysSoWithTheReason) {
  Load(16, 8, "a.pcx");
  // The scripted reason has to appear after the fixed sentence, in the same single message.
  host.PrintError = "No printer is available.";
  p_Click(s, host);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"The skin was not printed. No printer is available."});
  // The window's default answer, for a host that cannot print at all.
  struct NoPrinter : testing::ScriptedHost {
    // Names Host explicitly to reach the base class's answer instead of the one scripted for the
    // tests.
    std::optional<std::string> PrintForm(const PrintFormContent& form) override { return Host::PrintForm(form); }
  } bare;
  p_Click(s, bare);
  ASSERT_EQ(bare.Messages.size(), 1u);
  // rfind starting at position 0 can match only at the very start, so this checks the prefix and
  // leaves the wording of the reason open.
  EXPECT_EQ(bare.Messages[0].rfind(kNotPrintedMessage, 0), 0u);
}

TEST_F(Accessories, PreviewShowsTheFilledFormAndSetupOpensTheDialog) {
  Load(16, 8, "b.pcx");
  pP_Click(s, host);
  pP_Click(s, host);
  ASSERT_EQ(host.Previews.size(), 2u);
  // No date is set in this test, so the footer carries the scripted host's default. The second
  // preview is the one checked, since leftovers from the first would show there.
  EXPECT_EQ(host.Previews[1].FooterLine, "b.pcx Printed By Tessaly on 12-22-2026");
  EXPECT_EQ(host.Previews[1].DimensionsLine, "Skin Dimensions = Width:  16 Height:  8");
  psss_Click(s, host);
  EXPECT_EQ(host.PrinterSetups, 1);
  EXPECT_TRUE(host.Messages.empty());
  // A preview must not send anything to the printer.
  EXPECT_TRUE(host.Printed.empty());
}

TEST_F(Accessories, AboutAndHelpBoxes) {
  About_Click(s, host);
  H_Click(s, host);
  ASSERT_EQ(host.Messages.size(), 2u);
  EXPECT_NE(host.Messages[0].find("build 034"), std::string::npos);
  EXPECT_NE(host.Messages[0].find("Beta"), std::string::npos);
  EXPECT_EQ(host.Messages[1],
            "Not Yet. Feel free to write some helpful documentation and send it to me. Entries must be in MS Word "
            "format. You will get FULL credit for any portion I use.");
}

TEST_F(Accessories, EveryItemHasItsRowInTheCommandTable) {
  // The item name is added to the failure text because all six checks share this one line.
  for (const char* item : {"ia", "p", "pP", "psss", "About", "H"}) EXPECT_NE(FindCommand(item), nullptr) << item;
}

}  // namespace
}  // namespace tessaly
