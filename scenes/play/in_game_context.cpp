/*
 * Finds the two views when the scene starts, then runs the command that has InGameView set up the
 * stage. The views must be found first, because the command takes its view from the context.
 */
#include "scenes/play/in_game_context.h"

#include "framework/root_context.h"
#include "scenes/play/in_game_view.h"

AL_REGISTER(InGameContext) {
  r.field("view", &InGameContext::view);
  r.field("uiView", &InGameContext::uiView);
}

void InGameContext::StartCommand() {
  RootBaseContext::StartCommand();
  view = FindView<InGameView>(this);
  uiView = FindView<InGameUiView>(this);
  command->Excute();
}

void InGameCommand::Excute() {
  InGameContext* ctx = InGameContext::Instance();
  if (!ctx) return;
  InGameView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void InGameCommand::GotoPrevScene() {
  if (RootContext* root = RootContext::Instance()) root->loadSelectCommand->Excute();
}
