#pragma once
// An eye of the eye stage: it wobbles its eyeball, shuts when pressed and opens again a
// little elsewhere.
#include "framework/base_component.h"

class Character02Eye : public GameBaseView {
  AL_COMPONENT(Character02Eye, GameBaseView)
 public:
  al::Seq OpenAnimation();
  al::Seq CloseAnimation();

  bool IsTap = false;
  bool IsAnimation = false;
};
