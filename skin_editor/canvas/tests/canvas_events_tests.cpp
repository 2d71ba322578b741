#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "canvas/canvas.h"
#include "canvas/tools/zoom_tool.h"
#include "canvas/view.h"
#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

struct Canvas : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  std::vector<std::string> calls;  // what the plugged-in test tool saw

  void Load(int w, int h) {
    testing::GreyPalette(s);
    testing::PutSkin(s, w, h, [](int x, int y) { return (x + y) % 256; });
    frmCenter(s, host);
  }
  // A tool that records its calls, for the dispatch tests.
  void PlugRecorder(ToolMode mode) {
    auto rec = [this](const char* what) {
      return [this, what](EditorState& st, Host&, const CanvasEvent& ev) {
        calls.push_back(std::string(what) + " " + std::to_string(ev.Button) + " " +
                        std::to_string(SkinColumn(st, ev.X)) + "," + std::to_string(SkinRow(st, ev.Y)));
      };
    };
    s.Tools.Register(mode, {rec("press"), rec("move"), rec("release")});
  }
};

TEST_F(Canvas, PressBeforeALoadSaysImageNotLoadedAndChangesNothing) {
  testing::StartedEditor fresh;
  testing::ScriptedHost h;
  fresh.CurrentTool = ToolMode::Zoom;
  Picture7_MouseDown(fresh, h, kLeftButton, 0, 5, 5);
  EXPECT_EQ(h.Messages, std::vector<std::string>{"Image not loaded."});
  EXPECT_EQ(fresh.ZoomFactor, 1);
  EXPECT_EQ(fresh.History.StepsBegun(), 0u);
}

TEST_F(Canvas, MappingFollowsTheZoomRoundingDown) {
  Load(296, 256);
  Picture7_MouseDown(s, host, kLeftButton, 0, 100, 100);  // zoom tool: zoom in once
  EXPECT_EQ(s.ZoomX, 2);
  EXPECT_EQ(s.ZoomY, 2);
  EXPECT_EQ(SkinColumn(s, 9.5), 4);
  EXPECT_EQ(SkinRow(s, 3), 1);
  EXPECT_EQ(SkinColumn(s, -0.5), -1);  // towards minus infinity
}

TEST_F(Canvas, ZoomToolDoublesAndHalvesAndRecentres) {
  Load(296, 182);
  host.Window = {20000, 15000};
  const double w = s.Picture7.OuterWidth(), h = s.Picture7.OuterHeight();
  Picture7_MouseDown(s, host, kLeftButton, 0, 50, 50);
  EXPECT_EQ(s.ZoomFactor, 2);
  EXPECT_EQ(s.Picture7.OuterWidth(), 2 * w);
  EXPECT_EQ(s.Picture7.OuterHeight(), 2 * h);
  EXPECT_EQ(s.Picture7.Width(), 592);
  EXPECT_DOUBLE_EQ(s.Picture7.Left, 10000 - w);
  EXPECT_DOUBLE_EQ(s.Picture7.Top, 7500 - h);
  Picture7_MouseDown(s, host, kRightButton, 0, 50, 50);
  Picture7_MouseDown(s, host, kRightButton, 0, 50, 50);
  EXPECT_EQ(s.ZoomFactor, 0.5);
  EXPECT_EQ(s.Picture7.Width(), 148);
  EXPECT_EQ(s.ZoomX, 0.5);
  EXPECT_EQ(host.Popups, 0);  // a right press with the zoom tool zooms out
  // The canvas shows the skin at the new zoom.
  EXPECT_EQ(s.Picture7.Point(20, 10), s.picture1.Pixel(40, 20));
}

