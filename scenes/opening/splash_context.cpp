/*
 * Starts the splash once its view is known. The service calls back before it returns, so the raw
 * view pointer captured by the command is used at once and not kept.
 */
#include "scenes/opening/splash_context.h"

#include "framework/root_context.h"
#include "scenes/opening/splash_view.h"

AL_REGISTER(SplashContext) { r.field("view", &SplashContext::view); }

void SplashContext::StartCommand() {
  RootBaseContext::StartCommand();
  view = FindView<SplashView>(this);
  command->Excute();
}

void SplashCommand::Excute() {
  SplashContext* ctx = SplashContext::Instance();
  SplashView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void SplashCommand::GotoNextScene() { RootContext::Instance()->loadTitleCommand->Excute(); }
