// The eye stage: an eye's cycle and the presses it refuses, its first opening, the steps of
// its container, its eyeball, and the hands' and mouth's loops, on the real stage content.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/physics2d/rigidbody2d.h"
#include "scenes/play/character02_eye.h"
#include "scenes/play/character02_mouse.h"
#include "stages/stage_fixture.h"

namespace {

using stagetest::WithinFrame;

class Eye : public stagetest::StageFixture {
 protected:
  // One eye of the stage, alone at the scene's root as "E".
  void OpenOneEye() {
    OpenPlain(R"({"name": "E", "prefab": "stage1/Eye"})");
    eye = Comp<Character02Eye>("E");
    ASSERT_NE(eye, nullptr);
  }
  // What the tap handler does with a press on an eye: a close, only when the eye is ready.
  bool TryPress() {
    if (eye->IsTap || eye->IsAnimation) return false;
    al::StartCoroutine(eye, eye->CloseAnimation(), "CloseAnimation");
    return true;
  }
  // Runs frames until the eye's animator is asked for `state` a `n`th time; its time.
  double UntilPlayed(const std::string& path, const std::string& state, size_t n, double limit) {
    while (engine->time() < limit) {
      std::vector<double> t = Times("anim.play", path, state);
      if (t.size() >= n) return t[n - 1];
      frames(1);
    }
    ADD_FAILURE() << state << " was not played " << n << " times by " << limit;
    return -1;
  }
  static bool IsWholeSecond(double t) { return WithinFrame(t, std::round(t)); }

