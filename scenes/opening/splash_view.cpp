/*
 * Plays the logo's fade as a timed coroutine and then asks the splash command for the next scene.
 */
#include "scenes/opening/splash_view.h"

#include "scenes/opening/splash_context.h"

AL_REGISTER(SplashView) {
  r.field("splashAnimatior", &SplashView::splashAnimatior);
  r.method("InitiallizeFromService", &SplashView::InitiallizeFromService);
  r.sequence("LogoFadein", &SplashView::LogoFadein);
  r.method("GotoNextScene", &SplashView::GotoNextScene);
}

// The text has to match the name registered above for the sequence.
void SplashView::InitiallizeFromService() { al::StartCoroutine(this, "LogoFadein"); }

al::Seq SplashView::LogoFadein() {
  if (splashAnimatior) splashAnimatior->Play("FadeIn");
  // The waits are fixed times, so without an animator the scene still moves on after 2.4 s.
  co_await al::WaitForSeconds(1.2f);
  if (splashAnimatior) splashAnimatior->Play("FadeOut");
  co_await al::WaitForSeconds(1.2f);
  GotoNextScene();
}

void SplashView::GotoNextScene() { SplashContext::Instance()->command->GotoNextScene(); }
