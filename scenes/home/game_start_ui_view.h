#pragma once
// The home screen's controls and idle loops.
#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/ui/button.h"

class GameStartUiView : public GameBaseView {
  AL_COMPONENT(GameStartUiView, GameBaseView)
 public:
  // Takes the child "UICanvas" of the view's parent when `uiCanvas` is not set.
  void Init() override;
  // Adds the click listeners of the start button, the About sign, the mail sign and the tank.
  void SetEvent();
  // Shows `offset` and starts the six idle loops.
  void StartAnimation();
  // Enables every audio source on the active objects of all loaded scenes, the surviving
  // root's included.
  void ActiveAllAudioSource();

  void OnClickStart();
  // Shows the pressed look at once and asks for the stage select.
  void SwitchStartButton();
  void OnClickAbout();
  // Opens a mail draft to the makers' contact address with placeholder subject and body.
  void OnClickMail();
  void OnClickTank();
  void OnClickDoctor();

  // The idle loops; each runs until the scene ends.
  al::Seq AboutAnimation();
  al::Seq DrHeadAnimator();
  al::Seq StartButtonAnimation();
  al::Seq MailAnimation();
  al::Seq TankAnimation();
  al::Seq MouseAnimation();
  // The reactions to a tap.
  al::Seq TankFaceAnimation();
  al::Seq DoctorFingerAnimation();

  al::Ref<al::GameObject> uiCanvas;
  al::Ref<al::Button> startButton;
  al::Ref<al::Button> aboutButton;
  al::Ref<al::Button> mailButton;
  al::Ref<al::Button> tankButton;
  al::Ref<al::GameObject> offset;
  bool isOnStartButton = false;
  al::Ref<al::Animator> tankAnimator;
  al::Ref<al::Animator> tankFaceAnimator;
  al::Ref<al::Animator> aboutAnimator;
  al::Ref<al::Animator> aboutSmokeAnimator;
  al::Ref<al::Animator> drHeadAnimator;
  al::Ref<al::Animator> doctorFingerAnimator;
  al::Ref<al::Animator> mailAnimator;
  al::Ref<al::Animator> startButtonAnimator;
  al::Ref<al::Animator> startButtonBaseAnimator;
  al::Ref<al::GameObject> startButtonOnObject;
  al::Ref<al::GameObject> startButtonBaseOnObject;
  al::Ref<al::Animator> startButtonBaseOnAnimator;
  al::Ref<al::Animator> mouseAnimator01;
  al::Ref<al::Animator> mouseAnimator03;
};

// The mail draft link: "mailto:" + address + "?subject=" + subject + "&body=" + body, subject
// and body percent-encoded as UTF-8. The address goes in as it is written ("lab+aliens@x.org"
// stays so), without a "mailto:" of its own in front, and with every character that has no
// place in an address percent-encoded ("a@b?cc=x@y" stays one address, "a@b%3Fcc%3Dx@y").
std::string MailDraftUrl(const std::string& address, const std::string& subject, const std::string& body);
