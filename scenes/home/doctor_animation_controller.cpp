/*
 * Plays "Move" on the bound bubble animator whenever the registered method is called; without an
 * animator nothing happens.
 */
#include "scenes/home/doctor_animation_controller.h"

AL_REGISTER(DoctorAnimationController) {
  r.field("doctorSerifAnimator", &DoctorAnimationController::doctorSerifAnimator);
  r.method("ShowDoctorSerifAnimator", &DoctorAnimationController::ShowDoctorSerifAnimator);
}

void DoctorAnimationController::ShowDoctorSerifAnimator() {
  if (doctorSerifAnimator) doctorSerifAnimator->Play("Move");
}
