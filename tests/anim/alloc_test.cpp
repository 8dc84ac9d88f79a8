// Once every animator has entered its states, a pass allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "anim/anim_support.h"
#include "support/allocation_counter.h"

using namespace al;
using animtest::AnimTest;

TEST_F(AnimTest, APassAllocatesNothing) {
  // With tracing off, no trace output can add to the allocations being counted.
  engine->setTrace(nullptr);
  // Two states handing over to each other: rebinding, stepped writes and every kind of track.
  files["anim/Spin.json"] = R"({"states": {"Spin": {"loop": true, "length": 0.1,
    "tracks": [{"property": "localEulerAngles.z", "keys": [[0, 0], [0.1, 360]]}]}}})";
  // Each state lasts only 0.05 s, so the counted passes go through many handovers and not just
  // through steady playback.
  Animator* a = open(R"({"default": "A", "states": {
    "A": {"length": 0.05, "next": "B", "tracks": [
      {"property": "localPosition", "keys": [[0, [0, 0]], [0.05, [5, 5]]]},
      {"property": "color", "keys": [[0, [1, 0, 0, 1]], [0.05, [0, 1, 0, 0.5]]]},
      {"target": "Eye/Lid", "property": "Swatch.sprite", "keys": [[0, "a"], [0.02, "b"]]}]},
    "B": {"length": 0.05, "next": "A", "tracks": [
      {"property": "localScale", "keys": [[0, 1], [0.05, 2]]},
      {"target": "Eye/Lid", "property": "alpha", "keys": [[0, 1], [0.05, 0]]}]}}})");
  ASSERT_NE(a, nullptr);
  auto* spin = rig()->Find("Eye")->AddComponent<Animator>();
  spin->controller = "Spin";
  spin->Play("Spin");
  for (int i = 0; i < 50; ++i) Instantiate(rig());
  frames(10);
  auto* system = engine->system<AnimatorSystem>();
  // The rig and its 50 copies make 51 objects, each with one animator on the rig and one on Eye.
  ASSERT_EQ(system->animatorCount(), 102u);

  EXPECT_EQ(test::AllocationsDuring([&] {
              // Calls the animators' pass directly instead of stepping whole frames, so nothing
              // else the engine does is counted.
              for (int i = 0; i < 120; ++i) system->afterLateUpdate();
            }),
            0);
  // Either one-letter name will do; an empty name would mean the animator had stopped and the
  // passes had measured nothing.
  EXPECT_EQ(rig()->GetComponent<Animator>()->stateName().size(), 1u);
  EXPECT_FALSE(engine->failed());
}
