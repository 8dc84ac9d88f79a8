/*
 * Runs the About page: it picks the English or default texts, shows the scroll arrow that fits the
 * page position, keeps the decorations moving and answers the buttons. InitiallizeFromService
 * wires the clicks and starts the loops, while UpdateCommand works out the arrow from the
 * content's height. The two sides meet in arrowAnimatorFlg, which UpdateCommand writes and the
 * arrow pulse reads. An arrow click only plays a sound and moves the content; the arrows then
 * change because the content's position did. A donation leaves through the context's purchase
 * service and comes back through a callback to PurchaseEnd.
 */
#include "scenes/about/about_view.h"

#include "platform/core/settings.h"
#include "platform/tween/tween.h"
#include "scenes/about/about_context.h"
#include "util/component_utils.h"
#include "util/device_info.h"
#include "util/language_util.h"

AL_REGISTER(AboutView) { r.method("InitiallizeFromService", &AboutView::InitiallizeFromService); }

AL_REGISTER(AboutUiView) {
  r.field("uiCanvas", &AboutUiView::uiCanvas);
  // homePageUrl is const and fixed in the constructor, so it is registered with a getter alone
  // instead of as a field that could be written.
  r.property("homePageUrl", [](const AboutUiView& v) { return v.homePageUrl; });
  r.field("backButton", &AboutUiView::backButton);
  r.field("fundsButton", &AboutUiView::fundsButton);
  r.field("arrowUPButton", &AboutUiView::arrowUPButton);
  r.field("arrowDownButton", &AboutUiView::arrowDownButton);
  r.field("arrowButtonAudio", &AboutUiView::arrowButtonAudio);
  r.field("viewContent", &AboutUiView::viewContent);
  r.field("conceptTitleText", &AboutUiView::conceptTitleText);
  r.field("conceptDetailText", &AboutUiView::conceptDetailText);
  r.field("conceptDetailEnText", &AboutUiView::conceptDetailEnText);
  r.field("companyTitleText", &AboutUiView::companyTitleText);
  r.field("companyDetailText", &AboutUiView::companyDetailText);
  r.field("companyDetailEnText", &AboutUiView::companyDetailEnText);
  r.field("researchTitleText", &AboutUiView::researchTitleText);
  r.field("researchDetailText", &AboutUiView::researchDetailText);
  r.field("researchDetailEnText", &AboutUiView::researchDetailEnText);
  r.field("ArmAnimation", &AboutUiView::ArmAnimation);
  r.field("ChargeAnimation", &AboutUiView::ChargeAnimation);
  r.field("DrAnimation", &AboutUiView::DrAnimation);
  r.field("EyeAnimation", &AboutUiView::EyeAnimation);
  r.field("Monitor01Animation", &AboutUiView::Monitor01Animation);
  r.field("Monitor02Animation", &AboutUiView::Monitor02Animation);
  r.field("Monitor03Animation", &AboutUiView::Monitor03Animation);
  r.field("ArrowUPAnimation", &AboutUiView::ArrowUPAnimation);
  r.field("ArrowDownAnimation", &AboutUiView::ArrowDownAnimation);
  r.field("arrowAnimatorFlg", &AboutUiView::arrowAnimatorFlg);
  r.field("companyLink", &AboutUiView::companyLink);
  r.field("companyEnLink", &AboutUiView::companyEnLink);
  r.field("companyLinkButton", &AboutUiView::companyLinkButton);
  r.field("PurchaseSuccess", &AboutUiView::PurchaseSuccess);
  r.field("PurchaseFailed", &AboutUiView::PurchaseFailed);
  r.field("purchaseFailedDetailText", &AboutUiView::purchaseFailedDetailText);
  r.field("purchaseFailedDetailEnText", &AboutUiView::purchaseFailedDetailEnText);

  // Event bindings in scene files find methods by these strings, so changing one here breaks every
  // binding that still uses the old name.
  r.method("SetEvent", &AboutUiView::SetEvent);
  r.method("StartAnimation", &AboutUiView::StartAnimation);
  r.method("UpdateScrollArrow", &AboutUiView::UpdateScrollArrow);
  r.method("OnClickBack", &AboutUiView::OnClickBack);
  r.method("OnClickFunds", &AboutUiView::OnClickFunds);
  r.method("OnClickArrowUp", &AboutUiView::OnClickArrowUp);
  r.method("OnClickArrowDown", &AboutUiView::OnClickArrowDown);
  r.method("OnClickCompanyLinkButton", &AboutUiView::OnClickCompanyLinkButton);
  r.method("Purchase", &AboutUiView::Purchase);
  r.method("PurchaseEnd", &AboutUiView::PurchaseEnd);
  // Mind the case of the first letter: armAnimation is the coroutine, ArmAnimation the Animator
  // field it plays. The other pairs follow suit, except that arrowDownAnimation drives
  // ArrowUPAnimation as well.
  r.sequence("armAnimation", &AboutUiView::armAnimation);
  r.sequence("chargeAnimation", &AboutUiView::chargeAnimation);
  r.sequence("drAnimation", &AboutUiView::drAnimation);
  r.sequence("eyeAnimation", &AboutUiView::eyeAnimation);
  r.sequence("monitor01Animation", &AboutUiView::monitor01Animation);
  r.sequence("monitor02Animation", &AboutUiView::monitor02Animation);
  r.sequence("monitor03Animation", &AboutUiView::monitor03Animation);
  r.sequence("arrowDownAnimation", &AboutUiView::arrowDownAnimation);
}

