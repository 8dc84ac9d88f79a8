#pragma once
#include "framework/base_component.h"

class TitleView : public GameBaseView {
  AL_COMPONENT(TitleView, GameBaseView)
 public:
  void InitiallizeFromService();
  void GotoNextScene();
  void RemoveScene();
};
