// Scroll views (normalized positions, movement types, inertia) and the carousel over them.
#include "platform/ui/carousel.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

using namespace al;
using uitest::Log;
using uitest::UiObject;
using Strings = std::vector<std::string>;

// Gives each test one view whose numbers can be worked out by hand. The content's position is
// measured from centre to centre, so its x runs from 1000 (left end) to -1000 (right end) and its
// y from -500 (top) to 500 (bottom). Normalized x is therefore (1000 - x) / 2000 and normalized y
// is (500 - y) / 1000.
class Scroll : public uitest::UiFixture {
 protected:
  // A 1000 x 500 view over content 3000 x 1500, the content's top-left corner at the view's.
  void OpenScroll(const std::string& scrollFields, const std::string& contentSize = "3000, 1500",
                  const std::string& contentPosition = "1000, -500", const std::string& contentExtra = "") {
    // scrollFields and contentExtra are spliced in straight after a finished JSON value, so when
    // not empty they must begin with a comma.
    OpenCanvasScene(R"({"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [1000, 500]}, {"type": "Image"},
        {"type": "ScrollRect", "content": {"ref": "./Content"})" +
                    scrollFields + R"(}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [)" +
                    contentSize + R"(], "anchoredPosition": [)" + contentPosition + "]" + contentExtra + "}]}]}");
    scroll = Comp<ScrollRect>("Canvas/View");
    frames(1);
  }
  Vec2 ContentPos() { return Comp<RectTransform>("Canvas/View/Content")->anchoredPosition(); }
  // Found in the scene OpenScroll has just opened, so it has to be looked up again after a test
  // rebuilds the engine.
  ScrollRect* scroll = nullptr;
};

TEST_F(Scroll, NormalizedPositionsGoFromLeftAndBottomToRightAndTop) {
  OpenScroll("");
  EXPECT_EQ(scroll->normalizedPosition(), Vec2(0, 1));
  scroll->setHorizontalNormalizedPosition(0.5f);
  EXPECT_EQ(ContentPos().x, 0);  // 1000 of the 2000 hidden units to the left
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_EQ(ContentPos().y, 500);  // the content's bottom edge at the view's
  // x = 1000 - 1 * 2000 = -1000 and y = 500 - 0.25 * 1000 = 250.
  scroll->setNormalizedPosition({1, 0.25f});
  EXPECT_EQ(ContentPos(), Vec2(-1000, 250));
  EXPECT_EQ(scroll->normalizedPosition(), Vec2(1, 0.25f));
  frames(5);
  EXPECT_EQ(scroll->normalizedPosition(), Vec2(1, 0.25f));  // within bounds nothing moves
}