// Init neither adds the click listeners nor starts the loops, so both wait for this call. When the
// context or its uiView is not there, nothing is wired and nothing is started.
void AboutView::InitiallizeFromService() {
  AboutContext* ctx = AboutContext::Instance();
  AboutUiView* ui = ctx ? ctx->uiView.get() : nullptr;
  if (!ui) return;
  ui->SetEvent();
  ui->StartAnimation();
}

AboutUiView::AboutUiView() : homePageUrl(al::Settings::GetOr("HomePageUrl", "")) {}

void AboutUiView::Init() {
  // A canvas set in the scene wins; otherwise it is looked up by name from the view's parent. This
  // has to come before the iPad test below, which is given the canvas.
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");

  // Only English changes anything here. For any other language the titles, the detail texts and
  // the links stay as the scene has them, so the scene itself must be built in its default
  // language.
  if (LanguageUtil::ToLanguage() == LanguageType::English) {
    ComponentUtils::SetActiveObject(companyEnLink.get(), true);
    ComponentUtils::SetActiveObject(companyLink.get(), false);
    if (conceptTitleText) conceptTitleText->text = "Concept";
    if (companyTitleText) companyTitleText->text = "Company";
    if (researchTitleText) researchTitleText->text = "Aliens research expenses";
    ComponentUtils::SetActiveObject(conceptDetailText.get(), false);
    ComponentUtils::SetActiveObject(conceptDetailEnText.get(), true);
    ComponentUtils::SetActiveObject(companyDetailText.get(), false);
    ComponentUtils::SetActiveObject(companyDetailEnText.get(), true);
    ComponentUtils::SetActiveObject(researchDetailText.get(), false);
    ComponentUtils::SetActiveObject(researchDetailEnText.get(), true);
  }

  // The drop is relative to the button's current place: a local y of 400 becomes 250, with x and z
  // kept. Running Init a second time would lower the button by another 150.
  if (DeviceInfo::IsIPad(uiCanvas.get()) && backButton) {
    al::Transform& t = backButton->transform();
    al::Vec3 p = t.localPosition();
    p.y -= kIPadBackButtonDrop;
    t.setLocalPosition(p);
  }
}

void AboutUiView::UpdateCommand() {
  if (!viewContent) return;
  // The comparison is strict, so exactly 2000 still gives DOWN. The arrow clicks land well to
  // either side: the top position 600 gives DOWN and the bottom position 3200 gives UP. During a
  // move between them the arrow switches as the content passes 2000.
  const ArrowEnum flag = viewContent->transform().localPosition().y > kArrowSwitchY ? ArrowEnum::UP : ArrowEnum::DOWN;
  UpdateScrollArrow(flag);
  arrowAnimatorFlg = flag;
}

// Shows one arrow and hides the other without storing the choice. After a direct call the pulse
// still follows arrowAnimatorFlg, and the next UpdateCommand that has a viewContent sets the
// arrows again from the position.
void AboutUiView::UpdateScrollArrow(ArrowEnum arrowFlg) {
  switch (arrowFlg) {
    case ArrowEnum::DOWN:
      ComponentUtils::SetActiveTransform(arrowUPButton.get(), false);
      ComponentUtils::SetActiveTransform(arrowDownButton.get(), true);
      break;
    case ArrowEnum::UP:
      ComponentUtils::SetActiveTransform(arrowUPButton.get(), true);
      ComponentUtils::SetActiveTransform(arrowDownButton.get(), false);
      break;
  }
}

// AddListener appends without looking for duplicates, so a second call would make each click run
// its handler twice. The lambdas hold a plain this, so the view has to exist for as long as the
// buttons can be clicked.
void AboutUiView::SetEvent() {
  if (backButton) backButton->onClick.AddListener([this] { OnClickBack(); });
  if (fundsButton) fundsButton->onClick.AddListener([this] { OnClickFunds(); });
  if (arrowDownButton) arrowDownButton->onClick.AddListener([this] { OnClickArrowDown(); });
  if (arrowUPButton) arrowUPButton->onClick.AddListener([this] { OnClickArrowUp(); });
  if (companyLinkButton) companyLinkButton->onClick.AddListener([this] { OnClickCompanyLinkButton(); });
}