// ZoomX and ZoomY follow the canvas's real inner size: halving an odd size leaves a fraction of a
// pixel off, and zooming back in restores the size exactly (the outer size is kept in twips).
TEST_F(Canvas, ZoomFollowsTheRealInnerSizeOfOddSkins) {
  Load(75, 47);
  Picture7_MouseDown(s, host, kRightButton, 0, 10, 10);
  EXPECT_EQ(s.Picture7.Width(), 37);
  EXPECT_EQ(s.Picture7.Height(), 23);
  EXPECT_DOUBLE_EQ(s.ZoomX, 37.0 / 75);
  EXPECT_DOUBLE_EQ(s.ZoomY, 23.0 / 47);
  EXPECT_EQ(s.ZoomFactor, 0.5);
  EXPECT_EQ(SkinColumn(s, 36.9), 74);  // the last canvas column still maps into the skin
  Picture7_MouseDown(s, host, kLeftButton, 0, 5, 5);
  EXPECT_EQ(s.Picture7.Width(), 75);
  EXPECT_EQ(s.Picture7.Height(), 47);
  EXPECT_EQ(s.ZoomX, 1);
  EXPECT_EQ(s.ZoomY, 1);
}

TEST_F(Canvas, ZoomStopsWhereTheCanvasWouldNoLongerBeRepresentable) {
  Load(1024, 512);
  for (int i = 0; i < 6; ++i) Picture7_MouseDown(s, host, kLeftButton, 0, 10, 10);
  EXPECT_EQ(s.ZoomFactor, 64);
  EXPECT_EQ(s.Picture7.Width(), kMaxCanvasSide);
  EXPECT_EQ(host.Beeps, 0);
  Picture7_MouseDown(s, host, kLeftButton, 0, 10, 10);  // would be 131072 pixels wide
  EXPECT_EQ(s.ZoomFactor, 64);
  EXPECT_EQ(s.Picture7.Width(), kMaxCanvasSide);
  EXPECT_EQ(s.ZoomX, 64);
  EXPECT_EQ(host.Beeps, 1);

  // A skin smaller than a pressable canvas is not zoomed out at all.
  Canvas::Load(4, 2);
  for (int i = 0; i < 4; ++i) Zoom_Step(s, host, false);
  EXPECT_EQ(s.Picture7.Height(), 2);
  EXPECT_EQ(s.ZoomY, 1);
  EXPECT_EQ(host.Beeps, 5);
}

