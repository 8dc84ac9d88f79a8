/*
 * Starts the home screen by finding its views, then running a command whose service callback
 * initialises the main view; the other commands pass scene changes to the root context.
 */
#include "scenes/home/game_start_context.h"

#include "framework/root_context.h"
#include "scenes/home/game_start_ui_view.h"
#include "scenes/home/game_start_view.h"

AL_REGISTER(GameStartContext) {
  r.field("view", &GameStartContext::view);
  r.field("uiView", &GameStartContext::uiView);
}

void GameStartContext::Init() { StartCommand(); }

void GameStartContext::StartCommand() {
  // Init also calls this, so the flag keeps a repeated start from initialising the view twice.
  if (started_) return;
  started_ = true;
  view = FindView<GameStartView>(this);
  uiView = FindView<GameStartUiView>(this);
  command->Excute();
}

void GameStartCommand::Excute() {
  GameStartContext* ctx = GameStartContext::Instance();
  GameStartView* view = ctx ? ctx->view.get() : nullptr;
  if (!ctx) return;
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void GameStartCommand::GotoInGame() { RootContext::Instance()->loadSelectCommand->Excute(); }
void GameStartCommand::GotoAbout() { RootContext::Instance()->loadAboutCommand->Excute(); }
