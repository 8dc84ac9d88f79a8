#pragma once
// The loading overlay: shows or hides the overlay and the camera that draws it, blocks all
// UI input through the root view while it is up, and can start the loading music. It stands
// ready under the root (inactive overlay); no step of the scene flow calls it.
#include "framework/mono_singleton.h"

class LoadingDialogUtils : public MonoSingleton<LoadingDialogUtils> {
  using Base = MonoSingleton<LoadingDialogUtils>;
  AL_COMPONENT(LoadingDialogUtils, Base)
 public:
  // In this order: the root view's event system off while the overlay is shown (on when it
  // is hidden); "Loading_BGM" through the sound manager when `_activeSE`, whether shown or
  // hidden; then the overlay and its camera to `_isActive`. Whatever is missing (the root,
  // its view, the sound manager, either object) is skipped.
  void ActiveLoading(bool _isActive, bool _activeSE);

  al::Ref<al::GameObject> loadingDialog;
  al::Ref<al::GameObject> loadingCamera;
};
