#pragma once
// The play screen's receiver of presses: it turns each press into the current stage's
// reaction. Eye stage: the touched eye shuts. Roaming stage: a press on an alien removes
// it, a press on empty ground spawns one at the finger. Burst stage: the big alien inflates.
#include <vector>

#include "framework/base_component.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_handlers.h"

class Character04;

class InGameTapHandler : public BaseComponent, public al::IPointerDownHandler {
  AL_COMPONENT(InGameTapHandler, BaseComponent)
 public:
  void Awake() override;
  void OnPointerDown(al::PointerEventData& eventData) override;

  // Eye stage: runs to its end at once.
  al::Seq DisableCharacter(al::GameObject* character);
  // Roaming stage: removal of the alien that `_character` belongs to.
  void DestoryCharacter(al::GameObject* _character);
  al::Seq DestroyCharaAnimation(al::Ref<al::GameObject> character);
  // Roaming stage: a new alien at the world point `_position`, unless `_character` is one.
  void CreateCharacter(al::Vec2 _position, al::GameObject* _character);
  // The template of the spawn rule: the bug for a draw of 1..showBugRate out of 1..9.
  al::GameObject* getCharacterTemplate();

  al::Ref<al::Camera> uiCamera;
  al::Ref<al::GameObject> character;
  al::Ref<Character04> character04;
  al::Ref<al::GameObject> characterBug;
  al::Ref<al::GameObject> charaParent;
  al::Ref<al::AudioSource> stage2TapAudioSource;
  std::vector<al::ClipRef> stage2TapAudioList;
  al::ClipRef stage2TapDestoryAudio;
  int showBugRate = 4;
  int count = 0;

 private:
  al::GameObject* templateFor(int draw) const;
};
