/*
 * Starts the stage select and passes its scene changes on to the root context; without a root
 * context those requests do nothing.
 */
#include "scenes/select/select_context.h"

#include "framework/root_context.h"
#include "scenes/select/select_view.h"

AL_REGISTER(SelectContext) {
  r.field("view", &SelectContext::view);
  r.field("uiView", &SelectContext::uiView);
}

void SelectContext::StartCommand() {
  RootBaseContext::StartCommand();
  // Both views must be found before Excute: the load callback runs at once, and SelectView then
  // reads uiView back through this context.
  view = FindView<SelectView>(this);
  uiView = FindView<SelectUiView>(this);
  command->Excute();
}

void SelectCommand::Excute() {
  SelectContext* ctx = SelectContext::Instance();
  if (!ctx) return;
  SelectView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void SelectCommand::GotoNextScene() {
  if (RootContext* root = RootContext::Instance()) root->loadGameCommand->Excute();
}

void SelectCommand::GotoPrevScene() {
  if (RootContext* root = RootContext::Instance()) root->loadGameStartCommand->Excute();
}