// Zooming out stops while the canvas can still take a press in its middle, so the zoom tool can
// always zoom back in: right presses in the middle of the canvas, as a user makes them, until they
// beep, then one left press there.
TEST_F(Canvas, ZoomingOutLeavesACanvasThatTheZoomToolCanZoomBackIn) {
  struct Case {
    int w, h;
    int smallest_w, smallest_h;  // the canvas where zooming out stops
  } cases[] = {{296, 182, 37, 22}, {1024, 1024, 16, 16}, {16, 40, 16, 40}, {33, 1000, 16, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    testing::StartedEditor st;
    testing::ScriptedHost h;
    testing::GreyPalette(st);
    testing::PutSkin(st, c.w, c.h, [](int x, int y) { return (x ^ y) % 256; });
    frmCenter(st, h);
    auto middle_press = [&](int button) {
      Picture7_MouseDown(st, h, button, 0, st.Picture7.Width() / 2.0, st.Picture7.Height() / 2.0);
    };
    for (int i = 0; i < 12; ++i) middle_press(kRightButton);
    EXPECT_EQ(st.Picture7.Width(), c.smallest_w);
    EXPECT_EQ(st.Picture7.Height(), c.smallest_h);
    EXPECT_GT(h.Beeps, 0);
    const double smallest = st.ZoomFactor;
    middle_press(kLeftButton);
    EXPECT_EQ(st.ZoomFactor, 2 * smallest);
    EXPECT_GE(st.Picture7.Width(), 2 * c.smallest_w);
  }
}

TEST_F(Canvas, RightPressOpensThePopupUnlessZoomingAndShiftRightPicksTheColour) {
  Load(32, 32);
  int picks = 0;
  s.Tools.PickColour = [&](EditorState&, Host&, const CanvasEvent&) { ++picks; };
  PlugRecorder(ToolMode::Draw);
  s.CurrentTool = ToolMode::Draw;
  Picture7_MouseDown(s, host, kRightButton, 0, 10, 10);
  EXPECT_EQ(host.Popups, 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s.History.StepsBegun(), 0u);
  Picture7_MouseDown(s, host, kRightButton, kShiftKey, 10, 10);
  s.CurrentTool = ToolMode::Zoom;
  Picture7_MouseDown(s, host, kRightButton, kShiftKey, 10, 10);
  Picture7_MouseMove(s, host, kRightButton, kShiftKey, 11, 10);
  EXPECT_EQ(picks, 3);
  EXPECT_EQ(s.ZoomFactor, 1);
  EXPECT_EQ(s.History.StepsBegun(), 0u);  // a colour pick takes no snapshot
}

// "Shift" means Shift alone: with another key held as well, a left press reaches the tool and a
// right press opens the pop-up menu instead of panning or picking.
TEST_F(Canvas, ShiftCountsOnlyWhenItIsTheOnlyKeyHeld) {
  Load(32, 32);
  int picks = 0;
  s.Tools.PickColour = [&](EditorState&, Host&, const CanvasEvent&) { ++picks; };
  PlugRecorder(ToolMode::Draw);
  s.CurrentTool = ToolMode::Draw;
  struct Case {
    int button, shift;
    bool tool, pan, pick, popup;
  } cases[] = {
      {kLeftButton, kShiftKey, false, true, false, false},
      {kLeftButton, kShiftKey | kCtrlKey, true, false, false, false},
      {kLeftButton, kShiftKey | kAltKey, true, false, false, false},
      {kRightButton, kShiftKey, false, false, true, false},
      {kRightButton, kShiftKey | kCtrlKey, false, false, false, true},
  };
  for (const Case& c : cases) {
    calls.clear();
    picks = 0;
    host.Popups = 0;
    s.PanStartX = s.PanStartY = -100;
    Picture7_MouseDown(s, host, c.button, c.shift, 12, 13);
    EXPECT_EQ(!calls.empty(), c.tool) << c.button << "/" << c.shift;
    EXPECT_EQ(s.PanStartX == 12 && s.PanStartY == 13, c.pan) << c.button << "/" << c.shift;
    EXPECT_EQ(picks == 1, c.pick) << c.button << "/" << c.shift;
    EXPECT_EQ(host.Popups == 1, c.popup) << c.button << "/" << c.shift;
  }
  // The same for moves: Shift with Ctrl and the left button paints instead of panning.
  const double left = s.Picture7.Left;
  Picture7_MouseMove(s, host, kLeftButton, kShiftKey | kCtrlKey, 20, 20);
  EXPECT_EQ(s.Picture7.Left, left);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "move 1 20,20");
}

TEST_F(Canvas, ShiftDragPansByThePointersDisplacementAndPaintsNothing) {
  Load(64, 64);
  PlugRecorder(ToolMode::Draw);
  s.CurrentTool = ToolMode::Draw;
  const double left = s.Picture7.Left, top = s.Picture7.Top;
  Picture7_MouseDown(s, host, kLeftButton, kShiftKey, 20, 20);
  Picture7_MouseMove(s, host, kLeftButton, kShiftKey, 20, 20);  // no displacement: nothing
  EXPECT_EQ(s.Picture7.Left, left);
  Picture7_MouseMove(s, host, kLeftButton, kShiftKey, 30, 24);
  EXPECT_EQ(s.Picture7.Left, left + 150);
  EXPECT_EQ(s.Picture7.Top, top + 60);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s.History.StepsBegun(), 0u);
  EXPECT_EQ(s.ZoomFactor, 1);
}

