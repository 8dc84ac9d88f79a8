// The snapping scroll list: where a release comes to rest, the arrows' steps and states,
// the reset to the first item, and the failures it reports.
#include <cmath>

#include "effects_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/select/scroll_rect_snap.h"

using namespace al;
using effects::UiObject;

namespace {

// A list of `items` items 600 wide under the parent "List", built like the app's prefab.
std::string ListObject(int items, bool arrows, bool selectIcons) {
  std::string children;
  for (int i = 0; i < items; ++i) {
    if (i) children += ",";
    children += UiObject("Item" + std::to_string(i), 300.0f + 600.0f * static_cast<float>(i), 0, 520, 520,
                         R"({"type": "Image"})");
  }
  auto arrow = [](const std::string& name, float x) {
    return UiObject(name, x, 0, 160, 160, R"({"type": "Image"}, {"type": "Button"})",
                    UiObject("On", 0, 0, 160, 160) + "," + UiObject("Off", 0, 0, 160, 160));
  };
  const std::string snap = std::string(R"({"type": "ScrollRect", "content": {"ref": "./Offset"}, "vertical": false, "inertia": false},
      {"type": "ScrollRectSnap", "arrowButtons": {"ref": "../ArrowButton"}, "isOpenArrowButtons": )") +
                           (arrows ? "true" : "false") + R"(, "isOpenSelectIcons": )" + (selectIcons ? "true" : "false") + "}";
  std::string offset = R"({"name": "Offset", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
      "pivot": [0, 0.5], "sizeDelta": [)" + std::to_string(600 * items) + R"(, 560]}])";
  if (!children.empty()) offset += R"(, "children": [)" + children + "]";
  offset += "}";
  return UiObject("List", 0, 0, 1000, 760, "",
                  UiObject("ScrollView", 0, 0, 600, 560, R"({"type": "Image"}, )" + snap, offset) + "," +
                      UiObject("ArrowButton", 0, 0, 1000, 200, "", arrow("Left", -420) + "," + arrow("Right", 420)) + "," +
                      UiObject("SelectBar", 0, -318, 560, 60));
}

}  // namespace

class SnapList : public effects::EffectsFixture {
 protected:
  // The app's prefab: three items, arrows and select bar in use.
  void OpenPrefab() { Open(R"({"name": "List", "prefab": "effects/SnapList"})"); }
  void Open(const std::string& list) {
    OpenCanvasScene(list);
    snap = Comp<ScrollRectSnap>("Canvas/List/ScrollView");
    scroll = Comp<ScrollRect>("Canvas/List/ScrollView");
    ASSERT_TRUE(snap && scroll);
  }
  float Pos() { return scroll->horizontalNormalizedPosition(); }
  Vec2 ScreenOf(const std::string& path) {
    Vec2 at;
    EXPECT_TRUE(Comp<RectTransform>(path)->screenCenter(at));
    return at;
  }
  // "left:C/P right:C/P": C whether the arrow is clickable (yes/no), P the picture shown
  // (On, Off, or both/none when the pair disagrees).
  std::string Arrows() {
    auto side = [this](const char* name) {
      GameObject* b = Obj(std::string("Canvas/List/ArrowButton/") + name);
      const bool on = b->FindChild("On")->activeSelf(), off = b->FindChild("Off")->activeSelf();
      std::string pic = on && !off ? "On" : (!on && off ? "Off" : (on ? "both" : "none"));
      return std::string(b->GetComponent<Button>()->interactable ? "yes/" : "no/") + pic;
    };
    return "left:" + side("Left") + " right:" + side("Right");
  }
  void Release() {
    PointerEventData d;
    snap->OnEndDrag(d);
  }
  // Runs frames until no snap runs (at most two seconds); returns how many.
  int UntilRested() {
    int n = 0;
    while (n < 120 && engine->scheduler().size() > 0) {
      frames(1);
      ++n;
    }
    return n;
  }

