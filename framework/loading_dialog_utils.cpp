/*
 * Switches the loading overlay through the root's view, the sound manager and two objects bound as
 * fields, all driven by one call.
 */
#include "framework/loading_dialog_utils.h"

#include "framework/root_context.h"
#include "framework/root_view.h"
#include "sound/sound_default_const.h"
#include "sound/sound_manager.h"
#include "util/component_utils.h"

AL_REGISTER(LoadingDialogUtils) {
  r.field("loadingDialog", &LoadingDialogUtils::loadingDialog);
  r.field("loadingCamera", &LoadingDialogUtils::loadingCamera);
  r.method("ActiveLoading", &LoadingDialogUtils::ActiveLoading);
}

void LoadingDialogUtils::ActiveLoading(bool _isActive, bool _activeSE) {
  // The flag is inverted here: showing the overlay passes `False` to the event system. Without a
  // root or view only this part is skipped, and the rest still runs.
  if (RootContext* root = RootContext::Instance(); root && root->view)
    root->view->ActiveUIEventSystem(_isActive ? BoolToInt::False : BoolToInt::True);
  if (_activeSE)
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(SoundDefaultConst::Loading_BGM);
  ComponentUtils::SetActiveObject(loadingDialog.get(), _isActive);
  ComponentUtils::SetActiveObject(loadingCamera.get(), _isActive);
}