TEST_F(Canvas, ZoomToolCommandsChooseTheToolAndItsCaption) {
  struct Case {
    const char* control;
    void (*command)(EditorState&, Host&);
    bool hides_brush_options;
  } cases[] = {{"mZoom", &mZoom_Click, false}, {"zPop", &zPop_Click, false}, {"SSCommand19", &SSCommand19_Click, true}};
  for (const Case& c : cases) {
    testing::StartedEditor st;
    testing::ScriptedHost h;
    st.CurrentTool = ToolMode::Draw;
    c.command(st, h);
    EXPECT_EQ(st.CurrentTool, ToolMode::Zoom) << c.control;
    EXPECT_EQ(h.ControlText[Field::ToolCaption], "Zoom") << c.control;
    EXPECT_EQ(h.PanelVisible.count(Panel::BrushOptions) == 1 && !h.PanelVisible[Panel::BrushOptions], c.hides_brush_options) << c.control;
  }
}

TEST_F(Canvas, PanButtonsMoveByTheStep) {
  Load(64, 64);
  const double left = s.Picture7.Left, top = s.Picture7.Top;
  SSCommand22_Click(s, host);  // "Pan Alot"
  EXPECT_EQ(host.ControlText[Field::ToolCaption], "Zoom - Pan 5000");
  SSCommand23_Click(s, host);  // "Left"
  EXPECT_EQ(s.Picture7.Left, left + 5000);
  Pan_Some(s, host);
  EXPECT_EQ(host.ControlText[Field::ToolCaption], "Zoom - Pan 500");
  Pan_Right(s, host);
  Pan_Right(s, host);
  EXPECT_EQ(s.Picture7.Left, left + 4000);
  Pan_Up(s, host);
  EXPECT_EQ(s.Picture7.Top, top + 500);
  Pan_Down(s, host);
  EXPECT_EQ(s.Picture7.Top, top);
  EXPECT_FALSE(host.PanelVisible[Panel::BrushOptions]);
}

TEST_F(Canvas, MovingWithoutAButtonOnlyUpdatesTheReadOut) {
  Load(64, 64);
  PlugRecorder(ToolMode::Draw);
  s.CurrentTool = ToolMode::Draw;
  Zoom_Step(s, host, true);
  const auto indices = s.SkinIndex;
  Picture7_MouseMove(s, host, 0, 0, 21.5, 9);
  EXPECT_EQ(host.ControlText[Field::PointerX], "10");
  EXPECT_EQ(host.ControlText[Field::PointerY], "4");
  EXPECT_EQ(s.AreaX2, 10);
  EXPECT_EQ(s.AreaY2, 4);
  Picture7_MouseMove(s, host, kRightButton, 0, 22, 9);  // right button held: no tool either
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s.SkinIndex, indices);
  EXPECT_EQ(s.History.StepsBegun(), 0u);
}

TEST_F(Canvas, DispatchReachesTheCurrentToolOnPressLeftMoveAndRelease) {
  Load(64, 64);
  PlugRecorder(ToolMode::Air);
  s.CurrentTool = ToolMode::Air;
  s.CurrentRed = 40.4;  // painting colour: whole numbers, matched to the palette
  s.CurrentGreen = 40;
  s.CurrentBlue = 41.6;
  Picture7_MouseDown(s, host, kLeftButton, 0, 10, 12);
  EXPECT_EQ(s.PaintColor, MakeRgb(40, 40, 40));
  EXPECT_EQ(s.CurrentIndex, 40);
  Picture7_MouseMove(s, host, kLeftButton, 0, 11, 12);
  Picture7_MouseUp(s, host, kLeftButton, 0, 11, 12);
  EXPECT_EQ(calls, (std::vector<std::string>{"press 1 10,12", "move 1 11,12", "release 1 11,12"}));
  EXPECT_GT(s.History.StepsBegun(), 0u);
  // The dispatch does not look at the button again: a middle press acts as the left one.
  Picture7_MouseDown(s, host, kMiddleButton, kCtrlKey, 20, 20);
  EXPECT_EQ(calls.back(), "press 4 20,20");
}

