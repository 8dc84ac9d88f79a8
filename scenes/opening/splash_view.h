#pragma once
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class SplashView : public GameBaseView {
  AL_COMPONENT(SplashView, GameBaseView)
 public:
  // Starts `LogoFadein` by its name.
  void InitiallizeFromService();
  // "FadeIn", 1.2 s, "FadeOut", 1.2 s, then the next scene.
  al::Seq LogoFadein();
  void GotoNextScene();

  al::Ref<al::Animator> splashAnimatior;
};
