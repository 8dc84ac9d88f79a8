/*
 * Alternates two animator states from one endless coroutine, which StartView starts.
 */
#include "scenes/play/character02_hand.h"

AL_REGISTER(Character02Hand) {
  r.field("handAnimation", &Character02Hand::handAnimation);
  r.sequence("HandAnimation", &Character02Hand::HandAnimation);
}

void Character02Hand::StartView() { al::StartCoroutine(this, HandAnimation(), "HandAnimation"); }

al::Seq Character02Hand::HandAnimation() {
  for (;;) {
    // Tested again at each use, because the reference may have become empty during a wait.
    if (handAnimation) handAnimation->Play("Move");
    co_await al::WaitForSeconds(2.0f);
    if (handAnimation) handAnimation->Play("Move2");
    co_await al::WaitForSeconds(2.0f);
  }
}
