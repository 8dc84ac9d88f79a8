/*
 * Requests the backdrop's animator state once from a coroutine begun in StartView; the last wait
 * has no step after it.
 */
#include "scenes/play/character04_back.h"

AL_REGISTER(Character04Back) {
  r.field("backAnimator", &Character04Back::backAnimator);
  r.sequence("StartAnimation", &Character04Back::StartAnimation);
}

void Character04Back::StartView() { al::StartCoroutine(this, StartAnimation(), "StartAnimation"); }

al::Seq Character04Back::StartAnimation() {
  if (backAnimator) backAnimator->Play("Move");
  co_await al::WaitForSeconds(0.8f);
}
