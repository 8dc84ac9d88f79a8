/*
 * Drives the home screen: SetEvent binds the buttons to their click handlers, and StartAnimation
 * starts endless coroutines that replay animator states at fixed intervals. GameStartView calls
 * the two in that order. A click hands a scene change to the context's command, opens a mail draft
 * or starts a short reaction. isOnStartButton links clicks and loops: the start click sets it, and
 * the start button's loop reads it at each turn to choose what to play. Unset buttons and
 * animators are skipped, so the remaining controls and loops still work.
 */
#include "scenes/home/game_start_ui_view.h"

#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/ui/graphic.h"
#include "scenes/home/game_start_context.h"
#include "util/component_utils.h"
#include "util/text_codec.h"

AL_REGISTER(GameStartUiView) {
  r.field("uiCanvas", &GameStartUiView::uiCanvas);
  r.field("startButton", &GameStartUiView::startButton);
  r.field("aboutButton", &GameStartUiView::aboutButton);
  r.field("mailButton", &GameStartUiView::mailButton);
  r.field("tankButton", &GameStartUiView::tankButton);
  r.field("offset", &GameStartUiView::offset);
  r.field("isOnStartButton", &GameStartUiView::isOnStartButton);
  r.field("tankAnimator", &GameStartUiView::tankAnimator);
  r.field("tankFaceAnimator", &GameStartUiView::tankFaceAnimator);
  r.field("aboutAnimator", &GameStartUiView::aboutAnimator);
  r.field("aboutSmokeAnimator", &GameStartUiView::aboutSmokeAnimator);
  r.field("drHeadAnimator", &GameStartUiView::drHeadAnimator);
  r.field("doctorFingerAnimator", &GameStartUiView::doctorFingerAnimator);
  r.field("mailAnimator", &GameStartUiView::mailAnimator);
  r.field("startButtonAnimator", &GameStartUiView::startButtonAnimator);
  r.field("startButtonBaseAnimator", &GameStartUiView::startButtonBaseAnimator);
  r.field("startButtonOnObject", &GameStartUiView::startButtonOnObject);
  r.field("startButtonBaseOnObject", &GameStartUiView::startButtonBaseOnObject);
  r.field("startButtonBaseOnAnimator", &GameStartUiView::startButtonBaseOnAnimator);
  r.field("mouseAnimator01", &GameStartUiView::mouseAnimator01);
  r.field("mouseAnimator03", &GameStartUiView::mouseAnimator03);
  r.method("SetEvent", &GameStartUiView::SetEvent);
  r.method("StartAnimation", &GameStartUiView::StartAnimation);
  r.method("ActiveAllAudioSource", &GameStartUiView::ActiveAllAudioSource);
  r.method("OnClickStart", &GameStartUiView::OnClickStart);
  r.method("SwitchStartButton", &GameStartUiView::SwitchStartButton);
  r.method("OnClickAbout", &GameStartUiView::OnClickAbout);
  r.method("OnClickMail", &GameStartUiView::OnClickMail);
  r.method("OnClickTank", &GameStartUiView::OnClickTank);
  r.method("OnClickDoctor", &GameStartUiView::OnClickDoctor);
  r.sequence("AboutAnimation", &GameStartUiView::AboutAnimation);
  r.sequence("DrHeadAnimator", &GameStartUiView::DrHeadAnimator);
  r.sequence("StartButtonAnimation", &GameStartUiView::StartButtonAnimation);
  r.sequence("MailAnimation", &GameStartUiView::MailAnimation);
  r.sequence("TankAnimation", &GameStartUiView::TankAnimation);
  r.sequence("MouseAnimation", &GameStartUiView::MouseAnimation);
  r.sequence("TankFaceAnimation", &GameStartUiView::TankFaceAnimation);
  r.sequence("DoctorFingerAnimation", &GameStartUiView::DoctorFingerAnimation);
}

