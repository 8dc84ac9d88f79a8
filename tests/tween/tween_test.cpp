// Tweens: easing, timing against the frame clock, shortest-way and world rotations, dying
// with the target or owner, getter/setter tweens, snapping and pool reuse.
#include <cmath>

#include "platform/tween/tween.h"
#include "support/fixture.h"

using namespace al;

namespace {

// Checks easing curves as plain functions, then runs tweens on a fresh engine stepped by hand and
// reads the results from transforms, setters and callbacks. Frame 0 runs at time 0 during set-up,
// so at the default step of 1/60 s a tween created then and lasting d seconds completes in frame
// 60 * d. Most expected values come from the elapsed fraction of the duration passed through the
// ease. The order of calls matters: a tween counts from the frame in which it is created, and
// objects passed to Destroy go only at the end of the next frame.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

// The values follow from the curve formulas. OutQuint at 0.2 is 1 - 0.8^5 = 0.67232, and InOutQuad
// at 0.25 is 2 * 0.25^2 = 0.125.
TEST(Easing, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InQuad, 0.5f, 0.25f},      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::OutQuint, 0.2f, 0.67232f}, {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
  // The loop relies on the eases being numbered from 0 without gaps up to InOutBounce. An ease
  // declared after that one would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    Ease ease = static_cast<Ease>(e);
    // The ends are compared exactly, because a finished tween has to land on its target and not
    // merely near it.
    EXPECT_EQ(EaseValue(ease, 0), 0.0f) << e;
    EXPECT_EQ(EaseValue(ease, 1), 1.0f) << e;
    EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << e;
    EXPECT_EQ(EaseValue(ease, 7), 1.0f) << e;
    EXPECT_EQ(EaseValue(ease, std::nanf("")), 0.0f) << e;
  }
  // OutBack overshoots past the target before it settles.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.6f), 1.0f);
}

class Tweens : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    obj = engine->createObject("Obj");
    frames(1);  // frame 0 at time 0
  }
  TweenSystem& sys() { return *engine->system<TweenSystem>(); }
  // Runs frames until `flag` becomes true (at most `limit`); the frame in which it did.
  int64_t frameWhen(const bool& flag, int limit = 1000) {
    // The flag is held by reference, so a change made by a callback during a frame is seen before
    // the next one. If it is already true no frame runs, and -1 means that the limit ran out.
    for (int i = 0; i < limit && !flag; ++i) frames(1);
    return flag ? engine->frameCount() : -1;
  }
  GameObject* obj = nullptr;
};

TEST_F(Tweens, CompleteInTheFirstFrameAtOrAfterTheirEndTime) {
  struct Case {
    float dt, timeScale;
    int startFrame;
    float delay, duration;
    int64_t expectedFrame;
  } cases[] = {
      {1.0f / 60, 1, 0, 0, 0.5f, 30},     // 30 frames of 1/60 s
      {1.0f / 60, 1, 10, 0.2f, 0.3f, 40},  // started at 1/6 s, ends at 2/3 s
      {0.3f, 1, 0, 0, 1.0f, 4},           // frames at 0, 0.3, 0.6, 0.9, 1.2
      {1.0f / 60, 0.5f, 0, 0, 0.5f, 60},  // the time scale stretches it
      {1.0f / 60, 1, 3, 0, 0, 4},         // zero length: ends in the next tween step
  };
  for (const Case& c : cases) {
    // Each case needs a new engine, so that frame numbers and game time start again from 0 and the
    // last case's time scale is gone.
    TearDown();
    SetUp();
    engine->setTimeScale(c.timeScale);
    frames(c.startFrame, c.dt);
    bool done = false;
    int64_t doneFrame = -1;
    obj->transform().setLocalPosition({0, 0, 0});
    Tween::LocalMove(obj, {10, 20, 0}, c.duration).SetDelay(c.delay).OnComplete([&] {
      done = true;
      doneFrame = engine->frameCount();
      // The final value is set before the callback runs.
      EXPECT_EQ(obj->transform().localPosition(), Vec3(10, 20, 0));
    });
    for (int i = 0; i < 500 && !done; ++i) {
      frames(1, c.dt);
      // Until the callback has run the object must not be at its target, which catches a tween
      // that arrives a frame before it reports completion.
      if (!done) {
        EXPECT_NE(obj->transform().localPosition(), Vec3(10, 20, 0)) << "frame " << engine->frameCount();
      }
    }
    EXPECT_EQ(doneFrame, c.expectedFrame) << "dt " << c.dt << " start " << c.startFrame << " delay " << c.delay;
  }
}

