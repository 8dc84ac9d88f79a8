#include "scenes/home/game_start_view.h"

#include "scenes/home/game_start_context.h"

AL_REGISTER(GameStartView) { r.method("InitiallizeFromService", &GameStartView::InitiallizeFromService); }
AL_REGISTER(GameStartUiView) {
  r.field("uiCanvas", &GameStartUiView::uiCanvas);
  r.field("isOnStartButton", &GameStartUiView::isOnStartButton);
  r.method("ActiveAllAudioSource", &GameStartUiView::ActiveAllAudioSource);
}

void GameStartView::InitiallizeFromService() {
  GameStartUiView* ui = GameStartContext::Instance()->uiView.get();
  if (!ui) return;
  ui->SetEvent();
  ui->StartAnimation();
  al::Scene* active = al::SceneManager::GetActiveScene();
  if (!active || active->name() != "Title") ui->ActiveAllAudioSource();
}

void GameStartUiView::Init() {
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");
}
void GameStartUiView::SetEvent() {}
void GameStartUiView::StartAnimation() {}
void GameStartUiView::ActiveAllAudioSource() {}
