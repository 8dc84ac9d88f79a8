// The stage content as the play screen uses it: every part, state, picture and sound is
// there, the animation events reach their sound player, and presses land where the tap
// handler expects them.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/render/sprite.h"
#include "scenes/play/animation_audio_controller.h"
#include "scenes/play/character02_eye.h"
#include "scenes/play/character02_hand.h"
#include "scenes/play/character02_mouse.h"
#include "scenes/play/character03_back.h"
#include "scenes/play/character04.h"
#include "scenes/play/character04_back.h"
#include "stages/stage_fixture.h"

namespace {

// These tests open each stage prefab, check that the components, references and animator states
// the scripts rely on exist, then play the stage long enough for its clips and events to run.
// Problems surface as logged errors or sprite reports, which must be empty at the end, and sounds
// are counted in the trace. The last two tests send real pointer input instead and look at which
// object a probe on the field says was hit.
class StageContent : public stagetest::StageFixture {
 protected:
  // The first list is taken by value so it can be extended and returned without touching the
  // caller's.
  static std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  void ExpectNoReports() {
    // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
    // reports themselves.
    EXPECT_EQ(Joined(stagetest::Errors(), al::SpriteLibrary::reports()), std::vector<std::string>{});
  }
  static void ExpectStates(al::Animator* a, const std::vector<std::string>& states) {
    // A failed assert leaves this helper only; the calling test carries on.
    ASSERT_NE(a, nullptr);
    for (const std::string& s : states) EXPECT_TRUE(a->HasState(s)) << a->controller << " lacks " << s;
  }
};

TEST_F(StageContent, TheEyeStagePlaysThroughWithoutAProblem) {
  OpenPrefab("play/Stage1");
  const std::string s = "Canvas/Field/S/";
  for (int i = 1; i <= 5; ++i) {
    auto* eye = Comp<Character02Eye>(s + "Eye" + std::to_string(i));
    ASSERT_NE(eye, nullptr) << i;
    EXPECT_EQ(eye->gameObject()->tag(), "Player");
    EXPECT_TRUE(eye->icon && eye->ball && eye->characterBox && eye->eyeAudioSource && eye->eyeAnimator) << i;
    ExpectStates(eye->eyeAnimator.get(), {"Open", "Close"});
  }
  for (const char* hand : {"HandL", "HandR"}) ExpectStates(Comp<Character02Hand>(s + hand)->handAnimation.get(), {"Move", "Move2"});
  ExpectStates(Comp<Character02Mouse>(s + "Mouth")->mouseAnimation.get(), {"Move"});
  // Every eye blinks twice, the mouth mumbles twice: every clip and event runs.
  until(3);
  // Each eye must be ready again when a round starts. The slowest reopening begins 2.6 s after the
  // close and takes 0.8 s, 3.4 s in all, so a round of 3.5 s just covers it.
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 5; ++i) {
      auto* eye = Comp<Character02Eye>(s + "Eye" + std::to_string(i));
      // A busy eye would refuse a real tap, so closing it here would test a case that play never
      // reaches.
      ASSERT_FALSE(eye->IsTap || eye->IsAnimation);
      al::StartCoroutine(eye, eye->CloseAnimation(), "CloseAnimation");
    }
    until(engine->time() + 3.5);
  }
  // The two rounds end at about 10 s, just as the mouth starts its second mumble; the extra second
  // lets that one sound too.
  until(11);
  ExpectNoReports();
  EXPECT_EQ(traceLines("audio.play Stage/" + s + "Mouth/Voice").size(), 2u);
  EXPECT_EQ(traceLines("audio.play Stage/" + s + "Mouth/Giggle").size(), 2u);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(traceLines("audio.play Stage/" + s + "Eye" + std::to_string(i) + "/Sound").size(), 5u)
        << "a sound at each of the 2 closes and the 3 opens of eye " << i;
}