TEST_F(Tweens, DefaultEaseIsOutQuadAndDelayHoldsTheStartValue) {
  obj->transform().setLocalPosition({100, 0, 0});
  Tween::LocalMove(obj, {200, 0, 0}, 0.5f);
  auto* other = engine->createObject("Other");
  other->transform().setLocalPosition({0, 0, 0});
  Tween::LocalMove(other, {0, 40, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
  frames(14);
  ExpectVec(other->transform().localPosition(), {0, 0, 0});
  // The delayed tween reads its start value only when it starts moving, at t = 0.25.
  other->transform().setLocalPosition({0, 20, 0});
  frames(1);  // t = 0.25: half way in time
  // Out-quad at half time gives 1 - 0.5^2 = 0.75, so x is 100 + 0.75 * 100 = 175.
  ExpectVec(obj->transform().localPosition(), {175, 0, 0});
  ExpectVec(other->transform().localPosition(), {0, 20, 0});
  frames(15);
  // At t = 0.5 the delayed tween is half way from the 20 it read at its start to 40, which is 30.
  // Had it read 0 at creation it would be at 20.
  ExpectVec(other->transform().localPosition(), {0, 30, 0});
}

// Fast turns by the difference brought within half a turn: 350 to 10 is +20, so half way is 360,
// and 30 to 380 is 350, taken as -10, so half way is 25. FastBeyond360 keeps the full 450 and
// passes 225.
TEST_F(Tweens, RotateTakesTheShortestWayRound) {
  struct Case {
    float from, to, halfway;
    RotateMode mode;
  } cases[] = {
      {350, 10, 360, RotateMode::Fast},  {10, 350, 0, RotateMode::Fast},
      {-170, 170, -180, RotateMode::Fast}, {0, 90, 45, RotateMode::Fast},
      {30, 380, 25, RotateMode::Fast},    {0, 450, 225, RotateMode::FastBeyond360},
  };
  for (const Case& c : cases) {
    obj->transform().setLocalEulerAngles({0, 0, c.from});
    Tween::Rotate(obj, {0, 0, c.to}, 1.0f, c.mode).SetEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(obj->transform().eulerAngles().z, c.halfway, 1e-3f) << c.from << " -> " << c.to;
    frames(30);
    // The finished tween reports the angle as it was asked for, so 380 stays 380 even though the
    // turn itself went down towards 20.
    EXPECT_FLOAT_EQ(obj->transform().eulerAngles().z, c.to) << c.from << " -> " << c.to;
  }
}

TEST_F(Tweens, RotateReachesWorldAnglesUnderARotatedParent) {
  GameObject* parent = engine->createObject("Parent");
  parent->transform().setLocalEulerAngles({0, 0, 30});
  obj->SetParent(parent, false);
  obj->transform().setLocalEulerAngles({0, 0, 0});
  bool done = false;
  Tween::Rotate(obj, {0, 0, 90}, 0.7f).SetEase(Ease::OutQuint).OnComplete([&] { done = true; });
  frames(21);  // 0.35 s: half the time, 0.96875 of the way
  // The world angle starts at the parent's 30 and has 60 to go, so the tween is at 88.125 here.
  EXPECT_NEAR(obj->transform().eulerAngles().z, 30 + 60 * 0.96875f, 1e-3f);
  EXPECT_EQ(frameWhen(done), 42);
  EXPECT_FLOAT_EQ(obj->transform().eulerAngles().z, 90);
  EXPECT_FLOAT_EQ(obj->transform().localEulerAngles().z, 60);
  // LocalRotate works in the parent's frame instead.
  Tween::LocalRotate(obj, {0, 0, 90}, 0.1f);
  frames(6);
  // The parent's 30 is added to the local 90.
  EXPECT_FLOAT_EQ(obj->transform().eulerAngles().z, 120);
}

TEST_F(Tweens, MoveAndScaleDriveWorldPositionAndLocalScale) {
  GameObject* parent = engine->createObject("Parent");
  parent->transform().setLocalPosition({100, 50, 0});
  parent->transform().setLocalScale({2, 2, 1});
  obj->SetParent(parent, false);
  Tween::Move(obj, {300, 50, 0}, 0.5f);
  Tween::Scale(obj, {0.7f, 0.7f, 0}, 0.5f);
  frames(30);
  ExpectVec(obj->transform().position(), {300, 50, 0}, 1e-3f);
  // The parent's offset and scale are undone to get the local position: (300 - 100) / 2 = 100 and
  // (50 - 50) / 2 = 0.
  ExpectVec(obj->transform().localPosition(), {100, 0, 0}, 1e-3f);
  EXPECT_EQ(obj->transform().localScale(), Vec3(0.7f, 0.7f, 0));
}

// The title's dial sequence: a rotation, then three tweens started from its completion.
TEST_F(Tweens, TweensStartedFromACompletionCountFromThatFrame) {
  GameObject* top = engine->createObject("Top");
  GameObject* bottom = engine->createObject("Bottom");
  float alpha = 1;
  int completed = 0;
  std::vector<int64_t> frames_;
  auto count = [&] {
    ++completed;
    frames_.push_back(engine->frameCount());
  };
  Tween::Rotate(obj, {0, 0, 90}, 0.7f).SetEase(Ease::OutQuint).OnComplete([&] {
    count();
    Tween::LocalMove(top, {0, 1600, 0}, 0.5f).OnComplete(count);
    Tween::LocalMove(bottom, {0, -1600, 0}, 0.5f).OnComplete(count);
    Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.9f).OnComplete(count);
  });
  bool allDone = false;
  for (int i = 0; i < 200 && !allDone; ++i) {
    frames(1);
    allDone = completed == 4;
  }
  // 0.7 s ends in frame 42. The follow-ups count from there: 30 frames for 0.5 s give 72, twice,
  // and 54 frames for 0.9 s give 96.
  EXPECT_EQ(frames_, (std::vector<int64_t>{42, 72, 72, 96}));
  EXPECT_EQ(top->transform().localPosition(), Vec3(0, 1600, 0));
  EXPECT_EQ(bottom->transform().localPosition(), Vec3(0, -1600, 0));
  EXPECT_EQ(alpha, 0.0f);
}

// The first tween dies with the object it moves. The second touches no object and dies with the
// holder passed as its owner. Neither runs its completion callback.
TEST_F(Tweens, DieSilentlyWithTheirTargetOrOwner) {
  GameObject* holder = engine->createObject("Holder");
  int callbacks = 0;
  int setterCalls = 0;
  Tween move = Tween::LocalMove(obj, {0, 100, 0}, 0.5f).OnComplete([&] { ++callbacks; });
  Tween fade = Tween::To(holder, [] { return 1.0f; }, [&](float) { ++setterCalls; }, 0, 0.5f).OnComplete([&] {
    ++callbacks;
  });
  frames(5);
  Destroy(obj);
  Destroy(holder);
  // Removal comes at the end of the frame: the tweens still step in this one.
  int before = setterCalls;
  frames(1);
  EXPECT_EQ(setterCalls, before + 1);
  EXPECT_FALSE(move.IsPlaying());
  EXPECT_FALSE(fade.IsPlaying());
  frames(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(setterCalls, before + 1);
  EXPECT_EQ(sys().runningCount(), 0);
  // Calls on ended tweens and tweens of absent targets do nothing.
  move.Kill(true);
  EXPECT_FALSE(Tween::LocalMove(nullptr, {1, 1, 1}, 1).IsPlaying());
  EXPECT_EQ(callbacks, 0);
}

TEST_F(Tweens, KillStopsAndKillCompleteFinishesOnce) {
  int callbacks = 0;
  Tween a = Tween::LocalMove(obj, {0, 100, 0}, 1).OnComplete([&] { ++callbacks; });
  GameObject* b = engine->createObject("B");
  Tween tb = Tween::LocalMove(b, {0, 100, 0}, 1).OnComplete([&] { ++callbacks; });
  frames(10);
  EXPECT_TRUE(a.IsPlaying());
  Vec3 stopped = obj->transform().localPosition();
  a.Kill();
  tb.Kill(true);
  // Kill(true) puts the object at its target and runs the callback at once, without waiting for a
  // frame, while the plain Kill of the other tween runs none.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(b->transform().localPosition(), Vec3(0, 100, 0));
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FALSE(tb.IsPlaying());
  tb.Kill(true);
  // Together with the first 10 these frames go past the 1 s duration, so a tween that was still
  // alive would have moved its object and called back by now.
  frames(70);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(obj->transform().localPosition(), stopped);
  // KillAll ends every tween of one object and leaves the others running.
  Tween x = Tween::LocalMove(obj, {1, 0, 0}, 1);
  Tween y = Tween::Scale(obj, {2, 2, 2}, 1);
  Tween z = Tween::Scale(b, {2, 2, 2}, 1);
  // The earlier move of this object was killed above, so only the two new tweens are counted.
  EXPECT_EQ(Tween::KillAll(obj), 2);
  EXPECT_FALSE(x.IsPlaying());
  EXPECT_FALSE(y.IsPlaying());
  EXPECT_TRUE(z.IsPlaying());
}

TEST_F(Tweens, GetterSetterFadesAlphaFromTheStartValue) {
  Color color{0.2f, 0.4f, 0.6f, 0.8f};
  bool done = false;
  Tween::To(
      obj, [&] { return color.a; },
      [&](float a) { color = Color(color.r, color.g, color.b, a); }, 0, 1.5f)
      .OnComplete([&] { done = true; });
  frames(45);  // half the time: out-quad gives 0.75 of the way
  // Alpha goes from 0.8 to 0, and 0.75 of the way leaves 0.2. The setter rebuilds the colour from
  // its current red, green and blue, so these stay as they were.
  EXPECT_NEAR(color.a, 0.2f, 1e-5f);
  EXPECT_EQ(frameWhen(done), 90);
  EXPECT_EQ(color, Color(0.2f, 0.4f, 0.6f, 0));
}

TEST_F(Tweens, SnappingRoundsToWholeUnitsOnlyWhenAsked) {
  GameObject* snapped = engine->createObject("Snapped");
  Tween::LocalMove(obj, {10, -10, 0}, 1).SetEase(Ease::Linear);
  Tween::LocalMove(snapped, {10, -10, 0}, 1).SetEase(Ease::Linear).SetSnapping(true);
  frames(15);  // a quarter of the way
  ExpectVec(obj->transform().localPosition(), {2.5f, -2.5f, 0});
  // The plain tween is at 2.5 and -2.5, which snapping turns into 3 and -3. At 0.3 s both tweens
  // stand at 3 and -3, so the snapped one has not moved in between.
  EXPECT_EQ(snapped->transform().localPosition(), Vec3(3, -3, 0));
  frames(3);
  ExpectVec(obj->transform().localPosition(), {3, -3, 0});
  EXPECT_EQ(snapped->transform().localPosition(), Vec3(3, -3, 0));
}

TEST_F(Tweens, EndedTweensFreeTheirSlotsForReuse) {
  std::vector<GameObject*> objs;
  for (int i = 0; i < 100; ++i) objs.push_back(engine->createObject("O" + std::to_string(i)));
  for (int round = 0; round < 3; ++round) {
    for (GameObject* o : objs) Tween::LocalMove(o, {1, 2, 3}, 0.1f);
    // 0.1 s takes 6 frames, so after 7 the whole round has ended and its slots are free for the
    // next.
    frames(7);
    EXPECT_EQ(sys().runningCount(), 0);
  }
  // Three rounds made 300 tweens, but at most 100 ran at once, so the pool has grown no further
  // than that.
  EXPECT_EQ(sys().poolSize(), 100u);
  // A handle to a finished tween does not reach the tween now using its slot.
  Tween old = Tween::Scale(obj, {2, 2, 2}, 0.1f);
  frames(7);
  Tween fresh = Tween::Scale(obj, {3, 3, 3}, 1);
  // The old handle must be recognised as stale, or this call would stop the newer tween.
  old.Kill();
  EXPECT_TRUE(fresh.IsPlaying());
}
