#pragma once
// The play screen's views: InGameView starts the stage once the scene is set up;
// InGameUiView holds the stage groups, the return button and the page lock.
#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/ui/event_trigger.h"

class InGameView : public GameBaseView {
  AL_COMPONENT(InGameView, GameBaseView)
 public:
  void InitiallizeFromService();
};

class InGameUiView : public GameBaseView {
  AL_COMPONENT(InGameUiView, GameBaseView)
 public:
  void Init() override;
  void UpdateCommand() override;

  void SetEvent();
  // Activates the group of the current stage; never deactivates one.
  void SetStage();
  // Back to the stage select unless the page is locked.
  void GotoBack();
  void LockPage(bool lockFlg);
  void OnClickLock();
  void OnPressDownLock();
  void OnPressUpLock();
  al::Seq ShowBalloon();
  al::Seq LockAnimation(bool isLock);

  al::Ref<al::GameObject> uiCanvas;
  al::Ref<al::GameObject> bg;
  int stageNum = 0;
  al::Ref<al::GameObject> stage1;
  al::Ref<al::GameObject> stage2;
  al::Ref<al::GameObject> stage3;
  al::Ref<al::GameObject> returnOnButton;
  al::Ref<al::GameObject> returnOffButton;
  al::Ref<al::EventTrigger> lockButton;
  al::Ref<al::GameObject> lockOnButton;
  al::Ref<al::GameObject> lockOffButton;
  al::Ref<al::GameObject> lockBalloonObject;
  al::Ref<al::GameObject> lockBalloonEnObject;
  al::Ref<al::Animator> lockAnimtor;
  bool isballoonShow = false;
  bool isLockButtonPress = false;
  bool isPageLock = false;
  bool isLockEventComplete = false;
  float longPressTime = 1.0f;
  float pressTime = 0;
};