  ScrollRectSnap* snap = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(SnapList, PrefabWiresItsArrowsAndCountsItsItems) {
  OpenPrefab();
  EXPECT_EQ(snap->itemCount, 3);
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
  EXPECT_EQ(Arrows(), "left:no/Off right:yes/On");
  EXPECT_TRUE(Obj("Canvas/List/ArrowButton")->activeSelf());
  EXPECT_TRUE(Obj("Canvas/List/SelectBar")->activeSelf());
  ASSERT_NE(snap->GetSelectedTransform(), nullptr);
  EXPECT_EQ(snap->GetSelectedTransform()->name(), "Item0");
}

TEST_F(SnapList, UnusedArrowsAndSelectBarAreHidden) {
  Open(ListObject(3, false, false));
  EXPECT_FALSE(Obj("Canvas/List/ArrowButton")->activeSelf());
  EXPECT_FALSE(Obj("Canvas/List/SelectBar")->activeSelf());
  EXPECT_EQ(snap->itemCount, 3);
}

// Drags on an item, released where the content has moved by `pixels`: with three items
// (step 0.5) the list rests on the nearest item, halfway releases on the even one.
TEST_F(SnapList, ReleaseRestsOnTheNearestItemHalvesToEven) {
  struct Case {
    float pixels;    // content movement to the left
    float released;  // normalized position at the release
    int item;
  };
  const Case cases[] = {{300, 0.25f, 0}, {900, 0.75f, 2}, {360, 0.3f, 1}, {240, 0.2f, 0}, {1080, 0.9f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released);
    TearDown();
    SetUp();
    OpenPrefab();
    // On the cards; the drag goes to the scroll view behind them.
    const Vec2 from = Screen(c.pixels / 2, 200), to = Screen(-c.pixels / 2, 200);
    Push(PointerInput::Phase::Down, from);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
      Push(PointerInput::Phase::Move, from + (to - from) * (static_cast<float>(i) / 6));
      frames(1);
    }
    EXPECT_NEAR(Pos(), c.released, 1e-5);
    Push(PointerInput::Phase::Up, to);
    frames(1);
    EXPECT_EQ(snap->GetSelectedIndex(), c.item);
    const float duration = std::fabs(0.5f * static_cast<float>(c.item) - c.released) / 1.5f;
    const int n = UntilRested();
    EXPECT_NEAR(n, duration * 60, 1.5);
    EXPECT_NEAR(Pos(), 0.5f * static_cast<float>(c.item), 1e-5);
    EXPECT_EQ(snap->GetSelectedTransform()->name(), "Item" + std::to_string(c.item));
    frames(10);
    EXPECT_NEAR(Pos(), 0.5f * static_cast<float>(c.item), 1e-5);  // nothing drifts after the snap
  }
}

TEST_F(SnapList, SnapStartingOnAnItemSetsItAtOnceAndArrowsFollowAtTheFrameEnd) {
  OpenPrefab();
  scroll->setHorizontalNormalizedPosition(0.5f);
  Release();
  EXPECT_EQ(snap->GetSelectedIndex(), 1);
  EXPECT_FLOAT_EQ(Pos(), 0.5f);
  EXPECT_EQ(Arrows(), "left:no/Off right:yes/On");  // not yet
  frames(1);
  EXPECT_EQ(Arrows(), "left:yes/On right:yes/On");
  EXPECT_EQ(engine->scheduler().size(), 0u);
}

TEST_F(SnapList, DragBeginStopsRunningSnaps) {
  OpenPrefab();
  snap->speed = 0.1f;
  scroll->setHorizontalNormalizedPosition(0.3f);
  Release();
  frames(3);
  PointerEventData d;
  snap->OnBeginDrag(d);
  const float held = Pos();
  EXPECT_GT(held, 0.3f);
  EXPECT_LT(held, 0.5f);
  frames(10);
  EXPECT_FLOAT_EQ(Pos(), held);
}

TEST_F(SnapList, ArrowsStepOneItemAndAlwaysPlayTheButtonSound) {
  OpenPrefab();
  effects::SoundManagerProbe* sound = AddSoundProbe();
  const Vec2 right = ScreenOf("Canvas/List/ArrowButton/Right");

  Tap(right);
  EXPECT_EQ(snap->GetSelectedIndex(), 1);
  EXPECT_EQ(Arrows(), "left:yes/On right:yes/On");  // at the press, before the list moves
  UntilRested();
  EXPECT_NEAR(Pos(), 0.5f, 1e-5);

  Tap(right);
  UntilRested();
  EXPECT_EQ(snap->GetSelectedIndex(), 2);
  EXPECT_NEAR(Pos(), 1.0f, 1e-5);
  EXPECT_EQ(Arrows(), "left:yes/On right:no/Off");

  // At the last item the handler only plays the sound.
  snap->OnClickAllowRight();
  EXPECT_EQ(engine->scheduler().size(), 0u);
  frames(5);
  EXPECT_EQ(snap->GetSelectedIndex(), 2);
  EXPECT_NEAR(Pos(), 1.0f, 1e-5);

  Tap(ScreenOf("Canvas/List/ArrowButton/Left"));
  UntilRested();
  EXPECT_EQ(snap->GetSelectedIndex(), 1);
  EXPECT_NEAR(Pos(), 0.5f, 1e-5);
  snap->OnClickAllowLeft();
  UntilRested();
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
  EXPECT_NEAR(Pos(), 0.0f, 1e-5);

  // At the first item likewise.
  snap->OnClickAllowLeft();
  EXPECT_EQ(engine->scheduler().size(), 0u);
  frames(5);
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
  EXPECT_NEAR(Pos(), 0.0f, 1e-5);
  if (sound) {
    EXPECT_EQ(sound->buttonSE, 6);
  }
}

