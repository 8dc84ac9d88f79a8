/*
 * Runs the stage select screen: its start, its page changes and its moving figures. SelectView is
 * the entry; it reaches SelectUiView through the scene context, has the back button wired and
 * starts the coroutines. Page changes arrive at OnChangedPage, which redraws the panels, while the
 * two arrow methods just play a sound and turn the carousel. The figure loops share no state with
 * each other, and each reads its animator again on every pass, so a figure without an animator is
 * skipped and the others keep moving.
 */
#include "scenes/select/select_view.h"

#include "platform/ui/rect_transform.h"
#include "scenes/select/panel_view.h"
#include "scenes/select/select_context.h"
#include "util/device_info.h"

AL_REGISTER(SelectView) { r.method("InitiallizeFromService", &SelectView::InitiallizeFromService); }

AL_REGISTER(SelectUiView) {
  r.field("uiCanvas", &SelectUiView::uiCanvas);
  r.field("backButton", &SelectUiView::backButton);
  r.field("scrollRect", &SelectUiView::scrollRect);
  r.field("slideAudio", &SelectUiView::slideAudio);
  r.field("slideSelect", &SelectUiView::slideSelect);
  r.field("pageChildren", &SelectUiView::pageChildren);
  r.field("controlAnimator", &SelectUiView::controlAnimator);
  r.field("doctorAnimator", &SelectUiView::doctorAnimator);
  r.field("handAnimator", &SelectUiView::handAnimator);
  r.field("robotAnimator", &SelectUiView::robotAnimator);
  r.field("character02EyeAnimator", &SelectUiView::character02EyeAnimator);
  r.field("character02MouthAnimator", &SelectUiView::character02MouthAnimator);
  r.field("character02Hand01Animator", &SelectUiView::character02Hand01Animator);
  r.field("character02Hand02Animator", &SelectUiView::character02Hand02Animator);
  r.field("character02Hand03Animator", &SelectUiView::character02Hand03Animator);
  r.field("character03Chara01Animator", &SelectUiView::character03Chara01Animator);
  r.field("character03Chara02Animator", &SelectUiView::character03Chara02Animator);
  r.field("character03Chara03Animator", &SelectUiView::character03Chara03Animator);
  r.field("character04Animator", &SelectUiView::character04Animator);
  r.field("initialized", &SelectUiView::initialized);
  r.method("ActiveListener", &SelectUiView::ActiveListener);
  r.method("StartAnimation", &SelectUiView::StartAnimation);
  r.method("OnChangedPage", &SelectUiView::OnChangedPage);
  r.method("GotoPrevScene", &SelectUiView::GotoPrevScene);
  r.method("GotoNextPanel", &SelectUiView::GotoNextPanel);
  r.method("GotoPrevPanel", &SelectUiView::GotoPrevPanel);
  r.sequence("ControlAnimator", &SelectUiView::ControlAnimator);
  r.sequence("DoctorAnimator", &SelectUiView::DoctorAnimator);
  r.sequence("HandAnimator", &SelectUiView::HandAnimator);
  r.sequence("RobotAnimator", &SelectUiView::RobotAnimator);
  r.sequence("Character02EyeAnimator", &SelectUiView::Character02EyeAnimator);
  r.sequence("Character02MouthAnimator", &SelectUiView::Character02MouthAnimator);
  r.sequence("Character02HandAnimator", &SelectUiView::Character02HandAnimator);
  r.sequence("Character03Animator", &SelectUiView::Character03Animator);
  r.sequence("Character04Animator", &SelectUiView::Character04Animator);
}

namespace {

// The default request for the preview state: a figure already in "Move" carries on.
void PlayMove(const al::Ref<al::Animator>& animator) {
  if (animator) animator->Play("Move");
}

}  // namespace

// The UI view is looked up through the context at call time. Without a context or a UI view the
// screen stays as it is: no listener, no loops.
void SelectView::InitiallizeFromService() {
  SelectContext* ctx = SelectContext::Instance();
  SelectUiView* ui = ctx ? ctx->uiView.get() : nullptr;
  if (!ui) return;
  ui->ActiveListener(true);
  ui->StartAnimation();
}