TEST_F(Scroll, MovementTypeDecidesWhereContentPutOutOfBoundsEndsUp) {
  struct Case {
    const char* type;
    Vec2 afterOneFrame;  // NaN: strictly between the start and the bound
    Vec2 atRest;
  };
  const float between = NAN;
  const Case cases[] = {
      {"Unrestricted", {1.5f, -0.5f}, {1.5f, -0.5f}},
      {"Clamped", {1, 0}, {1, 0}},
      {"Elastic", {between, between}, {1, 0}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    if (!first) {
      // Later cases need a new engine. The test framework sets up the first and tears down the
      // last, so the pair runs between cases.
      TearDown();
      SetUp();
    }
    first = false;
    OpenScroll(std::string(R"(, "movementType": ")") + c.type + "\"");
    // Half a range past the right and bottom ends: x = 1000 - 1.5 * 2000 = -2000, y = 500 + 0.5 *
    // 1000 = 1000. The setter must take this as it is; the movement type acts in the next frame.
    scroll->setNormalizedPosition({1.5f, -0.5f});
    EXPECT_EQ(scroll->normalizedPosition(), Vec2(1.5f, -0.5f));
    frames(1);
    const Vec2 n = scroll->normalizedPosition();
    // NaN equals nothing, itself included, so it has to be asked for this way. The x value picks
    // the kind of check for both axes.
    if (std::isnan(c.afterOneFrame.x)) {
      EXPECT_GT(n.x, 1);
      EXPECT_LT(n.x, 1.5f);
      EXPECT_LT(n.y, 0);
      EXPECT_GT(n.y, -0.5f);
    } else {
      EXPECT_NEAR(n.x, c.afterOneFrame.x, 1e-5);
      EXPECT_NEAR(n.y, c.afterOneFrame.y, 1e-5);
    }
    frames(60);
    EXPECT_NEAR(scroll->normalizedPosition().x, c.atRest.x, 1e-5);
    EXPECT_NEAR(scroll->normalizedPosition().y, c.atRest.y, 1e-5);
  }
}

TEST_F(Scroll, ContentSmallerThanTheViewRestsWhereItsPivotPutsIt) {
  for (const char* pivot : {"0", "0.5", "1"}) {
    SCOPED_TRACE(pivot);
    TearDown();
    SetUp();
    // None of the three pivots rests at x = 123, so the frame inside OpenScroll has to move the
    // content.
    OpenScroll(R"(, "vertical": false, "movementType": "Clamped")", "400, 500", "123, 0",
               std::string(R"(, "pivot": [)") + pivot + ", 0.5]");
    const float p = std::stof(pivot);
    const Rect box = scroll->contentBounds();
    // The view leaves 1000 - 400 = 600 units free, and the pivot shares them out. For 0.5 the left
    // edge is at -500 + 300 = -200 and the right edge at 200.
    EXPECT_NEAR(box.x, -500 + 600 * p, 1e-3);  // 0: at the left edge, 0.5: centred, 1: at the right edge
  }
}

TEST_F(Scroll, AReleasedDragGlidesOnAndSlowsDown) {
  OpenScroll(R"(, "vertical": false)");
  std::vector<float> reported;
  scroll->onValueChanged.AddListener([&](Vec2 n) { reported.push_back(n.x); });
  Push(PointerInput::Phase::Down, Screen(0, 0));
  frames(1);
  for (int i = 1; i <= 6; ++i) {  // 50 px a frame
    // Positions count from the press point, not from the last move, so the sixth is at -300 and
    // the content ends at 1000 - 300 = 700.
    Push(PointerInput::Phase::Move, Screen(-50.0f * i, 0));
    frames(1);
  }
  const float released = ContentPos().x;
  EXPECT_FLOAT_EQ(released, 700);
  EXPECT_LT(scroll->velocity().x, -1000);
  // Released where the last move ended, so what step1 measures is the glide alone.
  Push(PointerInput::Phase::Up, Screen(-300, 0));
  frames(1);
  const float step1 = released - ContentPos().x;
  frames(1);
  const float step2 = released - step1 - ContentPos().x;
  EXPECT_GT(step1, 0);
  EXPECT_LT(step2, step1);
  frames(300);
  // Exactly zero is expected: a glide that merely became very slow would go on moving the content
  // and reporting.
  EXPECT_EQ(scroll->velocity(), Vec2());
  const float rest = ContentPos().x;
  EXPECT_LT(rest, released);
  EXPECT_GE(rest, -1000);  // it stays within its bounds
  // One report per frame in which the content moved, the last one where it came to rest.
  ASSERT_FALSE(reported.empty());
  EXPECT_FLOAT_EQ(reported.back(), scroll->horizontalNormalizedPosition());
  const size_t count = reported.size();
  frames(5);
  EXPECT_EQ(reported.size(), count);

  // A new press stops a gliding content at once.
  scroll->setHorizontalNormalizedPosition(0);
  frames(1);
  // Drag runs one frame after the release, so the content has already glided past 1000 - 300 = 700
  // and is still moving when the next press comes.
  Drag(Screen(0, 0), Screen(-300, 0), 6);
  EXPECT_LT(ContentPos().x, 700);
  Push(PointerInput::Phase::Down, Screen(0, 0));
  frames(1);
  const float held = ContentPos().x;
  frames(3);
  EXPECT_EQ(ContentPos().x, held);
}

TEST_F(Scroll, DraggingPastAnEndFollowsTheFingerLessOrNotAtAll) {
  struct Case {
    const char* type;
    float min, max;  // where the content may be after a 400 px drag to the right
  };
  // The content starts at its left end, x = 1000, so following the finger fully gives 1400.
  // Elastic must give way a little but not fully, hence 1001 to 1399.
  const Case cases[] = {{"Unrestricted", 1400, 1400}, {"Elastic", 1001, 1399}, {"Clamped", 1000, 1000}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    // Without inertia the release adds no glide, so Unrestricted stays at 1400 and whatever moves
    // Elastic back to 1000 is its pull to the bound.
    OpenScroll(std::string(R"(, "vertical": false, "inertia": false, "movementType": ")") + c.type + "\"");
    Push(PointerInput::Phase::Down, Screen(0, 0));
    frames(1);
    for (int i = 1; i <= 4; ++i) {
      Push(PointerInput::Phase::Move, Screen(100.0f * i, 0));
      frames(1);
    }
    EXPECT_GE(ContentPos().x, c.min);
    EXPECT_LE(ContentPos().x, c.max);
    Push(PointerInput::Phase::Up, Screen(400, 0));
    frames(60);
    EXPECT_NEAR(ContentPos().x, std::string(c.type) == "Unrestricted" ? 1400 : 1000, 1e-3);
  }
}

// The scroll view alone would keep content x within 360 and -360, as 1800 - 1080 = 720 units are
// hidden. Centring the outer panels takes 600 and -600, so these tests also need the carousel to
// hold the content beyond the scroll view's own ends.
class CarouselTest : public uitest::UiFixture {
 protected:
  // Three 600-wide panels on content 1800 wide, in a full-width view.
  void OpenCarousel(const std::string& carouselFields) {
    auto panel = [](int i) {
      return UiObject("P" + std::to_string(i), -600.0f + 600 * i, 0, 600, 600, R"({"type": "Image"})");
    };
    // The receiver is a second root beside the canvas, so the selection event is bound by name
    // across the scene and shows up in Log().
    OpenCanvasScene(
        UiObject("View", 0, 0, 1080, 600,
                 R"({"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "./Content"}, "vertical": false},
                    {"type": "Carousel", "onSelectionChanged": [{"target": {"ref": "Receiver", "component": "BindingTarget"}, "method": "Picked"}])" +
                     carouselFields + "}",
                 UiObject("Content", 0, 0, 1800, 600, "", panel(0) + "," + panel(1) + "," + panel(2))),
        R"({"name": "Receiver", "components": [{"type": "BindingTarget"}]})");
    carousel = Comp<Carousel>("Canvas/View");
    frames(1);
  }
  float ContentX() { return Comp<RectTransform>("Canvas/View/Content")->anchoredPosition().x; }
  // Content x that centres panel i.
  static float Centred(int i) { return 600.0f - 600 * i; }
  void Settle() { frames(30); }
  Carousel* carousel = nullptr;
};

