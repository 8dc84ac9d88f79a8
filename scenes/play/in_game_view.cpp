/*
 * Prepares the play screen and runs its page lock. Init copies the chosen stage number, attaches
 * the button listeners and switches on the stage's group; InGameView requests that same activation
 * after loading. For the lock, a press starts a countdown, UpdateCommand runs it down each frame,
 * and LockPage flips the state when it expires. A click that did not complete a hold shows a hint
 * balloon instead. isPageLock is what GotoBack obeys, and isLockEventComplete separates a finished
 * hold from a short tap.
 */
#include "scenes/play/in_game_view.h"

#include <string>

#include "framework/root_context.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "scenes/play/in_game_context.h"
#include "util/component_utils.h"
#include "util/device_info.h"
#include "util/language_util.h"

AL_REGISTER(InGameView) { r.method("InitiallizeFromService", &InGameView::InitiallizeFromService); }

AL_REGISTER(InGameUiView) {
  r.field("uiCanvas", &InGameUiView::uiCanvas);
  r.field("bg", &InGameUiView::bg);
  r.field("stageNum", &InGameUiView::stageNum);
  r.field("stage1", &InGameUiView::stage1);
  r.field("stage2", &InGameUiView::stage2);
  r.field("stage3", &InGameUiView::stage3);
  r.field("returnOnButton", &InGameUiView::returnOnButton);
  r.field("returnOffButton", &InGameUiView::returnOffButton);
  r.field("lockButton", &InGameUiView::lockButton);
  r.field("lockOnButton", &InGameUiView::lockOnButton);
  r.field("lockOffButton", &InGameUiView::lockOffButton);
  r.field("lockBalloonObject", &InGameUiView::lockBalloonObject);
  r.field("lockBalloonEnObject", &InGameUiView::lockBalloonEnObject);
  r.field("lockAnimtor", &InGameUiView::lockAnimtor);
  r.field("isballoonShow", &InGameUiView::isballoonShow);
  r.field("isLockButtonPress", &InGameUiView::isLockButtonPress);
  r.field("isPageLock", &InGameUiView::isPageLock);
  r.field("isLockEventComplete", &InGameUiView::isLockEventComplete);
  r.field("longPressTime", &InGameUiView::longPressTime);
  r.field("pressTime", &InGameUiView::pressTime);
  r.method("SetEvent", &InGameUiView::SetEvent);
  r.method("SetStage", &InGameUiView::SetStage);
  r.method("GotoBack", &InGameUiView::GotoBack);
  r.method("LockPage", &InGameUiView::LockPage);
  r.method("OnClickLock", &InGameUiView::OnClickLock);
  r.method("OnPressDownLock", &InGameUiView::OnPressDownLock);
  r.method("OnPressUpLock", &InGameUiView::OnPressUpLock);
  r.sequence("ShowBalloon", &InGameUiView::ShowBalloon);
  r.sequence("LockAnimation", &InGameUiView::LockAnimation);
}

void InGameView::InitiallizeFromService() {
  InGameContext* ctx = InGameContext::Instance();
  if (ctx && ctx->uiView) ctx->uiView->SetStage();
}

void InGameUiView::Init() {
  // Falls back to the sibling named UICanvas, and must come before the tablet test, which is given
  // this object.
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");
  if (RootContext* root = RootContext::Instance()) {
    // Has to be read before SetStage below, which picks the group from it.
    stageNum = root->service->selectedStageNum;
    al::Debug::Log("INGAME: stageNum " + std::to_string(stageNum));
  }
  // Tablets give the return button room below the status area.
  if (DeviceInfo::IsIPad(uiCanvas.get()) && returnOnButton) {
    al::Transform& t = returnOnButton->transform();
    al::Vec3 p = t.localPosition();
    t.setLocalPosition({p.x, p.y - 160, p.z});
  }
  SetEvent();
  SetStage();
}

// Meant to run once per view: each call adds listeners without removing earlier ones, so a second
// call would make a single press act twice.
void InGameUiView::SetEvent() {
  if (returnOnButton)
    if (auto* button = returnOnButton->GetComponent<al::Button>()) button->onClick.AddListener([this] { GotoBack(); });
  if (lockButton) {
    lockButton->AddListener(al::EventTriggerType::PointerDown, [this](al::PointerEventData&) { OnPressDownLock(); });
    lockButton->AddListener(al::EventTriggerType::PointerUp, [this](al::PointerEventData&) { OnPressUpLock(); });
    lockButton->AddListener(al::EventTriggerType::PointerClick, [this](al::PointerEventData&) { OnClickLock(); });
  }
}

