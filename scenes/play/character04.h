#pragma once
// The burst stage's big alien: each press blows it up one step; every fifth it bursts.
#include "framework/base_component.h"

class Character04 : public GameBaseView {
  AL_COMPONENT(Character04, GameBaseView)
 public:
  void OnClickCharacter();
};
