/*
 * Finds both About views before running the command, because the command reads the view from the
 * context and the service calls back at once, which leads into button wiring and the idle loops.
 */
#include "scenes/about/about_context.h"

#include "framework/root_context.h"
#include "scenes/about/about_view.h"

AL_REGISTER(AboutContext) {
  r.field("view", &AboutContext::view);
  r.field("uiView", &AboutContext::uiView);
}

void AboutContext::StartCommand() {
  view = FindView<AboutView>(this);
  uiView = FindView<AboutUiView>(this);
  command->Excute();
}

void AboutCommand::Excute() {
  AboutContext* ctx = AboutContext::Instance();
  if (!ctx) return;
  AboutView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void AboutCommand::GotoPrevScene() {
  if (RootContext* root = RootContext::Instance()) root->loadGameStartCommand->Excute();
}
