#pragma once
// The root view: the shared UI event system and the shared audio sources of the whole run.
#include "framework/base_component.h"
#include "framework/scenes.h"
#include "platform/audio/audio_source.h"

class RootView : public GameBaseView {
  AL_COMPONENT(RootView, GameBaseView)
 public:
  void Init() override;
  // Activates the event system when `_isActive` is non-zero, deactivates it otherwise;
  // nothing happens when it is missing or already in that state.
  void ActiveUIEventSystem(BoolToInt _isActive);
  // Enable (true) or disable (false) one of the shared audio sources; for the scene's own
  // event bindings.
  void ToggleBgmSource(bool _isShow) { Toggle(bgmAudioSource, _isShow); }
  void ToggleBtnBackAudioSource(bool _isShow) { Toggle(btnBackAudioSource, _isShow); }
  void ToggleBtnOkAudioSource(bool _isShow) { Toggle(btnOkAudioSource, _isShow); }
  void ToggleBtnLockAudioSource(bool _isShow) { Toggle(btnLockAudioSource, _isShow); }
  void ToggleBtnLockLongAudioSource(bool _isShow) { Toggle(btnLockLongAudioSource, _isShow); }

  al::Ref<al::GameObject> eventSystem;
  al::Ref<al::AudioSource> bgmAudioSource;
  al::Ref<al::AudioSource> btnBackAudioSource;
  al::Ref<al::AudioSource> btnOkAudioSource;
  al::Ref<al::AudioSource> btnLockAudioSource;
  al::Ref<al::AudioSource> btnLockLongAudioSource;

 private:
  static void Toggle(const al::Ref<al::AudioSource>& s, bool on) {
    if (s) s->setEnabled(on);
  }
};
