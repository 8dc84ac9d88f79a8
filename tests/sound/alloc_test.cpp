// Once its sources exist, the sound manager allocates nothing: not while fades run frame by
// frame, and not when effects are played by name on the pool.
#include <atomic>
#include <cstdlib>
#include <new>

#include "sound_fixture.h"
#include "support/allocation_counter.h"

class SoundAllocation : public test::SoundFixture {};

TEST_F(SoundAllocation, FadesAndEffectsAllocateNothingOnceWarm) {
  engine->setTrace(nullptr);
  SoundManager* m = Open();
  auto round = [&] {
    m->PlayFadInBGM("Calm", 0.5f, 0.25f);
    frames(50);
    m->PlayCrossfadBGM("Busy", 0.5f, 0.25f);
    for (int i = 0; i < 50; ++i) {
      m->PlaySE("Blip");
      m->PlaySE(1, 0.1f);
      if (m->IsPlayingSE("Boop")) m->StopSE("Boop");
      frames(1);
    }
    m->PlayCrossfadBGM("Calm", 0.5f, 0.25f);
    frames(50);
    m->StopAllBGM();
    m->StopAllSE();
    frames(1);
  };
  round();  // every clip synthesized, every buffer grown
  EXPECT_EQ(test::AllocationsDuring(round), 0);
}
