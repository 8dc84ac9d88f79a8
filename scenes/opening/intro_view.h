#pragma once
#include "framework/base_component.h"
#include "framework/multicast_event.h"
#include "platform/ui/button.h"

class IntroView : public GameBaseView {
  AL_COMPONENT(IntroView, GameBaseView)
 public:
  // The intro page shows itself; nothing to start.
  void InitiallizeFromService() {}
};

class IntroUiView : public GameBaseView {
  AL_COMPONENT(IntroUiView, GameBaseView)
 public:
  // Takes "UICanvas" beside the view when `uiCanvas` is not set, and the button at
  // "Offset/StartButton" below it.
  void Init() override;
  void StartView() override;
  void NotifyDestroy() override {}
  // true: adds `OnClickStart` as a click listener of the start button; false: removes every
  // listener that code added to it.
  void ActiveListener(bool isActive);
  void OnClickStart();
  void GotoNextScene();
  void LoopUpdate(al::Object* /*sender*/, const al::EventArgs& /*e*/) {}
  void LoopLateUpdate(al::Object* /*sender*/, const al::EventArgs& /*e*/) {}

  al::Ref<al::GameObject> uiCanvas;
  al::Ref<al::Button> startButton;
};
