#pragma once
#include "framework/base_component.h"

class GameStartView : public GameBaseView {
  AL_COMPONENT(GameStartView, GameBaseView)
 public:
  void InitiallizeFromService();
};

class GameStartUiView : public GameBaseView {
  AL_COMPONENT(GameStartUiView, GameBaseView)
 public:
  void Init() override;
  void SetEvent();
  void StartAnimation();
  void ActiveAllAudioSource();

  al::Ref<al::GameObject> uiCanvas;
  bool isOnStartButton = false;
};
