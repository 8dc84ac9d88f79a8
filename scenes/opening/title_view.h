#pragma once
// The title's view: the dial sequence that uncovers the home screen loaded beneath it.
#include "framework/base_component.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

class TitleView : public GameBaseView {
  AL_COMPONENT(TitleView, GameBaseView)
 public:
  // Starts `DialTurn` by its name.
  void InitiallizeFromService();
  // After 1 s the dial turns a quarter (0.7 s, out-quint) with the rotation sound enabled;
  // when it stops, the two halves slide 1600 units away (0.5 s) while the background fades
  // (0.9 s). Once all three have finished the home scene's sounds and the shared BGM are
  // switched on and the title unloads itself.
  al::Seq DialTurn();
  void GotoNextScene();
  void RemoveScene();
  // For the scene's own event bindings.
  void ToggleRotateAudioSource(bool _isShow);

  al::Ref<al::RectTransform> dialTransform;
  al::Ref<al::RectTransform> topTransform;
  al::Ref<al::RectTransform> bottomTransform;
  al::Ref<al::Image> canvasBgImage;
  al::Ref<al::AudioSource> rotateAudio;

  // Movements of the sequence that have finished; the sequence goes on once it exceeds 2.
  int animationCompelete = 0;
};