  Character02Eye* eye = nullptr;
};

TEST_F(Eye, APressActsOnlyOnAReadyEyeAndTheEyeReopensNearby) {
  OpenOneEye();
  frames(1);
  EXPECT_TRUE(eye->IsAnimation) << "opening from the first frame";
  EXPECT_FALSE(eye->icon->activeSelf());
  EXPECT_FALSE(eye->ball->activeSelf());
  EXPECT_FALSE(TryPress());

  const double opened = UntilPlayed("E", "Open", 1, 3.1);
  EXPECT_TRUE(eye->icon->activeSelf());
  EXPECT_FLOAT_EQ(eye->eyeAudioSource->volume, 0.5f);
  until(opened + 0.8);
  EXPECT_TRUE(eye->ball->activeSelf());
  EXPECT_FALSE(eye->IsTap);
  EXPECT_FALSE(eye->IsAnimation);

  const al::Vec3 before = eye->characterBox->transform().localPosition();
  ASSERT_TRUE(TryPress());
  const double closed = engine->time();
  EXPECT_TRUE(eye->IsTap);
  EXPECT_FALSE(eye->ball->activeSelf()) << "the eyeball goes at once";
  EXPECT_FLOAT_EQ(eye->eyeAudioSource->volume, 1.0f);

  until(closed + 0.3);  // closing
  EXPECT_FALSE(TryPress());
  EXPECT_TRUE(eye->icon->activeSelf());
  until(closed + 0.6);  // hidden while the container moves
  EXPECT_FALSE(eye->icon->activeSelf());
  EXPECT_TRUE(eye->IsTap && eye->IsAnimation);
  EXPECT_FALSE(TryPress());
  const al::Vec3 after = eye->characterBox->transform().localPosition();
  EXPECT_LE(std::fabs(after.x - before.x), 25.0f);
  EXPECT_LE(std::fabs(after.y - before.y), 25.0f);
  EXPECT_NE(after.x, before.x);

  const double reopened = UntilPlayed("E", "Open", 2, closed + 3);
  EXPECT_TRUE(IsWholeSecond(reopened - closed - 0.6)) << reopened - closed;
  EXPECT_TRUE(eye->IsTap && eye->IsAnimation) << "opening";
  EXPECT_FALSE(TryPress());
  EXPECT_EQ(eye->characterBox->transform().localPosition().x, after.x) << "one move per close";
  until(reopened + 0.8);
  EXPECT_FALSE(eye->IsTap || eye->IsAnimation);
  EXPECT_TRUE(eye->ball->activeSelf());
  EXPECT_EQ(Times("anim.play", "E", "Close").size(), 1u) << "the refused presses closed nothing";
  EXPECT_TRUE(TryPress());
}

TEST_F(Eye, EveryEyeFirstOpensAfterItsOwnWholeSecondDelay) {
  std::set<long> delays;
  for (uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    engine.reset();
    SetUp();
    al::Random::InitState(seed);
    OpenPlain(R"({"name": "S", "prefab": "play/Stage1"})");
    until(2.2);
    for (int i = 1; i <= 5; ++i) {
      std::vector<double> t = Times("anim.play", "S/Eye" + std::to_string(i), "Open");
      ASSERT_EQ(t.size(), 1u) << i;
      const long whole = std::lround(t[0]);
      EXPECT_TRUE(whole >= 0 && whole <= 2 && IsWholeSecond(t[0])) << t[0];
      delays.insert(whole);
    }
  }
  EXPECT_EQ(delays.size(), 3u) << "each eye draws its own delay";
}

TEST_F(Eye, ContainerStepsNeverGoPositiveTwiceInARowAndDriftDown) {
  OpenOneEye();
  frames(1);
  al::Transform& box = eye->characterBox->transform();
  box.setLocalPosition({0, 0, 3});
  const int n = 4000;
  double sumX = 0, sumY = 0;
  bool lastXPlus = false, lastYPlus = false;
  al::Vec3 p = box.localPosition();
  for (int i = 0; i < n; ++i) {
    eye->setBoxPosition();
    al::Vec3 q = box.localPosition();
    const float dx = q.x - p.x, dy = q.y - p.y;
    ASSERT_LE(std::fabs(dx), 25.0f + 1e-3f);
    ASSERT_LE(std::fabs(dy), 25.0f + 1e-3f);
    ASSERT_EQ(q.z, 3);
    ASSERT_FALSE(lastXPlus && dx > 0) << "step " << i;
    ASSERT_FALSE(lastYPlus && dy > 0) << "step " << i;
    lastXPlus = dx > 0;
    lastYPlus = dy > 0;
    sumX += dx;
    sumY += dy;
    p = q;
  }
  // A positive draw is kept half the time and turned the other half: -6.25 a step on average.
  EXPECT_NEAR(sumX / n, -6.25, 1.0);
  EXPECT_NEAR(sumY / n, -6.25, 1.0);
}

TEST_F(Eye, TheEyeballIsPushedOnlyWhileShownAndStaysInsideItsEye) {
  OpenOneEye();
  frames(1);
  auto* body = eye->ball->GetComponent<al::Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  // Hidden: no push, not even a draw of the random generator.
  al::Random::InitState(99);
  const uint32_t next = al::Random::NextU32();
  al::Random::InitState(99);
  eye->MoveEyeBall();
  EXPECT_EQ(al::Random::NextU32(), next);

  // Shown, on the stage's canvas: pushed about every frame, never out of its ring.
  engine.reset();
  SetUp();
  OpenPrefab("play/Stage1");
  eye = Comp<Character02Eye>("Canvas/Field/S/Eye1");
  until(3.0);
  ASSERT_TRUE(eye->ball->activeInHierarchy());
  const float free = 104 - 46;  // ring radius - eyeball radius, in the eye's units
  float farthest = 0;
  for (int i = 0; i < 60 * 15; ++i) {
    frames(1);
    al::Vec3 at = eye->ball->transform().localPosition();
    farthest = std::max(farthest, std::hypot(at.x, at.y));
  }
  EXPECT_LE(farthest, free + 3);
  EXPECT_GE(farthest, free / 2) << "it wanders about its eye";
}

TEST_F(Eye, HandsAlternateEveryTwoSecondsAndTheMouthReplaysEveryTen) {
  OpenPlain(R"({"name": "S", "prefab": "play/Stage1"})");
  until(20.5);
  for (const char* hand : {"S/HandL", "S/HandR"}) {
    SCOPED_TRACE(hand);
    std::vector<double> t = Times("anim.play", hand);
    std::vector<std::string> s = Args("anim.play", hand);
    ASSERT_EQ(t.size(), 11u);
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_TRUE(WithinFrame(t[i], 2.0 * static_cast<double>(i))) << i << " at " << t[i];
      EXPECT_EQ(s[i], i % 2 ? "Move2" : "Move");
    }
  }
  std::vector<double> mouth = Times("anim.play", "S/Mouth", "Move");
  ASSERT_EQ(mouth.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(WithinFrame(mouth[i], 10.0 * static_cast<double>(i))) << mouth[i];
}

TEST_F(Eye, TheMouthsMoveShowsAgainAtEveryReplay) {
  OpenPlain(R"({"name": "S", "prefab": "play/Stage1"})");
  al::Animator* mouth = Comp<Character02Mouse>("S/Mouth")->mouseAnimation.get();
  ASSERT_NE(mouth, nullptr);
  until(5);
  EXPECT_EQ(mouth->stateName(), "Idle");
  until(10.05);
  EXPECT_EQ(mouth->stateName(), "Move");
  EXPECT_LT(mouth->normalizedTime(), 0.1f) << "started over, not carried on";
}

}  // namespace
