/*
 * Exposes the shared event system and audio sources to scene files by name, and the toggles to
 * event bindings. Init fills in the event system, which the later activation calls depend on.
 */
#include "framework/root_view.h"

AL_REGISTER(RootView) {
  r.field("eventSystem", &RootView::eventSystem);
  r.field("bgmAudioSource", &RootView::bgmAudioSource);
  r.field("btnBackAudioSource", &RootView::btnBackAudioSource);
  r.field("btnOkAudioSource", &RootView::btnOkAudioSource);
  r.field("btnLockAudioSource", &RootView::btnLockAudioSource);
  r.field("btnLockLongAudioSource", &RootView::btnLockLongAudioSource);
  r.method("ActiveUIEventSystem", &RootView::ActiveUIEventSystem);
  r.method("ToggleBgmSource", &RootView::ToggleBgmSource);
  r.method("ToggleBtnBackAudioSource", &RootView::ToggleBtnBackAudioSource);
  r.method("ToggleBtnOkAudioSource", &RootView::ToggleBtnOkAudioSource);
  r.method("ToggleBtnLockAudioSource", &RootView::ToggleBtnLockAudioSource);
  r.method("ToggleBtnLockLongAudioSource", &RootView::ToggleBtnLockLongAudioSource);
}

void RootView::Init() {
  // A reference set in the scene wins; the search by name from the topmost object is the fallback
  // and may leave it empty.
  if (!eventSystem) eventSystem = gameObject()->root()->FindChild("EventSystem");
}

void RootView::ActiveUIEventSystem(BoolToInt _isActive) {
  if (!eventSystem) return;
  bool active = static_cast<int>(_isActive) != 0;
  if (eventSystem->activeSelf() != active) eventSystem->SetActive(active);
}
