/*
 * Requests one animator state from a coroutine started by StartView; nothing follows the final
 * wait, so it only delays the coroutine's end.
 */
#include "scenes/play/character03_back.h"

AL_REGISTER(Character03Back) {
  r.field("backAnimator", &Character03Back::backAnimator);
  r.sequence("StartAnimation", &Character03Back::StartAnimation);
}

void Character03Back::StartView() { al::StartCoroutine(this, StartAnimation(), "StartAnimation"); }

al::Seq Character03Back::StartAnimation() {
  if (backAnimator) backAnimator->Play("Move");
  co_await al::WaitForSeconds(0.8f);
}
