// The app's own content: every file passes the check of the reader that loads it, and the
// sample animation kept for content authors plays as its comments say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"
#include "support/fixture.h"

using namespace al;

namespace {

TEST(AppContent, EveryFilePassesItsReadersCheck) {
  struct Case {
    const char* what;
    std::vector<std::string> (*check)(const std::string&);
  } cases[] = {
      {"animations", CheckAnimationContent},
      {"sounds", CheckSoundContent},
      {"sprites", SpriteLibrary::CheckAll},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(ALIEN_CONTENT_DIR), std::vector<std::string>{}) << c.what;
}

// Something with a colour for the lamp's alpha track to set.
class LampColor : public Component, public Tintable {
  AL_COMPONENT(LampColor, Component)
 public:
  Color color{1, 1, 1, 1};
  Color tint() const override { return color; }
  void setTint(Color c) override { color = c; }
};
AL_REGISTER(LampColor) { r.field("color", &LampColor::color); }

std::vector<std::string> g_errors;

class SampleLamp : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_errors.clear();
    Debug::SetSink([](bool isError, const std::string& line) {
      if (isError) g_errors.push_back(line);
    });
  }
  void TearDown() override {
    Debug::SetSink(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(SampleLamp, PlaysFromTheContentFolder) {
  files["scenes/A.json"] = R"({"objects": [{"name": "Lamp",
    "components": [{"type": "Animator", "controller": "SampleLamp"}, {"type": "LampColor"}],
    "children": [{"name": "Glow", "active": false}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  GameObject* lamp = engine->findScene("A")->roots()[0];
  auto* a = lamp->GetComponent<Animator>();
  frames(61, 1.0f / 60);
  EXPECT_EQ(a->stateName(), "Idle");
  EXPECT_NEAR(lamp->GetComponent<LampColor>()->color.a, 0.6, 1e-3);

  a->Play("Move");
  frames(19, 1.0f / 60);  // 0.3 s into the shared hop: its top
  EXPECT_NEAR(lamp->transform().localPosition().y, 40, 1e-2);

  a->Play("Flash");
  frames(1);
  EXPECT_TRUE(lamp->Find("Glow")->activeSelf());
  frames(30);
  EXPECT_EQ(a->stateName(), "Idle");
  EXPECT_FALSE(lamp->Find("Glow")->activeSelf());
  EXPECT_FALSE(engine->failed());
  EXPECT_TRUE(g_errors.empty());
}

}  // namespace