TEST_F(StageContent, TheBurstStagePlaysThroughWithoutAProblem) {
  OpenPrefab("play/Stage3");
  frames(1);
  auto* alien = Comp<Character04>("Canvas/Field/S/Alien");
  ASSERT_NE(alien, nullptr);
  std::vector<std::string> steps;
  // The press cycle uses every number from 0 to 20, with 0 as the end of the third burst.
  for (int i = 0; i <= 20; ++i) steps.push_back(std::to_string(i));
  ExpectStates(alien->animator.get(), steps);
  ASSERT_NE(alien->animationAudioController, nullptr);
  EXPECT_GE(alien->animationAudioController->stege4BlowUpAudio.size(), 4u);
  EXPECT_GE(alien->animationAudioController->stege4VoiceJackAudio.size(), 5u);
  EXPECT_NE(alien->TapAreaTransform, nullptr);
  ExpectStates(Comp<Character04Back>("Canvas/Field/S/Back")->backAnimator.get(), {"Move"});
  for (int i = 0; i < 15; ++i) {
    // At 0.8 s apart each press falls after the previous burst has landed, 0.6 s after its own
    // press, so none is refused. The fifteenth comes at 12.2 s.
    until(1.0 + 0.8 * i);
    alien->OnClickCharacter();
  }
  until(16);
  ExpectNoReports();
  // The events of the clips: a squeak before each burst, the burst, the landing.
  EXPECT_EQ(traceLines("Alien/Voice stage3/Squeak").size(), 3u);
  // Fifteen presses hold three bursts, at the fifth, tenth and fifteenth, hence three of each
  // event sound.
  EXPECT_EQ(traceLines("Alien/SE stage3/Break").size(), 3u);
  EXPECT_EQ(traceLines("Alien/Voice stage3/Voice5").size(), 3u);
}

TEST_F(StageContent, TheRoamingStageBackdropMoves) {
  OpenPrefab("play/Stage2Back");
  auto* back = Comp<Character03Back>("Canvas/Field/S");
  ASSERT_NE(back, nullptr);
  ExpectStates(back->backAnimator.get(), {"Move"});
  // The position is copied before time runs, so the bubble's rise is measured from its start.
  al::Vec3 bubble = Obj("Canvas/Field/S/BubbleL1")->transform().localPosition();
  until(1.5);
  EXPECT_GT(Obj("Canvas/Field/S/BubbleL1")->transform().localPosition().y, bubble.y + 100);
  ExpectNoReports();
}

TEST_F(StageContent, PressesOnAnEyeHitItsTaggedHitArea) {
  OpenPrefab("play/Stage1");
  // The probe collects the object under each press, so the newest entry belongs to the press just
  // made.
  auto* probe = Comp<stagetest::DownProbe>("Canvas/Field");
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    al::GameObject* eye = Obj("Canvas/Field/S/Eye" + std::to_string(i));
    Press(eye);
    ASSERT_FALSE(probe->hits.empty());
    al::GameObject* hit = probe->hits.back().get();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->tag(), "Player");
    ASSERT_NE(hit->parent(), nullptr);
    // The hit object is a direct child of the eye, and both carry the tag, so the eye can be
    // reached through the parent.
    EXPECT_EQ(hit->parent(), eye);
    EXPECT_EQ(hit->parent()->tag(), "Player");
  }
  // Away from the eyes nothing on the stage takes the press.
  size_t before = probe->hits.size();
  Press(Obj("Canvas/Field/S/Mouth"));
  // An unchanged count means the press reached no target; looking at the last hit would only show
  // the fifth eye again.
  EXPECT_EQ(probe->hits.size(), before);
}

TEST_F(StageContent, TheTapAreaGrowsWithTheAlien) {
  OpenPrefab("play/Stage3");
  frames(1);
  auto* probe = Comp<stagetest::DownProbe>("Canvas/Field");
  auto* alien = Comp<Character04>("Canvas/Field/S/Alien");
  // Despite its name the field yields a game object, so it can be compared directly with what the
  // probe records.
  al::GameObject* tapArea = alien->TapAreaTransform.get();
  al::GameObject* face = Obj("Canvas/Field/S/Alien/Body/Face");
  // Just above the small alien's head: outside the tap area at first.
  al::Vec2 head;
  ASSERT_TRUE(al::Input::ScreenPointOf(face, head));
  // Screen y grows downwards, so subtracting moves the point up.
  const al::Vec2 above{head.x, head.y - 330};
  auto pressAt = [&](al::Vec2 at) -> al::GameObject* {
    const size_t before = probe->hits.size();
    al::Input::Push({al::PointerInput::Phase::Down, 0, at});
    frames(1);
    al::Input::Push({al::PointerInput::Phase::Up, 0, at});
    frames(1);
    // Without the count check a press that hits nothing would return the hit of an earlier press.
    return probe->hits.size() > before ? probe->hits.back().get() : nullptr;
  };
  EXPECT_EQ(pressAt(head), tapArea);
  EXPECT_EQ(pressAt(above), nullptr);
  // Four presses take the tap area from 0.6 to its full 1.0; a fifth would burst the alien and
  // shrink it to 0.5.
  for (int i = 0; i < 4; ++i) {
    alien->OnClickCharacter();
    frames(1);
  }
  until(engine->time() + 0.5);
  EXPECT_EQ(pressAt(above), tapArea) << "the blown-up alien is pressed there";
}

}  // namespace
