/*
 * Exposes one registered method that plays the second mouse's animator, and does nothing while
 * that animator is not set.
 */
#include "scenes/home/mouse_animation_controller.h"

AL_REGISTER(MouseAnimationController) {
  r.field("mouseAnimator02", &MouseAnimationController::mouseAnimator02);
  r.method("PlayMose2Animation", &MouseAnimationController::PlayMose2Animation);
}

void MouseAnimationController::PlayMose2Animation() {
  if (mouseAnimator02) mouseAnimator02->Play("Move");
}