TEST_F(CarouselTest, TurningSelectsTheNextElementAndGlidesToIt) {
  OpenCarousel("");
  EXPECT_EQ(Log(), Strings{"Picked P0"});  // the first frame reports the initial element
  EXPECT_FLOAT_EQ(ContentX(), Centred(0));
  Log().clear();
  // The index and the report change within the call, before a frame runs; the content follows over
  // the next frames.
  carousel->TurnForward();
  EXPECT_EQ(carousel->selectedIndex, 1);
  EXPECT_EQ(Log(), Strings{"Picked P1"});
  frames(5);
  EXPECT_LT(ContentX(), Centred(0));
  EXPECT_GT(ContentX(), Centred(1));
  Settle();
  EXPECT_FLOAT_EQ(ContentX(), Centred(1));
  EXPECT_FALSE(carousel->gliding());
  carousel->TurnBack();
  Settle();
  EXPECT_FLOAT_EQ(ContentX(), Centred(0));
  EXPECT_EQ(Log(), (Strings{"Picked P1", "Picked P0"}));
}

TEST_F(CarouselTest, AtTheEndsItStopsOrWrapsAsSet) {
  struct Case {
    const char* fields;
    int back, forwardFromLast;  // selection after TurnBack at the first, TurnForward at the last
  };
  const Case cases[] = {{"", 0, 2}, {R"(, "wrap": true)", 2, 0}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    OpenCarousel(c.fields);
    Log().clear();
    carousel->TurnBack();
    Settle();
    EXPECT_EQ(carousel->selectedIndex, c.back);
    EXPECT_FLOAT_EQ(ContentX(), Centred(c.back));
    carousel->Select(2, false);
    // Cleared after the jump to the last panel, so that what is left in the log comes from
    // TurnForward alone.
    Log().clear();
    carousel->TurnForward();
    Settle();
    EXPECT_EQ(carousel->selectedIndex, c.forwardFromLast);
    EXPECT_FLOAT_EQ(ContentX(), Centred(c.forwardFromLast));
    EXPECT_EQ(Log(), c.forwardFromLast == 2 ? Strings{} : Strings{"Picked P0"});
  }
}

TEST_F(CarouselTest, ASwipeSettlesOnTheNearestElementOrFlicksOnByOne) {
  struct Case {
    const char* what;
    float distance;  // px to the left
    int frames;
    int selected;
  };
  // Panels are 600 apart, so the halfway mark is 300 px. At 5 px a frame, 100 px falls back to
  // panel 0 and 400 px goes on to panel 1. The flick covers just 150 px, but at 50 px a frame its
  // speed decides instead of the distance.
  const Case cases[] = {
      {"a short slow swipe comes back", 100, 20, 0},
      {"a long slow swipe moves on", 400, 80, 1},
      {"a quick flick moves on", 150, 3, 1},
      {"a long swipe past the last element stops there", 2000, 200, 2},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    OpenCarousel("");
    Log().clear();
    Drag(Screen(0, 0), Screen(-c.distance, 0), c.frames);
    // Checked before Settle, because the release itself makes the choice. The long swipe must
    // report P2 once, without naming P1 on the way.
    EXPECT_EQ(carousel->selectedIndex, c.selected);
    EXPECT_EQ(Log(), c.selected == 0 ? Strings{} : Strings{"Picked P" + std::to_string(c.selected)});
    Settle();
    EXPECT_FLOAT_EQ(ContentX(), Centred(c.selected));
  }
}