void AboutUiView::StartAnimation() {
  // IdleLoop never finishes, so each decoration needs a coroutine of its own; run one after
  // another, the first would hold up all the rest.
  al::StartCoroutine(this, armAnimation(), "armAnimation");
  al::StartCoroutine(this, chargeAnimation(), "chargeAnimation");
  al::StartCoroutine(this, drAnimation(), "drAnimation");
  al::StartCoroutine(this, eyeAnimation(), "eyeAnimation");
  al::StartCoroutine(this, monitor01Animation(), "monitor01Animation");
  al::StartCoroutine(this, monitor02Animation(), "monitor02Animation");
  al::StartCoroutine(this, monitor03Animation(), "monitor03Animation");
  al::StartCoroutine(this, arrowDownAnimation(), "arrowDownAnimation");
}

// Takes a pointer to the member rather than an Animator, so the reference is read again on every
// beat and one that is set later is picked up.
al::Seq AboutUiView::IdleLoop(al::Ref<al::Animator> AboutUiView::*animator, float period) {
  for (;;) {
    if (al::Animator* a = (this->*animator).get()) a->Play("Move");
    // The wait stands outside the null check because it is the loop's only suspension point. Were
    // it skipped for a missing animator, the loop would spin without giving control back.
    co_await al::WaitForSeconds(period);
  }
}

// These wrappers are not coroutines themselves; they hand back the sequence IdleLoop creates,
// bound to one animator and its period in seconds.
al::Seq AboutUiView::armAnimation() { return IdleLoop(&AboutUiView::ArmAnimation, 1.0f); }
al::Seq AboutUiView::chargeAnimation() { return IdleLoop(&AboutUiView::ChargeAnimation, 0.7f); }
al::Seq AboutUiView::drAnimation() { return IdleLoop(&AboutUiView::DrAnimation, 1.0f); }
al::Seq AboutUiView::eyeAnimation() { return IdleLoop(&AboutUiView::EyeAnimation, 1.0f); }
al::Seq AboutUiView::monitor01Animation() { return IdleLoop(&AboutUiView::Monitor01Animation, 1.0f); }
al::Seq AboutUiView::monitor02Animation() { return IdleLoop(&AboutUiView::Monitor02Animation, 1.0f); }
al::Seq AboutUiView::monitor03Animation() { return IdleLoop(&AboutUiView::Monitor03Animation, 1.0f); }

// The pulse follows whichever arrow is shown, read afresh on every beat.
al::Seq AboutUiView::arrowDownAnimation() {
  for (;;) {
    al::Animator* a = (arrowAnimatorFlg == ArrowEnum::UP ? ArrowUPAnimation : ArrowDownAnimation).get();
    if (a) a->Play("Move");
    // A change of arrow reaches the pulse at the next beat, so about 0.3 seconds later at most.
    co_await al::WaitForSeconds(0.3f);
  }
}

void AboutUiView::OnClickArrowUp() {
  if (arrowButtonAudio) arrowButtonAudio->Play();
  // The target is a whole local position, so x and z are moved to 0 along with the change in y.
  if (viewContent) al::Tween::LocalMove(viewContent, {0, kPageTopY, 0}, kArrowMoveSeconds).SetSnapping(false);
}

void AboutUiView::OnClickArrowDown() {
  if (arrowButtonAudio) arrowButtonAudio->Play();
  if (viewContent) al::Tween::LocalMove(viewContent, {0, kPageBottomY, 0}, kArrowMoveSeconds).SetSnapping(false);
}

void AboutUiView::OnClickBack() {
  if (AboutContext* ctx = AboutContext::Instance()) ctx->command->GotoPrevScene();
}

// The donation goes through the store: the notice follows the purchase's result, so a
// platform without a store, or a purchase that fails, shows the failure notice and never
// thanks for a gift that was not given.
void AboutUiView::OnClickFunds() {
  AboutContext* ctx = AboutContext::Instance();
  if (!ctx) return;
  // The purchase result may arrive after this call has returned, so the callback keeps a Ref
  // instead of this and drops the result if the view can no longer be reached.
  al::Ref<AboutUiView> self(this);
  ctx->inAppPurchaseService->BuyItem(al::Settings::GetOr("DonationProductIdGoogle", ""), [self](bool result) {
    if (AboutUiView* v = self.get()) v->PurchaseEnd(result);
  });
}

void AboutUiView::Purchase() { ComponentUtils::SetActiveObject(PurchaseSuccess.get(), true); }

void AboutUiView::PurchaseEnd(bool result) {
  if (!result) {
    // The failure message in the device language, like the page's sections; chosen as the
    // notice opens, so a visit that never opens it leaves the scene as it was built.
    const bool english = LanguageUtil::ToLanguage() == LanguageType::English;
    // Both texts are set on every failure, not just the wanted one, so the pair stays right even
    // if the language differs from the last time.
    ComponentUtils::SetActiveObject(purchaseFailedDetailText.get(), !english);
    ComponentUtils::SetActiveObject(purchaseFailedDetailEnText.get(), english);
  }
  ComponentUtils::SetActiveObject(result ? PurchaseSuccess.get() : PurchaseFailed.get(), true);
}

void AboutUiView::OnClickCompanyLinkButton() {
  if (!homePageUrl.empty()) al::Application::OpenURL(homePageUrl);
}
