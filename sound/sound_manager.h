#pragma once
// The sound manager: named sounds on three channels over audio sources of its own object.
//
//   BGM    two looping sources; index 0 is the main one, index 1 takes the incoming track
//          of a cross-fade and the two swap places when it ends. Fade-in and cross-fade are
//          advanced by the per-frame hook with the frame's (scaled) delta time.
//   SE     a pool of twelve sources; an effect takes the first one that is not playing and
//          is dropped when all twelve are busy.
//   voice  one source.
//
// Sounds are looked up by name in the channel's list: the first entry whose `Nmae` equals
// the name exactly gives the index. An empty or unknown name, an index out of range, a
// negative time and a call that conflicts with a running fade are ignored without a word.
// Playing an effect or a voice only sets a clip on an existing source and starts it; the
// sources are created once, on creation, and their volume and mute change only through the
// setters.
//
// A scene carries one sound manager (the Root scene's serves the whole run); it is found by
// type and never registers itself or removes duplicates.
#include <array>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

// One named sound of a list, set in the scene.
struct SoundData {
  std::string Nmae;
  al::ClipRef Clip;
};
AL_STRUCT_DECL(SoundData)

class SoundManager : public al::Component {
  AL_COMPONENT(SoundManager, al::Component)
 public:
  static constexpr int kBgmSources = 2;
  static constexpr int kSeSources = 12;
  static constexpr int kVoiceSources = 1;

  // The cached sound manager, or the first active one of the loaded scenes (nullptr when
  // none is loaded).
  static SoundManager* Instance();

  void Awake() override;
  void Update() override;

  // ----- BGM -----
  void PlayBGM(const std::string& name);
  void PlayBGM(int index);
  // Resumes the main source after PauseBGM; a stopped track is not restarted.
  void PlayBGM();
  void PlayFadInBGM(const std::string& name, float fadtime, float silenttime);
  void PlayFadInBGM(int index, float fadtime, float silenttime);
  void PlayCrossfadBGM(const std::string& name, float fadtime, float crosstime);
  void PlayCrossfadBGM(int index, float fadtime, float crosstime);
  void StopBGM();
  void StopAllBGM();
  void PauseBGM();
  bool IsFadePlay() const { return mCrossfad; }
  bool IsFadeInPlay() const { return mFad; }
  std::string GetBGMClipName() const;
  int GetBGMClipIndex() const;

  // ----- SE -----
  void PlaySE(const std::string& name);
  void PlaySE(int index);
  void PlaySE(const std::string& name, float delay);
  void PlaySE(int index, float delay);
  bool IsPlayingSE(const std::string& name) const;
  bool IsPlayingSE(int index) const;
  void StopSE(const std::string& name);
  void StopSE(int index);
  void StopAllSE();
  void PlayButtonSE();
  void StopButtonSE();

  // ----- voice -----
  void PlayVoice(const std::string& name);
  void PlayVoice(int index);
  void StopVoice(const std::string& name);
  void StopVoice(int index);
  void StopAllVoice();

  // ----- volumes and mutes (0 to 1; clamped) -----
  void SetBgmVolume(float volume);
  float GetBgmVolume() const { return mBgmVolume; }
  void SetBgmMute(bool mute);
  bool GetBgmMute() const { return mBgmMute; }
  void SetSeVolume(float volume);
  float GetSeVolume() const { return mSeVolume; }
  void SetSeMute(bool mute);
  bool GetSeMute() const { return mSeMute; }
  void SetVoiceVolume(float volume);
  float GetVoiceVolume() const { return mVoiceVolume; }
  void SetVoiceMute(bool mute);
  bool GetVoiceMute() const { return mVoiceMute; }

  static inline al::Ref<SoundManager> mInstance;

  bool IsDontDestroy = true;
  std::vector<SoundData> BgmSound;
  std::vector<SoundData> SeSound;
  std::vector<SoundData> VoiceSound;

  std::array<al::Ref<al::AudioSource>, kBgmSources> mBgmListener;
  std::array<al::Ref<al::AudioSource>, kSeSources> mSeListener;
  std::array<al::Ref<al::AudioSource>, kVoiceSources> mVoiceListener;
  al::Ref<al::AudioListener> mListener;

  bool mPauseBgm = false;
  float mBgmVolume = 1;
  float mSeVolume = 1;
  float mVoiceVolume = 1;
  bool mBgmMute = false;
  bool mSeMute = false;
  bool mVoiceMute = false;
  bool mCrossfad = false;
  bool mFad = false;
  float mDeltaTime = 0;
  float mFadTime = 0;
  float mCrossfadTime = 0;
  float mdivisionVolume = 0;
  float mSilentTime = 0;

 private:
  void FadeInStep(float dt);
  void CrossfadeStep(float dt);
  // The clip of entry `index`, or false when the index is out of range.
  static bool ClipAt(const std::vector<SoundData>& list, int index, al::ClipRef& clip);
  static int IndexOf(const std::vector<SoundData>& list, const std::string& name);
  void StartSE(int index, float delay, bool delayed);
};