namespace {

// "Play" on the home screen: the state "Move" by the default request.
void PlayMove(const al::Ref<al::Animator>& animator) {
  // The null test lets a loop keep its timing when one of its animators is not set.
  if (animator) animator->Play("Move");
}

// The placeholders of the mail draft: "enter a subject", "enter the message".
constexpr const char* kMailSubject = "件名を入力";
constexpr const char* kMailBody = "本文を入力";

// A contact address written as a link already ("mailto:lab@x.org", in any case).
bool StartsWithMailto(std::string_view s) {
  constexpr std::string_view kScheme = "mailto:";
  // Keeps s[i] below in range: "mail" has 4 characters, the scheme 7, so it is refused before the
  // comparison.
  if (s.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    // Folds only the ASCII capitals, independent of the locale: 'M' (77) becomes 'm' (109), while
    // digits, ':' and bytes of multi-byte characters are compared as they are.
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + ('a' - 'A')) : s[i];
    if (c != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

std::string MailDraftUrl(const std::string& address, const std::string& subject, const std::string& body) {
  std::string_view to = address;
  if (StartsWithMailto(to)) to.remove_prefix(std::string_view("mailto:").size());
  // The characters an address is written with (RFC 6068's to-part) stay as they are; "?",
  // "&", "#", "%", "=", blanks and everything else are encoded, so the address can neither end
  // early nor add a header of its own.
  return "mailto:" + TextCodec::UrlEscape(to, "!$'()*+,;:@") + "?subject=" + TextCodec::UrlEscape(subject) +
         "&body=" + TextCodec::UrlEscape(body);
}

void GameStartUiView::Init() {
  // A canvas that is already set is kept. Without a parent object uiCanvas stays null.
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");
}

// Each call adds another set of listeners, so call it once per view; after a second call one click
// would run its handler twice. The lambdas hold a plain `this`, so the view has to live as long as
// the buttons can be clicked.
void GameStartUiView::SetEvent() {
  if (startButton) startButton->onClick.AddListener([this] { OnClickStart(); });
  if (aboutButton) aboutButton->onClick.AddListener([this] { OnClickAbout(); });
  if (mailButton) mailButton->onClick.AddListener([this] { OnClickMail(); });
  if (tankButton) tankButton->onClick.AddListener([this] { OnClickTank(); });
}

void GameStartUiView::StartAnimation() {
  ComponentUtils::SetActiveObject(offset.get(), true);
  al::StartCoroutine(this, AboutAnimation(), "AboutAnimation");
  al::StartCoroutine(this, DrHeadAnimator(), "DrHeadAnimator");
  al::StartCoroutine(this, StartButtonAnimation(), "StartButtonAnimation");
  al::StartCoroutine(this, MailAnimation(), "MailAnimation");
  al::StartCoroutine(this, TankAnimation(), "TankAnimation");
  al::StartCoroutine(this, MouseAnimation(), "MouseAnimation");
}

void GameStartUiView::ActiveAllAudioSource() {
  for (al::AudioSource* source : al::FindObjectsOfType<al::AudioSource>()) source->setEnabled(true);
}

void GameStartUiView::OnClickStart() {
  al::Debug::Log("Start");
  SwitchStartButton();
}

void GameStartUiView::SwitchStartButton() {
  // Set before the pictures change; StartButtonAnimation sees it at its next turn, at most about
  // 0.6 s later, and from then on plays the pressed base instead of the two normal animators.
  isOnStartButton = true;
  // Only the Image components are disabled, which hides the normal look while their game objects
  // stay active. The list holds pointers to the refs, and an unset animator or one without an
  // Image is passed over.
  for (const al::Ref<al::Animator>* a : {&startButtonAnimator, &startButtonBaseAnimator})
    if (*a)
      if (auto* picture = (*a)->gameObject()->GetComponent<al::Image>()) picture->setEnabled(false);
  ComponentUtils::SetActiveObject(startButtonOnObject.get(), true);
  ComponentUtils::SetActiveObject(startButtonBaseOnObject.get(), true);
  // Comes after the change of look, which therefore takes place even when there is no home context
  // to ask for the next scene.
  if (GameStartContext* ctx = GameStartContext::Instance()) ctx->command->GotoInGame();
}

void GameStartUiView::OnClickAbout() {
  al::Debug::Log("About");
  if (GameStartContext* ctx = GameStartContext::Instance()) ctx->command->GotoAbout();
}

void GameStartUiView::OnClickMail() {
  // The address is read from the settings at each click. The Japanese placeholders are
  // percent-encoded byte by byte in the link, "件" as "%E4%BB%B6".
  al::Application::OpenURL(MailDraftUrl(al::Settings::GetOr("ContactAddress", ""), kMailSubject, kMailBody));
}

void GameStartUiView::OnClickTank() { al::StartCoroutine(this, TankFaceAnimation(), "TankFaceAnimation"); }

void GameStartUiView::OnClickDoctor() { al::StartCoroutine(this, DoctorFingerAnimation(), "DoctorFingerAnimation"); }

al::Seq GameStartUiView::AboutAnimation() {
  // The sign first moves 3 s after the start, then at about 3.9 s, 4.8 s and so on. Sign and smoke
  // are played in the same step, so they stay together.
  co_await al::WaitForSeconds(3);
  for (;;) {
    PlayMove(aboutAnimator);
    PlayMove(aboutSmokeAnimator);
    co_await al::WaitForSeconds(0.9f);
  }
}

al::Seq GameStartUiView::DrHeadAnimator() {
  for (;;) {
    PlayMove(drHeadAnimator);
    co_await al::WaitForSeconds(0.9f);
  }
}

al::Seq GameStartUiView::StartButtonAnimation() {
  for (;;) {
    // The flag is tested anew at each turn, so the running loop changes over without being stopped
    // and restarted.
    if (!isOnStartButton) {
      PlayMove(startButtonAnimator);
      PlayMove(startButtonBaseAnimator);
    } else {
      PlayMove(startButtonBaseOnAnimator);
    }
    co_await al::WaitForSeconds(0.6f);
  }
}

al::Seq GameStartUiView::MailAnimation() {
  co_await al::WaitForSeconds(3);
  for (;;) {
    PlayMove(mailAnimator);
    co_await al::WaitForSeconds(3);
  }
}

// One round lasts 4 s with two moves a second apart: at about 2 s and 3 s, then 6 s and 7 s.
al::Seq GameStartUiView::TankAnimation() {
  for (;;) {
    co_await al::WaitForSeconds(2);
    PlayMove(tankAnimator);
    co_await al::WaitForSeconds(1);
    PlayMove(tankAnimator);
    co_await al::WaitForSeconds(1);
  }
}

// One round lasts 7.5 s: mouseAnimator01 plays at about 1 s and mouseAnimator03 at 4.5 s, then
// again at 8.5 s and 12 s. The second mouse is not played here; MouseAnimationController does
// that.
al::Seq GameStartUiView::MouseAnimation() {
  for (;;) {
    co_await al::WaitForSeconds(1);
    PlayMove(mouseAnimator01);
    co_await al::WaitForSeconds(3.5f);
    PlayMove(mouseAnimator03);
    co_await al::WaitForSeconds(3);
  }
}

al::Seq GameStartUiView::TankFaceAnimation() {
  PlayMove(tankFaceAnimator);
  // Nothing follows this wait; it only makes the sequence last 3 s beyond the start of the clip.
  co_await al::WaitForSeconds(3);
}

al::Seq GameStartUiView::DoctorFingerAnimation() {
  PlayMove(doctorFingerAnimator);
  // Makes the function a coroutine although it waits for nothing; without a co_ keyword in the
  // body it would be a plain function that lacks its return value.
  co_return;
}
