// Tab groups: the selection taken from the panels the scene shows, presses that move it with
// one "SE_Tap", selected-tab pictures standing in for their tabs, and the reset.
#include "sharedui_fixture.h"
#include "ui/gui_tab_controller.h"

using namespace al;

namespace {

const std::string kGroup = "U/Canvas/TabGroup";

// A group of three pairs without selected-tab pictures; `shown` tells which panels the scene
// shows.
std::string PlainGroup(const bool shown[3]) {
  std::string tabs, panels, pairs;
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i + 1), x = std::to_string(-300 + 300 * i);
    tabs += std::string(i ? "," : "") + R"({"name": "Tab)" + n +
            R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" + x +
            R"(, 500], "sizeDelta": [280, 120]}, {"type": "Image"}, {"type": "Button"}]})";
    panels += std::string(i ? "," : "") + R"({"name": "Panel)" + n + R"(", "active": )" +
              (shown[i] ? "true" : "false") +
              R"(, "components": [{"type": "RectTransform", "sizeDelta": [900, 700]}, {"type": "Image"}]})";
    pairs += std::string(i ? "," : "") + R"({"tab": {"ref": "./Tabs/Tab)" + n +
             R"("}, "contentBody": {"ref": "./Panels/Panel)" + n + R"("}})";
  }
  return R"({"name": "TabGroup", "components": [{"type": "RectTransform"}, {"type": "GUITabController", "tabContentsPairs": [)" +
         pairs + R"(]}], "children": [{"name": "Tabs", "children": [)" + tabs +
         R"(]}, {"name": "Panels", "children": [)" + panels + "]}]}";
}

}  // namespace

class Tabs : public test::SharedUiFixture {
 protected:
  GUITabController* OpenSample() {
    Open(R"({"name": "TabGroup", "prefab": "shared_ui/TabGroup"})");
    return Comp<GUITabController>(kGroup);
  }
  bool Active(const std::string& rel) { return Obj(kGroup + "/" + rel)->activeSelf(); }
  // Panel shown, tab button shown, selected picture shown, tab pressable, for tab n (1-based).
  void ExpectSelected(int selected) {
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      std::string i = std::to_string(n);
      bool on = n == selected;
      EXPECT_EQ(Active("Panels/Panel" + i), on);
      EXPECT_EQ(Active("Tabs/Tab" + i), !on);
      EXPECT_EQ(Active("Tabs/Tab" + i + "Selected"), on);
      EXPECT_EQ(Comp<Button>(kGroup + "/Tabs/Tab" + i)->interactable, !on);
    }
  }
  int Taps() { return Count("audio.play U/Sound sound_manager/SE_Tap"); }
};

TEST_F(Tabs, TheShownPanelsTabStartsSelectedAndAPressMovesTheSelectionWithOneTap) {
  GUITabController* group = OpenSample();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->tabContentsPairs.size(), 3u);
  ExpectSelected(1);
  EXPECT_EQ(Taps(), 0);

  Press(kGroup + "/Tabs/Tab2");
  EXPECT_EQ(Taps(), 1);
  ExpectSelected(2);

  Press(kGroup + "/Tabs/Tab2Selected");  // the picture of the selected tab takes no press
  EXPECT_EQ(Taps(), 1);
  ExpectSelected(2);

  Press(kGroup + "/Tabs/Tab3");
  Press(kGroup + "/Tabs/Tab1");
  EXPECT_EQ(Taps(), 3);
  ExpectSelected(1);
}

TEST_F(Tabs, ResetReturnsToTheFirstTabAndAPressAfterItStillTapsOnce) {
  GUITabController* group = OpenSample();
  Press(kGroup + "/Tabs/Tab3");
  ExpectSelected(3);
  group->ResetTapContents();
  ExpectSelected(1);
  group->ResetTapContents();
  Press(kGroup + "/Tabs/Tab2");
  EXPECT_EQ(Taps(), 2);
  ExpectSelected(2);
}

TEST_F(Tabs, WithoutPicturesOnlyPressabilityFollowsThePanelsTheSceneShows) {
  struct Case {
    const char* what;
    bool shown[3];
    bool pressable[3];
  } cases[] = {
      {"one panel shown", {false, true, false}, {true, false, true}},
      {"no panel shown", {false, false, false}, {true, true, true}},
      {"two panels shown", {true, false, true}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Open(PlainGroup(c.shown));
    for (int n = 0; n < 3; ++n) {
      std::string i = std::to_string(n + 1);
      EXPECT_EQ(Comp<Button>(kGroup + "/Tabs/Tab" + i)->interactable, c.pressable[n]) << i;
      EXPECT_TRUE(Active("Tabs/Tab" + i));  // without a picture the tab button stays
    }
  }
  // The two shown panels stay selected until the first press.
  Press(kGroup + "/Tabs/Tab1");
  EXPECT_EQ(Taps(), 0);
  Press(kGroup + "/Tabs/Tab2");
  EXPECT_EQ(Taps(), 1);
  EXPECT_TRUE(Active("Panels/Panel2"));
  EXPECT_FALSE(Active("Panels/Panel1"));
  EXPECT_FALSE(Active("Panels/Panel3"));
  EXPECT_TRUE(Comp<Button>(kGroup + "/Tabs/Tab1")->interactable);
  EXPECT_FALSE(Comp<Button>(kGroup + "/Tabs/Tab2")->interactable);
  EXPECT_TRUE(Comp<Button>(kGroup + "/Tabs/Tab3")->interactable);
}
