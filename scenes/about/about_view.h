#pragma once
// The views of the About screen. AboutView starts the screen once the context has run its
// command; AboutUiView owns the page, its buttons and the decorations' idle loops.
#include <string>

#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

class AboutView : public GameBaseView {
  AL_COMPONENT(AboutView, GameBaseView)
 public:
  void InitiallizeFromService();
  void NotifyDestroy() override {}
};

class AboutUiView : public GameBaseView {
  AL_COMPONENT(AboutUiView, GameBaseView)
 public:
  enum class ArrowEnum { UP = 0, DOWN = 1 };

  // Content local y above which the page counts as scrolled to its lower part.
  static constexpr float kArrowSwitchY = 2000;
  static constexpr float kPageTopY = 600;
  static constexpr float kPageBottomY = 3200;
  static constexpr float kArrowMoveSeconds = 0.8f;
  static constexpr float kIPadBackButtonDrop = 150;

  AboutUiView();
  AboutUiView(const AboutUiView&) = default;

  void Init() override;
  void UpdateCommand() override;
  void NotifyDestroy() override {}

  void SetEvent();
  void StartAnimation();
  void UpdateScrollArrow(ArrowEnum arrowFlg);

  void OnClickBack();
  void OnClickFunds();
  void OnClickArrowUp();
  void OnClickArrowDown();
  void OnClickCompanyLinkButton();
  void Purchase();
  void PurchaseEnd(bool result);

  // The idle loops: play "Move", wait the period, again, for as long as the screen lives.
  al::Seq armAnimation();
  al::Seq chargeAnimation();
  al::Seq drAnimation();
  al::Seq eyeAnimation();
  al::Seq monitor01Animation();
  al::Seq monitor02Animation();
  al::Seq monitor03Animation();
  al::Seq arrowDownAnimation();

  al::Ref<al::GameObject> uiCanvas;
  // The makers' home page, from the setting "HomePageUrl" when the screen is made.
  const std::string homePageUrl;
  al::Ref<al::Button> backButton;
  al::Ref<al::Button> fundsButton;
  al::Ref<al::Button> arrowUPButton;
  al::Ref<al::Button> arrowDownButton;
  al::Ref<al::AudioSource> arrowButtonAudio;
  al::Ref<al::RectTransform> viewContent;
  al::Ref<al::Text> conceptTitleText;
  al::Ref<al::GameObject> conceptDetailText;
  al::Ref<al::GameObject> conceptDetailEnText;
  al::Ref<al::Text> companyTitleText;
  al::Ref<al::GameObject> companyDetailText;
  al::Ref<al::GameObject> companyDetailEnText;
  al::Ref<al::Text> researchTitleText;
  al::Ref<al::GameObject> researchDetailText;
  al::Ref<al::GameObject> researchDetailEnText;
  al::Ref<al::Animator> ArmAnimation;
  al::Ref<al::Animator> ChargeAnimation;
  al::Ref<al::Animator> DrAnimation;
  al::Ref<al::Animator> EyeAnimation;
  al::Ref<al::Animator> Monitor01Animation;
  al::Ref<al::Animator> Monitor02Animation;
  al::Ref<al::Animator> Monitor03Animation;
  al::Ref<al::Animator> ArrowUPAnimation;
  al::Ref<al::Animator> ArrowDownAnimation;
  ArrowEnum arrowAnimatorFlg = ArrowEnum::DOWN;
  al::Ref<al::GameObject> companyLink;
  al::Ref<al::GameObject> companyEnLink;
  al::Ref<al::Button> companyLinkButton;
  al::Ref<al::GameObject> PurchaseSuccess;
  al::Ref<al::GameObject> PurchaseFailed;
  // The failure notice's message in Japanese and its English twin; the one of the device
  // language is shown when the notice opens.
  al::Ref<al::GameObject> purchaseFailedDetailText;
  al::Ref<al::GameObject> purchaseFailedDetailEnText;

 private:
  al::Seq IdleLoop(al::Ref<al::Animator> AboutUiView::*animator, float period);
};

AL_ENUM(AboutUiView::ArrowEnum, {"UP", 0}, {"DOWN", 1})
