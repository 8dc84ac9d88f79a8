#include "scenes/opening/title_view.h"

#include "scenes/opening/title_context.h"

AL_REGISTER(TitleView) {
  r.method("InitiallizeFromService", &TitleView::InitiallizeFromService);
  r.method("GotoNextScene", &TitleView::GotoNextScene);
  r.method("RemoveScene", &TitleView::RemoveScene);
}

void TitleView::InitiallizeFromService() {}
void TitleView::GotoNextScene() { TitleContext::Instance()->command->GotoNextScene(); }
void TitleView::RemoveScene() { TitleContext::Instance()->command->RemoveScene(); }
