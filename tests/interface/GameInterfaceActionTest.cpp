// A press on an interface button hands its action to the controller through the panel's
// callback: the whole controller is built on the test's scene and program folder.
#include "game/ControllerFixture.h"

namespace paneltest {
namespace {

class TPanelActionTest : public TControllerTest {
 protected:
  void SetUp() override {
    TControllerTest::SetUp();
    std::string layout = StandardLayout();
    const std::string count = "CountInterfaceButtons=2";
    layout.replace(layout.find(count), count.size(), "CountInterfaceButtons=3");
    WriteFile("gui\\interface.ini",
              layout + "[INTERFACE_BUTTON3]\nPosX=700\nPosY=110\nWidth=100\nHeight=40\nAction=1\n");
    MakeGame().StartPlay();
  }

  void Click(TPoint p) {
    FGame->MouseMove(0, p.X, p.Y);
    FGame->MouseDown(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
    FGame->MouseUp(TMouseButton::mbLeft, 0, p.X, p.Y);
  }

};

TEST_F(TPanelActionTest, InterfaceButtonsHandTheirActionsToTheController) {
  TGameInterface& panel = FGame->Panel();
  ASSERT_NE(panel.InterfaceButton3(), nullptr);

  Click({750, 130});  // action 1: the about box
  EXPECT_EQ(FHost.Abouts, 1);
  EXPECT_TRUE(panel.InterfaceButton3()->FState);

  Click(RunButtonAt);  // action 2: the run starts with the panel's program
  EXPECT_TRUE(FGame->Running());
  EXPECT_TRUE(panel.RunButton()->FState);

  FGame->MouseDown(TMouseButton::mbLeft, ssLeft, Icon(4).X, Icon(4).Y);
  FGame->MouseMove(ssLeft, Main(0).X, Main(0).Y);
  FGame->MouseUp(TMouseButton::mbLeft, 0, Main(0).X, Main(0).Y);
  ASSERT_EQ(panel.MainArea()->Buttons(0)->FCommand, ctLight);

  Click(ResetButtonAt);  // action 4: the controller resets the panel
  EXPECT_FALSE(FGame->Running());
  EXPECT_FALSE(panel.RunButton()->FState);
  EXPECT_EQ(panel.MainArea()->Buttons(0)->FCommand, ctNone);
  EXPECT_TRUE(panel.InterfaceButton2()->FState);
  EXPECT_TRUE(FHost.Captions.empty());
}

}  // namespace
}  // namespace paneltest
