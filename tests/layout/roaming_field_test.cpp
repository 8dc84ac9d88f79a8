// The roaming stage's walls follow what the screen shows: over long random play on every
// screen shape, no alien's collider leaves the field between the header and the floor band.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "layout/app_on_shape.h"
#include "platform/physics2d/collider2d.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace {

using layouttest::Box;

class RoamingField : public layouttest::AppOnShape {
 protected:
  // The part of the screen where aliens are in sight and on the lab's wall: below the header
  // and above the backdrop's floor band (its top lies 330 of the backdrop's 2400 units up).
  Box Field() {
    Box header, back;
    EXPECT_TRUE(ScreenBox(Find("InGame/Context/UICanvas/Header"), header));
    EXPECT_TRUE(ScreenBox(Find(kStage + "Stage2Back"), back));
    const float floorTop = back.bottom - (back.bottom - back.top) * 330.0f / 2400.0f;
    return {0, header.bottom, static_cast<float>(shape.width), floorTop};
  }
  // The alien's collider on screen.
  static Box Collider(al::GameObject* alien, const al::Camera& camera) {
    auto* circle = alien->GetComponent<al::CircleCollider2D>();
    const al::Vec3 c = camera.WorldToScreenPoint(alien->transform().position());
    const al::Vec3 edge =
        camera.WorldToScreenPoint(alien->transform().position() + al::Vec3{circle->radius() * alien->transform().lossyScale().x, 0, 0});
    const float r = edge.x - c.x;
    return {c.x - r, c.y - r, c.x + r, c.y + r};
  }

  const std::string kStage = "InGame/Context/UICanvas/TapArea/stage2/";
  // Colliders in contact overlap by the physics engine's slop (half a hundredth of a world
  // unit, half a pixel on the phone), a little more while a crowd presses on them.
  static constexpr float kContactSlop = 2;
};

TEST_F(RoamingField, NoAlienEverLeavesTheVisibleFieldOverLongRandomPlay) {
  for (const layouttest::Shape* s :
       {&layouttest::kPhone, &layouttest::kTallPhone, &layouttest::kTablet, &layouttest::kLandscape}) {
    SCOPED_TRACE(s->name);
    Start(*s, "English");
    Show("InGame", 2);
    const al::Camera* camera = al::Camera::main();
    al::GameObject* parent = Find(kStage + "charaParent");
    ASSERT_TRUE(camera && parent);
    const Box field = Field();
    ASSERT_LT(field.top, field.bottom);

    // A tap lands anywhere on the screen (the header takes its own); an alien born within
    // a radius of an edge is pushed inside, and from a quarter second on it must be inside.
    std::map<int, int64_t> born;  // instance id -> first frame seen
    std::map<int, bool> bornInside;
    size_t most = 0;
    std::mt19937 fingers(7);
    std::uniform_real_distribution<float> x(0, static_cast<float>(shape.width)), y(0, static_cast<float>(shape.height));
    al::GameObject* returnButton = Find("InGame/Context/UICanvas/ReturnOnButton");
    for (int tap = 0; tap < 360; ++tap) {
      // Anywhere but the return button, which would leave the stage.
      al::Vec2 at{x(fingers), y(fingers)};
      for (al::GameObject* hit = al::UiSystem::current()->Raycast(at); hit; hit = hit->parent())
        if (hit == returnButton) at = {x(fingers), y(fingers)}, hit = al::UiSystem::current()->Raycast(at);
      Tap(at.x, at.y);
      for (int f = 0; f < 8; ++f) {
        frames(1);
        most = std::max(most, parent->children().size());
        for (al::GameObject* alien : parent->children()) {
          const Box c = Collider(alien, *camera);
          auto [it, fresh] = born.emplace(alien->instanceId(), engine->frameCount());
          if (fresh) bornInside[alien->instanceId()] = field.contains(c);
          const bool settled = engine->frameCount() - it->second >= 15;
          if (bornInside[alien->instanceId()] || settled) {
            ASSERT_TRUE(field.contains(c, kContactSlop)) << alien->name() << " " << alien->instanceId() << " at frame "
                                           << engine->frameCount() << ": (" << c.left << ", " << c.top << ") - ("
                                           << c.right << ", " << c.bottom << ") outside (" << field.left << ", "
                                           << field.top << ") - (" << field.right << ", " << field.bottom << ")";
          }
        }
      }
    }
    EXPECT_GT(born.size(), 150u);  // the play filled the field: many spawns, many alive at once
    EXPECT_GT(most, 20u);
    TearDown();
    SetUp();
  }
}

}  // namespace