TEST_F(SnapList, ArrowPressMovesByTheShiftAtOnceThenGlides) {
  OpenPrefab();
  snap->OnClickAllowRight();
  // The shift is 600 / 1800 = 1/3; the target, 1/3 / 0.5 = 0.67 rounded, is item 1 at 0.5.
  const float first = Pos();
  EXPECT_GT(first, 1.0f / 3);
  EXPECT_LT(first, 0.5f);
  frames(2);
  EXPECT_GT(Pos(), first);
  UntilRested();
  EXPECT_NEAR(Pos(), 0.5f, 1e-5);
}

TEST_F(SnapList, OpenInitSelectsTheFirstItemAtOnceAndTheListComesBackToIt) {
  OpenPrefab();
  scroll->setHorizontalNormalizedPosition(1.0f);
  Release();
  UntilRested();
  ASSERT_EQ(snap->GetSelectedIndex(), 2);

  snap->OpenInit();
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
  EXPECT_EQ(snap->GetSelectedTransform()->name(), "Item0");
  EXPECT_EQ(Arrows(), "left:no/Off right:yes/On");
  EXPECT_LT(Pos(), 0.0f);  // put before the start of the content ...
  frames(60);
  EXPECT_NEAR(Pos(), 0.0f, 1e-3);  // ... the scroll view brings it back
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
}

TEST_F(SnapList, OvershootingCurveKeepsTheListBetweenStartAndEnd) {
  OpenPrefab();
  snap->curve.keys = {{0, 0}, {0.3f, 1.6f}, {0.6f, -0.5f}, {1, 1}};
  snap->speed = 0.5f;  // 0.2 apart: 24 frames
  scroll->setHorizontalNormalizedPosition(0.3f);
  Release();
  bool reachedEnd = false, backAtStart = false;
  for (int i = 0; i < 40; ++i) {
    const float p = Pos();
    EXPECT_GE(p, 0.3f - 1e-6f);
    EXPECT_LE(p, 0.5f + 1e-6f);
    reachedEnd = reachedEnd || (i < 20 && std::fabs(p - 0.5f) < 1e-6f);
    backAtStart = backAtStart || (i > 5 && i < 20 && std::fabs(p - 0.3f) < 1e-6f);
    frames(1);
  }
  EXPECT_TRUE(reachedEnd);
  EXPECT_TRUE(backAtStart);
  EXPECT_NEAR(Pos(), 0.5f, 1e-5);
}

TEST_F(SnapList, OneItemListNeverMovesAndShowsBothArrowsOffOnceCounted) {
  Open(ListObject(1, true, true));
  effects::SoundManagerProbe* sound = AddSoundProbe();
  EXPECT_EQ(snap->itemCount, 1);
  // Set at creation, before the items were counted: the first-item state.
  EXPECT_EQ(Arrows(), "left:no/Off right:yes/On");
  const float start = Pos();

  snap->OnClickAllowRight();
  snap->OnClickAllowLeft();
  PointerEventData d;
  snap->OnBeginDrag(d);
  snap->OnEndDrag(d);
  EXPECT_EQ(engine->scheduler().size(), 0u);
  if (sound) {
    EXPECT_EQ(sound->buttonSE, 2);
  }

  snap->OpenInit();
  EXPECT_EQ(Arrows(), "left:no/Off right:no/Off");
  frames(10);
  EXPECT_FLOAT_EQ(Pos(), start);
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
}

TEST_F(SnapList, MissingContentOrScrollViewIsReportedAndChangesNothing) {
  OpenCanvasScene(UiObject("List", 0, 0, 600, 600, "", UiObject("Lone", 0, 0, 600, 600, R"({"type": "ScrollRectSnap"})")));
  snap = Comp<ScrollRectSnap>("Canvas/List/Lone");
  ASSERT_TRUE(snap);
  EXPECT_EQ(effects::LogLines().size(), 1u);
  ASSERT_FALSE(effects::LogLines().empty());
  EXPECT_NE(effects::LogLines()[0].find("Scroll content was wrong"), std::string::npos);
  snap->itemCount = 4;
  snap->ResetItemCount();
  EXPECT_EQ(snap->itemCount, 4);

  effects::LogLines().clear();
  StartCoroutine(snap, snap->SnapRect(0), "SnapRect");
  ASSERT_EQ(effects::LogLines().size(), 1u);
  EXPECT_NE(effects::LogLines()[0].find("Scroll Rect can not be null"), std::string::npos);
  EXPECT_EQ(snap->GetSelectedIndex(), 0);
  EXPECT_EQ(snap->GetSelectedTransform(), nullptr);
}
