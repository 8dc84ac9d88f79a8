#pragma once
#include "framework/base_component.h"

class GameStartView : public GameBaseView {
  AL_COMPONENT(GameStartView, GameBaseView)
 public:
  // Wires the buttons, starts the idle loops and, unless the home scene lies beneath the
  // title, switches the sounds on.
  void InitiallizeFromService();
};
