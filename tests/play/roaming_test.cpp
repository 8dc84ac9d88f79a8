// The roaming aliens in the physics world, driven in-process: the speed limit, contacts,
// eating, and what a press on each part of an alien does.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/anim/animator.h"
#include "platform/physics2d/rigidbody2d.h"
#include "scenes/play/character_view.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"
#include "support/fixture.h"

namespace {

class Roaming : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    al::Debug::SetEnabled(false);  // as the app runs
    ASSERT_TRUE(engine->openFirstScene("InGame")) << engine->failure();
    frames(1);
    ui = al::FindObjectOfType<InGameUiView>();
    handler = al::FindObjectOfType<InGameTapHandler>();
    ASSERT_TRUE(ui && handler);
    ui->stageNum = 2;
    ui->SetStage();
    frames(1);
  }

  // A new alien (or bug) at a world point, sent off with a chosen velocity.
  al::GameObject* Spawn(bool bug, al::Vec2 at, al::Vec2 velocity) {
    handler->showBugRate = bug ? 9 : 0;
    const size_t before = handler->charaParent->children().size();
    handler->CreateCharacter(at, nullptr);
    EXPECT_EQ(handler->charaParent->children().size(), before + 1);
    al::GameObject* alien = handler->charaParent->children().back();
    alien->GetComponent<al::Rigidbody2D>()->setVelocity(velocity);
    return alien;
  }
  static al::Vec2 Velocity(al::GameObject* alien) { return alien->GetComponent<al::Rigidbody2D>()->velocity(); }

  // Trace lines with both texts. Reading leaves the trace file ready for more writing.
  std::vector<std::string> Lines(const std::string& a, const std::string& b = "") {
    std::istringstream in(trace());
    std::fseek(traceFile, 0, SEEK_END);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l))
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) out.push_back(l);
    return out;
  }
  static double TimeOf(const std::string& line) { return std::stod(line.substr(line.find(' ') + 1)); }

  InGameUiView* ui = nullptr;
  InGameTapHandler* handler = nullptr;
};

TEST_F(Roaming, ANewAlienStartsAlongADiagonalAndPlaysMoveOnItsFirstFrame) {
  for (int i = 0; i < 8; ++i) {
    handler->showBugRate = i % 2 ? 9 : 0;
    handler->CreateCharacter({-3.0f + static_cast<float>(i % 4) * 2, static_cast<float>(i / 4) * 3 - 1.5f}, nullptr);
    al::Vec2 v = Velocity(handler->charaParent->children().back());
    EXPECT_FLOAT_EQ(std::abs(v.x), 3);
    EXPECT_FLOAT_EQ(std::abs(v.y), 3);
  }
  EXPECT_TRUE(Lines("charaParent/", " Move").empty());
  frames(1);
  EXPECT_EQ(Lines("anim.play", "charaParent/Alien Move").size(), 4u);
  EXPECT_EQ(Lines("anim.play", "charaParent/Bug Move").size(), 4u);
}

