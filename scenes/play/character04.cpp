/*
 * Steps animationKey through the animator's states, one step for a press and two more from
 * BreakActionEvent when the press lands on a squeeze. OnClickCharacter sets isTapping and
 * BreakActionEvent clears it on both of its exits, so a press that did not start that coroutine
 * would leave the alien locked. Sound and tap area are derived from the key through LookOf.
 */
#include "scenes/play/character04.h"

#include <string>

#include "platform/tween/tween.h"

AL_REGISTER(Character04) {
  r.field("animationKey", &Character04::animationKey);
  r.field("TapAreaTransform", &Character04::TapAreaTransform);
  r.field("EndKey", &Character04::EndKey);
  r.field("animator", &Character04::animator);
  r.field("animationAudioController", &Character04::animationAudioController);
  r.field("isTapping", &Character04::isTapping);
  r.method("OnClickCharacter", &Character04::OnClickCharacter);
  r.method("SetTapAreaRange", &Character04::SetTapAreaRange);
  r.sequence("BreakActionEvent", &Character04::BreakActionEvent);
}

namespace {

struct StepLook {
  int blowStep;  // -1: none
  float scale;
};

// The look of a step: the cycle of seven (idle, four blow steps, the squeeze before the
// burst, the burst) repeats three times; step 20 is a burst like 6 and 13.
StepLook LookOf(int key) {
  static constexpr StepLook kCycle[7] = {{-1, 0.6f}, {0, 0.7f}, {1, 0.8f}, {2, 0.9f},
                                         {3, 1.0f},  {-1, 0.5f}, {-1, 1.0f}};
  // Guards the table index: a negative key would give a negative remainder. Keys outside the range
  // get no blow sound and full scale.
  if (key < 0 || key > 20) return {-1, 1.0f};
  // Step 16 has remainder 2, so it plays blow step 1 and scales the tap area to 0.8.
  return kCycle[key % 7];
}

// These are the squeeze steps, remainder 5 in the cycle, each directly before a burst step.
bool IsBurstStep(int key) { return key == 5 || key == 12 || key == 19; }

}  // namespace

void Character04::StartView() {
  al::Application::setTargetFrameRate(60);
  animator = gameObject()->GetComponent<al::Animator>();
  // Fits the tap area to the starting key; key 0 has no blow step, so it makes no sound.
  SetTapAreaRange();
}

void Character04::NotifyDestroy() { al::Application::setTargetFrameRate(30); }

void Character04::PlayStep() {
  // Names of up to 15 characters live inside the string itself: no allocation per press.
  if (animator) animator->Play(std::to_string(animationKey));
}

void Character04::OnClickCharacter() {
  if (isTapping) return;
  isTapping = true;
  // A key at or past EndKey starts over: 20 becomes 0 and the increment then makes it 1, so a
  // press does not land on the idle step 0.
  if (animationKey >= EndKey) animationKey = 0;
  ++animationKey;
  PlayStep();
  SetTapAreaRange();
  al::StartCoroutine(this, BreakActionEvent(), "BreakActionEvent");
}

void Character04::SetTapAreaRange() {
  StepLook look = LookOf(animationKey);
  if (look.blowStep >= 0 && animationAudioController) animationAudioController->PlayBlowAudioForInGame4(look.blowStep);
  if (TapAreaTransform) TapAreaTransform->transform().setLocalScale({look.scale, look.scale, 1});
}

al::Seq Character04::BreakActionEvent() {
  // Read before the waits and the jump, so that the drop ends where the alien stood.
  al::Vec3 home = transform().localPosition();
  al::Ref<al::GameObject> self(gameObject());
  if (!IsBurstStep(animationKey)) {
    isTapping = false;
    co_return;
  }
  co_await al::WaitForSeconds(0.1f);
  ++animationKey;
  PlayStep();
  co_await al::WaitForSeconds(0.3f);
  ++animationKey;
  // From step 19 the burst shows 20, then the key reaches 21 and wraps to 0. From step 5 it shows
  // 6 and rests on 7, the idle step of the next round.
  if (animationKey >= EndKey) animationKey = 0;
  PlayStep();
  transform().setLocalPosition({home.x, home.y + 300, 0});
  // This only starts the drop. Nothing waits for it, so presses are accepted again during its 0.2
  // seconds.
  al::Tween::LocalMove(self, {home.x, home.y, 0}, 0.2f).SetSnapping(false);
  isTapping = false;
}