TEST_F(Canvas, AToolWithoutCanvasHandlersDoesNothing) {
  Load(64, 64);
  for (ToolMode mode : {ToolMode::None, ToolMode::Text}) {
    s.CurrentTool = mode;
    const auto indices = s.SkinIndex;
    Picture7_MouseDown(s, host, kLeftButton, 0, 10, 10);
    Picture7_MouseMove(s, host, kLeftButton, 0, 11, 11);
    Picture7_MouseUp(s, host, kLeftButton, 0, 11, 11);
    EXPECT_EQ(s.SkinIndex, indices);
    EXPECT_EQ(s.ZoomFactor, 1);
    EXPECT_TRUE(s.Picture7.ShowsPicture());
  }
}

TEST_F(Canvas, EdgeGuardIgnoresPressesNearTheCanvasBorder) {
  Load(40, 30);
  PlugRecorder(ToolMode::Draw);
  s.CurrentTool = ToolMode::Draw;
  struct Case {
    double x, y;
    bool reaches_tool;
  } cases[] = {{2, 10, false},   {3, 10, true},  {37, 10, false}, {36.9, 10, true},
               {10, 2.9, false}, {10, 26, true}, {10, 27, false}};
  for (const Case& c : cases) {
    calls.clear();
    const std::uint64_t begun = s.History.StepsBegun();
    Picture7_MouseDown(s, host, kLeftButton, 0, c.x, c.y);
    EXPECT_EQ(!calls.empty(), c.reaches_tool) << c.x << "," << c.y;
    EXPECT_EQ(s.History.StepsBegun(), begun + 1) << "the step begins before the guard";
  }
}

// A tool that draws on the canvas overlay: the repaint at the end of the event wipes what it drew,
// unless the tool failed, which ends the event where it was.
TEST_F(Canvas, TheEventEndsWithARepaintUnlessTheToolFailed) {
  Load(32, 32);
  struct Case {
    bool fails;
    std::size_t figures_left;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    auto draw = [fails = c.fails](EditorState& st, Host&, const CanvasEvent&) {
      st.Picture7.Line(0, 0, 31, 31, 0xFFFFFF);
      if (fails) throw std::out_of_range("index");
    };
    s.Tools.Register(ToolMode::Draw, {draw, draw, nullptr});
    s.CurrentTool = ToolMode::Draw;
    Picture7_MouseDown(s, host, kLeftButton, 0, 10, 10);
    EXPECT_EQ(s.Picture7.OverlayFigures(), c.figures_left) << "press, fails " << c.fails;
    s.Picture7.Repaint();
    Picture7_MouseMove(s, host, kLeftButton, 0, 11, 10);
    EXPECT_EQ(s.Picture7.OverlayFigures(), c.figures_left) << "move, fails " << c.fails;
    s.Picture7.Repaint();
  }
}

TEST_F(Canvas, ReleaseMatchesThePaintingColourAndRunsEveryStepEvenAfterAFailure) {
  Load(32, 32);
  int frames = 0;
  s.Tools.DrawFrame = [&](EditorState&, Host&) { ++frames; };
  s.Tools.Register(ToolMode::Box, {nullptr, nullptr, [](EditorState&, Host&, const CanvasEvent&) {
                                     throw std::out_of_range("rectangle");
                                   }});
  s.CurrentTool = ToolMode::Box;
  s.WireVisible = Wire::Shown;
  s.CurrentRed = s.CurrentGreen = s.CurrentBlue = 77.5;  // 78 after rounding half to even
  Picture7_MouseUp(s, host, kLeftButton, 0, 5, 5);
  EXPECT_EQ(s.PaintColor, MakeRgb(78, 78, 78));
  EXPECT_EQ(s.CurrentIndex, 78);
  EXPECT_EQ(frames, 1);  // the failing rectangle step did not stop the wireframe step
}

