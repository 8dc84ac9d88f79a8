#pragma once
// The sound player of the alien animations: animation events name its operations (and pass
// the rotation length), and the burst-stage alien plays its blow sounds through it.
//
// Rotations: successive calls with the same count play items 0, 1, ..., count - 1 of their
// list and start again; PlayAudio2 and PlayAudioByAudioSource2 walk one shared counter.
// A count below 1 is ignored. A rotation step whose item is missing from the list (a count
// longer than the list) plays nothing but still advances, so the rotation keeps its rhythm.
// Every list operation plays only the items that exist; nothing else is checked.
#include <vector>

#include "framework/base_component.h"
#include "platform/audio/audio_source.h"

class AnimationAudioController : public BaseComponent {
  AL_COMPONENT(AnimationAudioController, BaseComponent)
 public:
  void PlayAudio(int count);
  void PlayAudioByAudioSource2(int count);
  void PlayAudio2(int count);
  void PlayAudio3(int count);

  // A clip of audioClips (never its last one) on the first source, with its partner from
  // audioClips3 on the second source a moment later.
  void PlayRandomAudioForInGame2();
  // A soft clip of the recovery list (audioClips2, never its last one) on the first source.
  void PlayRecoveryAudioForInGame2();

  void PlayMoveAudioForInGame4();
  void PlayBreakAudioForInGame4();
  // Blow step `count` (0 to 3): its blow-up sound and its voice.
  void PlayBlowAudioForInGame4(int count);
  void PlayLandingAudioForInGame4();

  // Plays the first source, then the second 0.1 s later (either may be empty).
  al::Seq PlayAudioSequence(al::Ref<al::AudioSource> audio1, al::Ref<al::AudioSource> audio2);

  std::vector<al::ClipRef> audioClips;
  std::vector<al::ClipRef> audioClips2;
  std::vector<al::ClipRef> audioClips3;
  al::Ref<al::AudioSource> audioSource;
  al::Ref<al::AudioSource> audioSource2;
  al::ClipRef stege4MoveAudio;
  al::ClipRef stege4BreakAudio;
  al::ClipRef stege4LandingAudio;
  std::vector<al::ClipRef> stege4VoiceJackAudio;
  std::vector<al::ClipRef> stege4BlowUpAudio;
  int audioCount = 0;
  int audioCount2 = 0;
  int audioCount3 = 0;
  int audioCount4 = 0;

 private:
  static void Rotate(al::AudioSource* source, const std::vector<al::ClipRef>& clips, int& counter, int count);
};