void InGameUiView::SetStage() {
  al::Debug::Log("INGAME: SetStage " + std::to_string(stageNum));
  // A number outside 1 to 3 selects no group and leaves the scene as it is.
  al::GameObject* group = stageNum == 1 ? stage1.get() : stageNum == 2 ? stage2.get() : stageNum == 3 ? stage3.get() : nullptr;
  if (group) group->SetActive(true);
}

void InGameUiView::GotoBack() {
  if (isPageLock) return;
  if (InGameContext* ctx = InGameContext::Instance()) ctx->command->GotoPrevScene();
}

void InGameUiView::UpdateCommand() {
  // The test on pressTime makes a hold toggle only once, however long the finger stays. With
  // longPressTime 1 and frames of 0.3 s it goes 0.7, 0.4, 0.1, -0.2 and toggles on the fourth
  // frame.
  if (isLockButtonPress && pressTime > 0) {
    pressTime -= al::Time::deltaTime();
    if (pressTime <= 0) LockPage(!isPageLock);
  }
}

void InGameUiView::OnPressDownLock() {
  // Clears the result of the previous hold, which would otherwise suppress the balloon for this
  // press.
  isLockEventComplete = false;
  isLockButtonPress = true;
  pressTime = longPressTime;
}

// Ends the countdown, so a short press cannot toggle later. isLockEventComplete is left alone,
// because OnClickLock still needs it.
void InGameUiView::OnPressUpLock() {
  isLockButtonPress = false;
  pressTime = 0;
}

void InGameUiView::OnClickLock() {
  // isballoonShow keeps a second balloon from starting while one is showing or fading.
  if (!isballoonShow && !isLockEventComplete) al::StartCoroutine(this, ShowBalloon(), "ShowBalloon");
}

// Swaps the on and off pictures of both buttons together with isPageLock, so that what is shown
// matches what GotoBack allows. Setting isLockEventComplete also makes LockHoldRing hide its ring.
void InGameUiView::LockPage(bool lockFlg) {
  ComponentUtils::SetActiveObject(lockOffButton.get(), !lockFlg);
  ComponentUtils::SetActiveObject(lockOnButton.get(), lockFlg);
  isPageLock = lockFlg;
  ComponentUtils::SetActiveObject(returnOnButton.get(), !lockFlg);
  ComponentUtils::SetActiveObject(returnOffButton.get(), lockFlg);
  al::StartCoroutine(this, LockAnimation(lockFlg), "LockAnimation");
  isLockEventComplete = true;
}

al::Seq InGameUiView::LockAnimation(bool isLock) {
  al::Ref<al::Animator> animator = lockAnimtor;
  if (!animator) co_return;
  // The animator's object is switched on before Play and off again after 0.5 s, so the animation
  // is visible only around a toggle.
  animator->gameObject()->SetActive(true);
  animator->Play(isLock ? "Close" : "Open");
  co_await al::WaitForSeconds(0.5f);
  if (animator) animator->gameObject()->SetActive(false);
}

al::Seq InGameUiView::ShowBalloon() {
  // Stays true for the wait of 1 s and the fade of 1.5 s. Each way out must clear it, or no
  // balloon would appear again.
  isballoonShow = true;
  al::Ref<al::GameObject> balloon =
      LanguageUtil::ToLanguage() == LanguageType::Japanese ? lockBalloonObject : lockBalloonEnObject;
  if (!balloon) {
    isballoonShow = false;
    co_return;
  }
  // A balloon that is already visible is closed by the tap rather than shown anew.
  if (balloon->activeInHierarchy()) {
    balloon->SetActive(false);
    isballoonShow = false;
    co_return;
  }
  balloon->SetActive(true);
  al::Ref<al::Image> image = balloon->GetComponent<al::Image>();
  const al::Color shown = image ? image->color : al::Color{};
  co_await al::WaitForSeconds(1.0f);
  // Shared by both endings. The fade leaves alpha at 0, so it is put back to 1 for the next
  // showing.
  auto finish = [this, balloon, image, shown] {
    if (balloon) balloon->SetActive(false);
    if (image) image->color = al::Color(shown.r, shown.g, shown.b, 1);
    isballoonShow = false;
  };
  // Without an image there is nothing to fade, and the balloon simply disappears after its second.
  if (!image) {
    finish();
    co_return;
  }
  // The coroutine ends while the tween still runs, so hiding the balloon and clearing the flag are
  // left to OnComplete.
  al::Tween::To(
      this, [a = shown.a] { return a; },
      [image, shown](float a) {
        if (image) image->color = al::Color(shown.r, shown.g, shown.b, a);
      },
      0, 1.5f)
      .OnComplete(finish);
}
