/*
 * Starts the intro by finding its views before running the command, since the command reads the
 * view from the context; leaving the page goes through the root context's command for the stage
 * select.
 */
#include "scenes/opening/intro_context.h"

#include "framework/root_context.h"
#include "scenes/opening/intro_view.h"

AL_REGISTER(IntroContext) {
  r.field("view", &IntroContext::view);
  r.field("uiView", &IntroContext::uiView);
}

void IntroContext::StartCommand() {
  view = FindView<IntroView>(this);
  uiView = FindView<IntroUiView>(this);
  command->Excute();
}

void IntroCommand::Excute() {
  IntroContext* ctx = IntroContext::Instance();
  IntroView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void IntroCommand::GotoNextScene() { RootContext::Instance()->loadSelectCommand->Excute(); }
