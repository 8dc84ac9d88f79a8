/*
 * Finds the intro's start button and passes its click through the intro command to the stage
 * select. Init only looks the button up; ActiveListener adds or removes the click handler, so it
 * has to run after Init.
 */
#include "scenes/opening/intro_view.h"

#include "platform/core/log.h"
#include "scenes/opening/intro_context.h"

AL_REGISTER(IntroView) { r.method("InitiallizeFromService", &IntroView::InitiallizeFromService); }

AL_REGISTER(IntroUiView) {
  r.field("uiCanvas", &IntroUiView::uiCanvas);
  r.field("startButton", &IntroUiView::startButton);
  r.method("ActiveListener", &IntroUiView::ActiveListener);
  r.method("OnClickStart", &IntroUiView::OnClickStart);
  r.method("GotoNextScene", &IntroUiView::GotoNextScene);
}

void IntroUiView::Init() {
  if (!uiCanvas && gameObject()->parent()) uiCanvas = gameObject()->parent()->FindChild("UICanvas");
  al::GameObject* button = uiCanvas ? uiCanvas->Find("Offset/StartButton") : nullptr;
  // Replaces whatever startButton held before, with null when the canvas, the path or the Button
  // component is missing; ActiveListener then does nothing.
  startButton = button ? button->GetComponent<al::Button>() : nullptr;
}

void IntroUiView::StartView() { al::Debug::Log("start"); }

void IntroUiView::ActiveListener(bool isActive) {
  if (!startButton) return;
  if (isActive)
    startButton->onClick.AddListener([this] { OnClickStart(); });
  else
    startButton->onClick.RemoveAllListeners();
}

void IntroUiView::OnClickStart() { GotoNextScene(); }

void IntroUiView::GotoNextScene() { IntroContext::Instance()->command->GotoNextScene(); }
