// Once a stage runs, its frames allocate nothing: the eyeballs' pushes, the hands' and the
// mouth's loops, the burst alien's breath. (An animation event, and the sequence a sound
// event starts, may allocate: they come seconds apart, not every frame.)
#include <atomic>
#include <cstdlib>
#include <new>

#include "stages/stage_fixture.h"
#include "support/allocation_counter.h"

namespace {

class StageFrames : public stagetest::StageFixture {
 protected:
  long AllocationsOver(int n) {
    return test::AllocationsDuring([&] { frames(n); });
  }
};

TEST_F(StageFrames, TheEyeStageAllocatesNothingOnceItsEyesAreOpen) {
  engine->setTrace(nullptr);
  OpenPrefab("play/Stage1");
  until(10.5);  // every eye open, every hand and mouth state entered, the mouth's mumble done
  EXPECT_EQ(AllocationsOver(60 * 9), 0) << "up to the next mumble at 20 s";
}

TEST_F(StageFrames, TheBurstStageAllocatesNothingWhileItsAlienBreathes) {
  engine->setTrace(nullptr);
  OpenPrefab("play/Stage3");
  until(1.3);  // past the breath's first sound event, at 1.2 s
  EXPECT_EQ(AllocationsOver(60 * 2), 0);
}

}  // namespace