TEST_F(Canvas, ReleaseRedrawsTheWireframeOnlyWhileItIsShown) {
  Load(32, 32);
  int frames = 0;
  s.Tools.DrawFrame = [&](EditorState&, Host&) { ++frames; };
  for (Wire visible : {Wire::NeverLoaded, Wire::Hidden, Wire::Shown}) {
    s.WireVisible = visible;
    Picture7_MouseUp(s, host, kLeftButton, 0, 5, 5);
  }
  EXPECT_EQ(frames, 1);
}

TEST_F(Canvas, ReleaseDrawsTheShownWireframeAtTheZoomOverThePicture) {
  Load(32, 32);
  Zoom_Step(s, host, true);
  Zoom_Step(s, host, true);  // zoom 4
  s.WireST = {{2, 2}, {20, 2}, {2, 20}};
  s.WireTris = {{0, 1, 2}};
  s.MdlNumTris = 1;
  s.WireLoaded = true;
  s.WireVisible = Wire::Shown;
  s.WireColor = 15;
  Picture7_MouseUp(s, host, kLeftButton, 0, 5, 5);
  EXPECT_EQ(s.Picture7.Point(8, 8), 15);                      // A at (2, 2) x 4
  EXPECT_EQ(s.Picture7.Point(50, 8), 15);                     // on A-B
  EXPECT_EQ(s.Picture7.Point(8, 60), 15);                     // on C-A
  EXPECT_EQ(s.Picture7.Point(9, 9), s.picture1.Pixel(2, 2));  // inside: the picture
  EXPECT_EQ(s.SkinIndex, [&] {
    testing::StartedEditor ref;
    testing::GreyPalette(ref);
    testing::PutSkin(ref, 32, 32, [](int x, int y) { return (x + y) % 256; });
    return ref.SkinIndex;
  }());  // the overlay is never part of the skin
}