TEST_F(Roaming, TheSpeedLimitPutsBackTheLastVelocitySeenBelowElevenAfterOneStep) {
  // One physics step per frame.
  const float dt = al::Engine::kFixedDeltaTime;
  al::GameObject* alien = Spawn(false, {0, 0}, {3, -3});
  frames(2, dt);
  struct Step {
    al::Vec2 set;
    al::Vec2 after;  // after the next physics step
  } steps[] = {
      {{20, 0}, {3, -3}},         // over 12: back to the last one below 11
      {{11.5f, 0}, {11.5f, 0}},   // between 11 and 12: left alone, not remembered
      {{12, 0}, {12, 0}},         // 12 itself is allowed
      {{12.5f, 0}, {3, -3}},
      {{0, -8}, {0, -8}},         // below 11: remembered
      {{0, 30}, {0, -8}},
      {{-9, 9}, {0, -8}},         // 12.7 in all: over the limit though each axis is below it
      {{-10, 0}, {-10, 0}},
      {{8.5f, 8.5f}, {-10, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "set (" << s.set.x << ", " << s.set.y << ")");
    alien->GetComponent<al::Rigidbody2D>()->setVelocity(s.set);
    frames(1, dt);
    EXPECT_NEAR(Velocity(alien).x, s.after.x, 1e-4);
    EXPECT_NEAR(Velocity(alien).y, s.after.y, 1e-4);
  }
}

TEST_F(Roaming, ContactsPlayTheirSoundsAndABugEatsTheNormalAlienItTouches) {
  struct Case {
    bool leftBug, rightBug;
    int eaten;
    const char* sound;  // what each side plays at the contact
  } cases[] = {{true, false, 1, nullptr}, {true, true, 0, "play/BugBuzz"}, {false, false, 0, "play/Boing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftBug << c.rightBug);
    al::Ref<al::GameObject> left = Spawn(c.leftBug, {-2.5f, 0}, {0, 0});
    al::Ref<al::GameObject> right = Spawn(c.rightBug, {0, 0}, {-3, 0});
    until(engine->time() + 1.0);
    const std::string eat = Lines("anim.play", " Eat").empty() ? "" : Lines("anim.play", " Eat")[0];
    if (c.eaten) {
      EXPECT_TRUE(left);
      EXPECT_FALSE(right);
      ASSERT_EQ(Lines("anim.play", "charaParent/Bug Eat").size(), 1u);
      // The eaten alien rode on the bug for the rest of that frame, and had its own contact.
      ASSERT_EQ(Lines("destroy", "charaParent/Bug/Alien id=").size(), 1u);
      EXPECT_EQ(Lines("audio.play", "/Alien play/Boing").size(), 2u);
      until(engine->time() + 0.5);
      auto moves = Lines("anim.play", "charaParent/Bug Move");
      ASSERT_EQ(moves.size(), 2u);  // the first frame's, then 1 s after the meal
      EXPECT_NEAR(TimeOf(moves[1]) - TimeOf(eat), 1.0, 1.0 / 60 + 1e-6);
    } else {
      EXPECT_TRUE(left && right);
      EXPECT_TRUE(eat.empty());
      // Each side sets its clip and plays, then plays its first source again.
      EXPECT_EQ(Lines("audio.play", c.sound).size(), 4u);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Roaming, ABugTouchingTwoNormalAliensInOneStepEatsBoth) {
  al::Ref<al::GameObject> bug = Spawn(true, {0, 0}, {0, 0});
  al::Ref<al::GameObject> a = Spawn(false, {-2.5f, 0}, {3, 0});
  al::Ref<al::GameObject> b = Spawn(false, {2.5f, 0}, {-3, 0});
  until(engine->time() + 1.0);
  EXPECT_TRUE(bug);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  auto eats = Lines("anim.play", "charaParent/Bug Eat");
  ASSERT_EQ(eats.size(), 2u);
  EXPECT_EQ(TimeOf(eats[0]), TimeOf(eats[1]));
}

TEST_F(Roaming, OnlyTaggedPartsOfAnAlienCountAsTheAlien) {
  struct Case {
    const char* part;  // "" the alien itself
    bool removes;
  } cases[] = {{"", true}, {"Body", true}, {"Puff", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    al::Ref<al::GameObject> alien = Spawn(false, {0, 0}, {0, 0});
    al::GameObject* hit = *c.part ? alien->FindChild(c.part) : alien.get();
    ASSERT_TRUE(hit);
    const size_t before = handler->charaParent->children().size();
    handler->DestoryCharacter(hit);
    handler->CreateCharacter({2, 2}, hit);
    EXPECT_EQ(handler->charaParent->children().size(), before + (c.removes ? 0 : 1));
    EXPECT_EQ(Lines("play/Vanish").size(), c.removes ? 1u : 0u);
    until(engine->time() + 0.45);
    EXPECT_EQ(static_cast<bool>(alien), !c.removes);
    TearDown();
    SetUp();
  }
}

TEST_F(Roaming, TheWallsKeepEveryAlienOnScreenOnPhonesAndTablets) {
  struct Case {
    int w, h;
  } cases[] = {{1080, 1920}, {1536, 2048}, {1080, 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine->platform.screenWidth = c.w;
    engine->platform.screenHeight = c.h;
    frames(1);
    std::vector<al::Ref<al::GameObject>> aliens;
    for (int i = 0; i < 20; ++i) {
      const float x = -3.0f + static_cast<float>(i % 4) * 2, y = -6.0f + static_cast<float>(i / 4) * 2.5f;
      aliens.push_back(Spawn(false, {x, y}, {static_cast<float>(i % 3) * 4 - 4, 10.5f - static_cast<float>(i % 5)}));
    }
    // The camera shows 19.2 world units of height, over the whole canvas; the canvas keeps
    // the 1080 x 1920 reference area in view. The header takes the top 250 canvas units, an
    // alien's collider has a radius of 80.
    const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    const float canvasHeight = h / std::min(w / 1080, h / 1920);
    const float unit = 19.2f / canvasHeight;
    const float halfW = 9.6f * w / h, halfH = 9.6f, margin = 75 * unit, header = 250 * unit;
    for (int second = 0; second < 30; ++second) {
      until(engine->time() + 1.0);
      for (auto& a : aliens) {
        ASSERT_TRUE(a);
        const al::Vec3 p = a->transform().position();
        EXPECT_GT(p.x, -halfW + margin);
        EXPECT_LT(p.x, halfW - margin);
        EXPECT_GT(p.y, -halfH + margin);
        EXPECT_LT(p.y, halfH - header - margin);
      }
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
