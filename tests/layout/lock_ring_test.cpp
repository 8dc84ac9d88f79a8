// The lock button's hold ring: it fills over the hold time while the finger is down and is
// gone once the finger lifts or the lock toggles; it only draws.
#include <gtest/gtest.h>

#include "layout/app_on_shape.h"
#include "platform/core/input.h"
#include "platform/render/draw_system.h"
#include "scenes/play/in_game_view.h"
#include "scenes/play/lock_hold_ring.h"

namespace {

class LockRing : public layouttest::AppOnShape {
 protected:
  void SetUp() override {
    AppOnShape::SetUp();
    Start(layouttest::kPhone, "English");
    Show("InGame", 2, 0.5);
    button = Find("InGame/Context/UICanvas/LockButton");
    ASSERT_TRUE(button);
    ring = button->GetComponent<LockHoldRing>();
    view = al::FindObjectOfType<InGameUiView>();
    ASSERT_TRUE(ring && view);
    layouttest::Box b;
    ASSERT_TRUE(ScreenBox(button, b));
    centre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  void Down() { al::Input::Push({al::PointerInput::Phase::Down, 0, centre}); }
  void Up() { al::Input::Push({al::PointerInput::Phase::Up, 0, centre}); }
  // The ring's share of the hold, and whether this frame's picture has a ring from the button.
  float Shown() const { return ring->Progress(); }
  bool Drawn() const {
    for (const al::DrawCommand& c : al::DrawSystem::current()->list().commands)
      if (c.kind == al::DrawCommand::Kind::Mesh && c.object == static_cast<uint32_t>(button->instanceId())) return true;
    return false;
  }

  al::GameObject* button = nullptr;
  LockHoldRing* ring = nullptr;
  InGameUiView* view = nullptr;
  al::Vec2 centre;
};

TEST_F(LockRing, FillsOverTheHoldAndVanishesWhenTheLockToggles) {
  EXPECT_FALSE(Drawn());
  Down();
  frames(1);
  const double down = engine->time();
  until(down + 0.5);
  EXPECT_NEAR(Shown(), 0.5, 0.02);
  EXPECT_TRUE(Drawn());
  until(down + 0.9);
  EXPECT_NEAR(Shown(), 0.9, 0.02);
  until(down + 1.0 + 1.0 / 60);  // the hold toggles the lock in the frame it reaches 1 s
  EXPECT_TRUE(view->isPageLock);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(Drawn());
  until(down + 1.5);  // still held: nothing more to fill
  EXPECT_FALSE(Drawn());
  Up();
  frames(2);
  EXPECT_FALSE(Drawn());
  EXPECT_TRUE(view->isPageLock);
}

TEST_F(LockRing, ALiftBeforeTheHoldTimeTakesTheRingAwayAndTogglesNothing) {
  Down();
  frames(1);
  until(engine->time() + 0.4);
  EXPECT_TRUE(Drawn());
  Up();
  frames(1);
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(Drawn());
  EXPECT_FALSE(view->isPageLock);
  // A second hold starts from empty.
  Down();
  frames(2);
  EXPECT_LT(Shown(), 0.05);
  Up();
  frames(1);
}

}  // namespace