// Ctrl + wheel zooms by the zoom tool's steps and bounds, keeping the skin point under the pointer
// in place; it changes no pixel and takes no undo snapshot.
TEST_F(Canvas, WheelZoomKeepsTheSkinPointUnderThePointer) {
  Load(296, 182);
  const std::vector<std::int16_t> index = s.SkinIndex;
  auto on_window = [&](double cx, double cy) {  // where canvas position (cx, cy) lies in the window
    return std::pair{s.Picture7.Left + kTwipsPerPixel * cx, s.Picture7.Top + kTwipsPerPixel * cy};
  };
  const std::pair<double, double> pointer = on_window(100, 50);  // skin point (100, 50)
  ASSERT_TRUE(Zoom_At_Pointer(s, host, true, 100, 50));
  EXPECT_EQ(s.ZoomFactor, 2);
  EXPECT_EQ(s.Picture7.Width(), 592);
  EXPECT_EQ(on_window(200, 100), pointer);
  const std::pair<double, double> between = on_window(200.5, 100);  // skin point (100.25, 50)
  ASSERT_TRUE(Zoom_At_Pointer(s, host, true, 200.5, 100));
  EXPECT_EQ(on_window(401, 200), between);
  // Out again, three times, at a point off the canvas: the same rule.
  for (int i = 0; i < 3; ++i) {
    const double x = -40, y = 1000;
    const std::pair<double, double> at = on_window(x, y);
    ASSERT_TRUE(Zoom_At_Pointer(s, host, false, x, y));
    EXPECT_EQ(on_window(x / 2, y / 2), at);
  }
  EXPECT_EQ(s.ZoomFactor, 0.5);
  // The zoom tool's bounds: out until the canvas would be too small to take a press.
  while (Zoom_At_Pointer(s, host, false, 10, 10)) {
  }
  EXPECT_EQ(s.Picture7.Width(), 37);
  EXPECT_EQ(host.Beeps, 1);
  EXPECT_EQ(s.SkinIndex, index);
  EXPECT_EQ(s.History.StepsBegun(), 0u);
  EXPECT_TRUE(s.Picture7.ShowsPicture());

  // Before any skin is loaded the wheel does not zoom.
  testing::StartedEditor fresh;
  EXPECT_FALSE(Zoom_At_Pointer(fresh, host, true, 10, 10));
  EXPECT_EQ(fresh.ZoomFactor, 1);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(Canvas, WheelZoomDrawsAShownWireframeAgainAtTheNewZoom) {
  Load(64, 64);
  int frames = 0;
  double zoom_seen = 0;
  s.Tools.DrawFrame = [&](EditorState& st, Host&) {
    ++frames;
    zoom_seen = st.ZoomFactor;
  };
  Zoom_At_Pointer(s, host, true, 5, 5);
  EXPECT_EQ(frames, 0);
  s.WireVisible = Wire::Shown;
  Zoom_At_Pointer(s, host, true, 5, 5);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(zoom_seen, 4);
}

TEST_F(Canvas, WheelPansByThePanStep) {
  Load(40, 40);
  const double left = s.Picture7.Left, top = s.Picture7.Top;
  Wheel_Pan(s, host, 0, -2);
  EXPECT_EQ(s.Picture7.Top, top - 1000);
  Pan_Alot(s, host);
  Wheel_Pan(s, host, 1, 0);
  EXPECT_EQ(s.Picture7.Left, left + 5000);
  EXPECT_EQ(s.ZoomFactor, 1);
}

TEST_F(Canvas, ActualPixelsTogglesThePanel) {
  ActualPixels_Click(s, host);
  EXPECT_TRUE(host.PanelVisible[Panel::ActualPixels]);
  EXPECT_TRUE(host.MenuChecked[MenuMark::ActualPixels]);
  ActualPixels_Click(s, host);
  EXPECT_FALSE(host.PanelVisible[Panel::ActualPixels]);
  EXPECT_FALSE(host.MenuChecked[MenuMark::ActualPixels]);
}

// "Refresh Image" brings back a canvas that was moved wholly out of the window, past any edge; a
// canvas still partly in view stays where the user put it.
TEST_F(Canvas, RefreshImageBringsACanvasWhollyOutOfViewBackToTheMiddle) {
  Load(40, 20);  // 600 x 300 twips in a 12000 x 9000 window
  struct Case {
    const char* where;
    double left, top;
    bool comes_back;
  } cases[] = {
      {"past the right edge", 12000, 100, true},
      {"past the bottom", 100, 9000, true},
      {"past the left edge", -600, 100, true},
      {"above the top", 100, -300, true},
      {"far away", -1e9, 1e9, true},
      {"one pixel still in view", -585, -285, false},
      {"partly past the right edge", 11900, 8900, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    s.Picture7.Left = c.left;
    s.Picture7.Top = c.top;
    ri_Click(s, host);
    EXPECT_EQ(s.Picture7.Left, c.comes_back ? 6000 - 300 : c.left);
    EXPECT_EQ(s.Picture7.Top, c.comes_back ? 4500 - 150 : c.top);
    EXPECT_TRUE(s.Picture7.ShowsPicture());
  }
}

TEST_F(Canvas, RefreshImageRepaintsFromPicture1AndPumpsEvents) {
  Load(16, 16);
  // The menu command and the window getting the focus do the same.
  for (auto refresh : {&ri_Click, &Form_GotFocus}) {
    s.picture1.PSet(3, 3, 0x00FF00);
    s.Picture7.Clear();
    s.Picture7.Line(0, 0, 15, 15, 0xFFFFFF);
    const int pumps = host.EventPumps;
    refresh(s, host);
    EXPECT_EQ(s.Picture7.Point(3, 3), 0x00FF00);
    EXPECT_EQ(s.Picture7.Point(5, 5), s.picture1.Pixel(5, 5));
    EXPECT_EQ(host.EventPumps, pumps + 1);
    s.picture1.PSet(3, 3, 0);
  }
}

}  // namespace
}  // namespace tessaly
