/*
 * Switches a panel between its two cassettes and, on a tap, hands the chosen stage on before
 * changing scene.
 */
#include "scenes/select/panel_view.h"

#include "framework/root_context.h"
#include "scenes/select/select_context.h"
#include "util/component_utils.h"

AL_REGISTER(PanelView) {
  r.field("activeCasset", &PanelView::activeCasset);
  r.field("casset", &PanelView::casset);
  r.field("animator", &PanelView::animator);
  r.method("DrawActive", &PanelView::DrawActive);
  r.method("OnClickNextScene", &PanelView::OnClickNextScene);
}

void PanelView::DrawActive(bool isActive) {
  ComponentUtils::SetActiveObject(activeCasset.get(), isActive);
  // The plain cassette follows the highlighted one's real state, so it still shows when no
  // highlighted one is set.
  const bool activeShown = activeCasset ? activeCasset->activeSelf() : false;
  ComponentUtils::SetActiveObject(casset.get(), !activeShown);
  if (isActive && animator) animator->Play("Move", 0, 0.0f);
}

void PanelView::OnClickNextScene(int index) {
  // Stored before the scene change, because the play screen reads it in Init; index 0 gives stage
  // 1.
  if (RootContext* root = RootContext::Instance()) root->service->selectedStageNum = index + 1;
  if (SelectContext* ctx = SelectContext::Instance()) ctx->command->GotoNextScene();
}