void SelectUiView::Init() {
  // A canvas set in the scene wins; otherwise a child named "UICanvas" of this object's parent is
  // taken. This has to come before the tablet check below, which is given the canvas.
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");
  // From here on OnChangedPage plays its sound; a selection change that arrives earlier redraws
  // the panels silently.
  initialized = true;
  if (DeviceInfo::IsIPad(uiCanvas.get()) && backButton) {
    // Lay the button out first, so that the drop is taken from its place in the layout
    // even when its own creation hook has not run yet.
    if (al::RectTransform* rt = al::RectTransform::Of(backButton->gameObject())) rt->LayoutChain();
    // The drop is relative to the button's present local position: a y of -60 becomes -210.
    // Running Init a second time would lower the button again.
    al::Transform& t = backButton->gameObject()->transform();
    al::Vec3 p = t.localPosition();
    p.y -= kTabletBackButtonDrop;
    t.setLocalPosition(p);
  }
}

void SelectUiView::ActiveListener(bool isActive) {
  if (!isActive || !backButton) return;
  backButton->onClick.AddListener([this] { GotoPrevScene(); });
}

void SelectUiView::StartAnimation() {
  // Every loop gets its own coroutine, so the different waits do not hold each other up.
  al::StartCoroutine(this, ControlAnimator(), "ControlAnimator");
  al::StartCoroutine(this, DoctorAnimator(), "DoctorAnimator");
  al::StartCoroutine(this, HandAnimator(), "HandAnimator");
  al::StartCoroutine(this, RobotAnimator(), "RobotAnimator");
  al::StartCoroutine(this, Character02EyeAnimator(), "Character02EyeAnimator");
  al::StartCoroutine(this, Character02MouthAnimator(), "Character02MouthAnimator");
  al::StartCoroutine(this, Character02HandAnimator(), "Character02HandAnimator");
  al::StartCoroutine(this, Character03Animator(), "Character03Animator");
  al::StartCoroutine(this, Character04Animator(), "Character04Animator");
}

void SelectUiView::OnChangedPage(al::GameObject* element) {
  if (!element) return;
  if (initialized && slideSelect) slideSelect->Play();
  // All listed panels are cleared first and the chosen one is drawn last. In the other order the
  // loop would wipe the new selection again, as the chosen panel may itself be in pageChildren.
  for (const al::Ref<PanelView>& panel : pageChildren)
    if (panel) panel->DrawActive(false);
  if (PanelView* selected = element->GetComponent<PanelView>()) selected->DrawActive(true);
}

void SelectUiView::GotoPrevScene() {
  if (SelectContext* ctx = SelectContext::Instance()) ctx->command->GotoPrevScene();
}

void SelectUiView::GotoNextPanel() {
  // The sound does not depend on the carousel: it plays even when no carousel is set.
  if (slideAudio) slideAudio->Play();
  if (scrollRect) scrollRect->TurnForward();
}

void SelectUiView::GotoPrevPanel() {
  if (slideAudio) slideAudio->Play();
  if (scrollRect) scrollRect->TurnBack();
}

al::Seq SelectUiView::ControlAnimator() {
  // The loop has no exit of its own, so it runs until its coroutine is ended from outside. The
  // wait inside it is essential: without it the coroutine would never hand control back to the
  // frame. The other figure loops follow the same pattern.
  for (;;) {
    PlayMove(controlAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::DoctorAnimator() {
  for (;;) {
    PlayMove(doctorAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::HandAnimator() {
  for (;;) {
    PlayMove(handAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::RobotAnimator() {
  for (;;) {
    PlayMove(robotAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::Character02EyeAnimator() {
  for (;;) {
    PlayMove(character02EyeAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::Character02MouthAnimator() {
  for (;;) {
    PlayMove(character02MouthAnimator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::Character02HandAnimator() {
  // The three hands are asked one after another, 0.3 s apart, so they move in a staggered row. The
  // last wait closes the circle: a full round takes about 0.9 s, and each hand is asked again
  // after that time.
  for (;;) {
    PlayMove(character02Hand01Animator);
    co_await al::WaitForSeconds(0.3f);
    PlayMove(character02Hand02Animator);
    co_await al::WaitForSeconds(0.3f);
    PlayMove(character02Hand03Animator);
    co_await al::WaitForSeconds(0.3f);
  }
}

al::Seq SelectUiView::Character03Animator() {
  // Unlike the hands, these three figures are asked in the same pass with no wait between them, so
  // they start together and share one wait of a second.
  for (;;) {
    PlayMove(character03Chara01Animator);
    PlayMove(character03Chara02Animator);
    PlayMove(character03Chara03Animator);
    co_await al::WaitForSeconds(1);
  }
}

al::Seq SelectUiView::Character04Animator() {
  for (;;) {
    PlayMove(character04Animator);
    co_await al::WaitForSeconds(1);
  }
}
