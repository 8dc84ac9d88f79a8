#pragma once
// The stage select's views: SelectView starts the screen once the service has loaded;
// SelectUiView holds the controls (back button, carousel, arrows' sounds, panels) and the
// preview figures that move in endless loops around the panels.
#include <vector>

#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/carousel.h"

class PanelView;

class SelectView : public GameBaseView {
  AL_COMPONENT(SelectView, GameBaseView)
 public:
  // Gives the back button its listener, then starts the preview loops.
  void InitiallizeFromService();
};

class SelectUiView : public GameBaseView {
  AL_COMPONENT(SelectUiView, GameBaseView)
 public:
  // Takes the canvas when the scene gives none, marks the view initialized and, on a
  // tablet, stands the back button 150 units lower.
  void Init() override;

  // True: the back button returns to the home scene. False changes nothing.
  void ActiveListener(bool isActive);
  // Starts the nine preview loops; each plays first and waits after.
  void StartAnimation();
  // The carousel's selection change: the panel on `element` is drawn selected, every
  // other panel plain. An empty element is ignored.
  void OnChangedPage(al::GameObject* element);
  void GotoPrevScene();
  // The arrows: the slide sound, then one turn of the carousel.
  void GotoNextPanel();
  void GotoPrevPanel();

  al::Seq ControlAnimator();
  al::Seq DoctorAnimator();
  al::Seq HandAnimator();
  al::Seq RobotAnimator();
  al::Seq Character02EyeAnimator();
  al::Seq Character02MouthAnimator();
  al::Seq Character02HandAnimator();
  al::Seq Character03Animator();
  al::Seq Character04Animator();

  al::Ref<al::GameObject> uiCanvas;
  al::Ref<al::Button> backButton;
  al::Ref<al::Carousel> scrollRect;
  al::Ref<al::AudioSource> slideAudio;
  al::Ref<al::AudioSource> slideSelect;
  std::vector<al::Ref<PanelView>> pageChildren;
  al::Ref<al::Animator> controlAnimator;
  al::Ref<al::Animator> doctorAnimator;
  al::Ref<al::Animator> handAnimator;
  al::Ref<al::Animator> robotAnimator;
  al::Ref<al::Animator> character02EyeAnimator;
  al::Ref<al::Animator> character02MouthAnimator;
  al::Ref<al::Animator> character02Hand01Animator;
  al::Ref<al::Animator> character02Hand02Animator;
  al::Ref<al::Animator> character02Hand03Animator;
  al::Ref<al::Animator> character03Chara01Animator;
  al::Ref<al::Animator> character03Chara02Animator;
  al::Ref<al::Animator> character03Chara03Animator;
  al::Ref<al::Animator> character04Animator;
  bool initialized = false;

  // How far the back button stands lower on a tablet.
  static constexpr float kTabletBackButtonDrop = 150;
};
