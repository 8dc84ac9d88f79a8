#include "scenes/home/game_start_view.h"

#include "scenes/home/game_start_context.h"
#include "scenes/home/game_start_ui_view.h"

AL_REGISTER(GameStartView) { r.method("InitiallizeFromService", &GameStartView::InitiallizeFromService); }

void GameStartView::InitiallizeFromService() {
  GameStartContext* ctx = GameStartContext::Instance();
  GameStartUiView* ui = ctx ? ctx->uiView.get() : nullptr;
  if (!ui) return;
  ui->SetEvent();
  ui->StartAnimation();
  // Beneath the title the title is the active scene; its dial sequence turns the sounds on
  // when it has uncovered the home screen.
  al::Scene* active = al::SceneManager::GetActiveScene();
  if (!active || active->name() != "Title") ui->ActiveAllAudioSource();
}
