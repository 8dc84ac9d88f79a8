/*
 * Plays the app's background music, sound effects and voices from three lists of named clips. A
 * by-name call is turned into an index by IndexOf, and ClipAt rejects an index outside the list,
 * so an unknown name or bad index starts and stops nothing. Awake must run first, since it creates
 * the audio sources that the other methods work on. Music has two sources: slot 0 holds the
 * current track, slot 1 the one coming in during a crossfade. The fade methods set up a
 * transition, and Update advances it frame by frame.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <utility>

#include "sound/sound_default_const.h"

AL_STRUCT(SoundData) {
  r.field("Nmae", &SoundData::Nmae);
  r.field("Clip", &SoundData::Clip);
}

namespace {

// Copies a fixed-size array of sources into a vector, so that the three arrays of the manager can
// be registered as one kind of property.
template <size_t N>
std::vector<al::Ref<al::AudioSource>> SourceList(const std::array<al::Ref<al::AudioSource>, N>& a) {
  return {a.begin(), a.end()};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// The aliases name the signatures of the overloaded methods. Taking the address of an overloaded
// method is ambiguous without a cast, so each overload is registered through the alias that picks
// it.
AL_REGISTER(SoundManager) {
  using M = SoundManager;
  using ByName = void (M::*)(const std::string&);
  using ByIndex = void (M::*)(int);
  using Fade = void (M::*)(const std::string&, float, float);
  using FadeIndex = void (M::*)(int, float, float);
  using Delayed = void (M::*)(const std::string&, float);
  using DelayedIndex = void (M::*)(int, float);
  using QueryName = bool (M::*)(const std::string&) const;
  using QueryIndex = bool (M::*)(int) const;

  r.property("mInstance", [](const M&) { return M::mInstance; });
  r.field("IsDontDestroy", &M::IsDontDestroy);
  r.field("BgmSound", &M::BgmSound);
  r.field("SeSound", &M::SeSound);
  r.field("VoiceSound", &M::VoiceSound);
  r.property("mBgmListener", [](const M& m) { return SourceList(m.mBgmListener); });
  r.property("mSeListener", [](const M& m) { return SourceList(m.mSeListener); });
  r.property("mVoiceListener", [](const M& m) { return SourceList(m.mVoiceListener); });
  r.property("mListener", [](const M& m) { return m.mListener; });
  r.field("mPauseBgm", &M::mPauseBgm);
  r.field("mBgmVolume", &M::mBgmVolume);
  r.field("mSeVolume", &M::mSeVolume);
  r.field("mVoiceVolume", &M::mVoiceVolume);
  r.field("mBgmMute", &M::mBgmMute);
  r.field("mSeMute", &M::mSeMute);
  r.field("mVoiceMute", &M::mVoiceMute);
  r.field("mCrossfad", &M::mCrossfad);
  r.field("mFad", &M::mFad);
  r.field("mDeltaTime", &M::mDeltaTime);
  r.field("mFadTime", &M::mFadTime);
  r.field("mCrossfadTime", &M::mCrossfadTime);
  r.field("mdivisionVolume", &M::mdivisionVolume);
  r.field("mSilentTime", &M::mSilentTime);

  r.method("PlayBGM", static_cast<ByName>(&M::PlayBGM));
  r.method("PlayBGM", static_cast<ByIndex>(&M::PlayBGM));
  r.method("PlayBGM", static_cast<void (M::*)()>(&M::PlayBGM));
  r.method("PlayFadInBGM", static_cast<Fade>(&M::PlayFadInBGM));
  r.method("PlayFadInBGM", static_cast<FadeIndex>(&M::PlayFadInBGM));
  r.method("PlayCrossfadBGM", static_cast<Fade>(&M::PlayCrossfadBGM));
  r.method("PlayCrossfadBGM", static_cast<FadeIndex>(&M::PlayCrossfadBGM));
  r.method("StopBGM", &M::StopBGM);
  r.method("StopAllBGM", &M::StopAllBGM);
  r.method("PauseBGM", &M::PauseBGM);
  r.method("IsFadePlay", &M::IsFadePlay);
  r.method("IsFadeInPlay", &M::IsFadeInPlay);
  r.method("GetBGMClipName", &M::GetBGMClipName);
  r.method("GetBGMClipIndex", &M::GetBGMClipIndex);

  r.method("PlaySE", static_cast<ByName>(&M::PlaySE));
  r.method("PlaySE", static_cast<ByIndex>(&M::PlaySE));
  r.method("PlaySE", static_cast<Delayed>(&M::PlaySE));
  r.method("PlaySE", static_cast<DelayedIndex>(&M::PlaySE));
  r.method("IsPlayingSE", static_cast<QueryName>(&M::IsPlayingSE));
  r.method("IsPlayingSE", static_cast<QueryIndex>(&M::IsPlayingSE));
  r.method("StopSE", static_cast<ByName>(&M::StopSE));
  r.method("StopSE", static_cast<ByIndex>(&M::StopSE));
  r.method("StopAllSE", &M::StopAllSE);
  r.method("PlayButtonSE", &M::PlayButtonSE);
  r.method("StopButtonSE", &M::StopButtonSE);

  r.method("PlayVoice", static_cast<ByName>(&M::PlayVoice));
  r.method("PlayVoice", static_cast<ByIndex>(&M::PlayVoice));
  r.method("StopVoice", static_cast<ByName>(&M::StopVoice));
  r.method("StopVoice", static_cast<ByIndex>(&M::StopVoice));
  r.method("StopAllVoice", &M::StopAllVoice);

  r.method("SetBgmVolume", &M::SetBgmVolume);
  r.method("GetBgmVolume", &M::GetBgmVolume);
  r.method("SetBgmMute", &M::SetBgmMute);
  r.method("GetBgmMute", &M::GetBgmMute);
  r.method("SetSeVolume", &M::SetSeVolume);
  r.method("GetSeVolume", &M::GetSeVolume);
  r.method("SetSeMute", &M::SetSeMute);
  r.method("GetSeMute", &M::GetSeMute);
  r.method("SetVoiceVolume", &M::SetVoiceVolume);
  r.method("GetVoiceVolume", &M::GetVoiceVolume);
  r.method("SetVoiceMute", &M::SetVoiceMute);
  r.method("GetVoiceMute", &M::GetVoiceMute);
}

SoundManager* SoundManager::Instance() {
  // The lookup is repeated whenever the stored reference is empty, and the result can still be
  // null when the scene holds no manager.
  if (!mInstance) mInstance = al::FindObjectOfType<SoundManager>();
  return mInstance.get();
}

void SoundManager::Awake() {
  // Music loops, while effects and voices run once and so free their source for the next clip. No
  // source starts by itself; playback begins through the Play methods.
  auto add = [this](bool loop) {
    auto* s = gameObject()->AddComponent<al::AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    return al::Ref<al::AudioSource>(s);
  };
  for (auto& s : mBgmListener) s = add(true);
  for (auto& s : mSeListener) s = add(false);
  for (auto& s : mVoiceListener) s = add(false);
  mListener = al::FindObjectOfType<al::AudioListener>();
  // A listener is added here just when the search finds none, so that the scene does not end up
  // with a second one.
  if (!mListener) mListener = gameObject()->AddComponent<al::AudioListener>();
  if (IsDontDestroy) al::DontDestroyOnLoad(gameObject());
}

void SoundManager::Update() {
  // At most one of the two flags is set by the start methods: a fade-in is refused during a
  // crossfade, and a crossfade during a fade-in. They can therefore share mDeltaTime, mFadTime and
  // mdivisionVolume.
  if (mFad)
    FadeInStep(al::Time::deltaTime());
  else if (mCrossfad)
    CrossfadeStep(al::Time::deltaTime());
}

// An empty or unknown name gives -1, which ClipAt turns down, so callers pass the result on
// unchecked. With duplicate names the first entry wins.
int SoundManager::IndexOf(const std::vector<SoundData>& list, const std::string& name) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Nmae == name) return static_cast<int>(i);
  return -1;
}

// On failure `clip` is left untouched. True means that the index is in range, not that the entry
// has a clip set.
bool SoundManager::ClipAt(const std::vector<SoundData>& list, int index, al::ClipRef& clip) {
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  clip = list[static_cast<size_t>(index)].Clip;
  return true;
}

// ----- BGM ---------------------------------------------------------------------------------

void SoundManager::PlayBGM(const std::string& name) { PlayBGM(IndexOf(BgmSound, name)); }

void SoundManager::PlayBGM(int index) {
  if (mCrossfad) return;
  al::ClipRef clip;
  if (!ClipAt(BgmSound, index, clip)) return;
  al::AudioSource* main = mBgmListener[0].get();
  if (!main) return;
  // A track that is already playing is left alone, so asking for the same music again does not
  // restart it. If the same clip is loaded but silent, the call goes to the resume overload, which
  // acts after PauseBGM.
  if (main->clip != clip) {
    main->Stop();
    main->clip = clip;
    main->volume = mBgmVolume;
    main->Play();
  } else if (!main->isPlaying()) {
    PlayBGM();
  }
}

void SoundManager::PlayBGM() {
  // Resuming needs the flag set by PauseBGM; without it this overload does nothing.
  if (mCrossfad || !mPauseBgm) return;
  al::AudioSource* main = mBgmListener[0].get();
  if (!main) return;
  main->Play();
  main->volume = mBgmVolume;
  mPauseBgm = false;
}

void SoundManager::PlayFadInBGM(const std::string& name, float fadtime, float silenttime) {
  PlayFadInBGM(IndexOf(BgmSound, name), fadtime, silenttime);
}

void SoundManager::PlayFadInBGM(int index, float fadtime, float silenttime) {
  // Negative times are refused, and so is a call during a crossfade, which owns both music sources
  // and the shared timer.
  if (fadtime < 0 || silenttime < 0 || mCrossfad) return;
  al::ClipRef clip;
  if (!ClipAt(BgmSound, index, clip)) return;
  al::AudioSource* main = mBgmListener[0].get();
  if (!main || main->clip == clip) return;
  // Example: volume 0.8, fadtime 2 and silenttime 1 give a total of 3 s and a rate of 0.4 per
  // second. The track runs silently for the first second, is at about 0.4 after two, and reaches
  // 0.8 at three.
  mFadTime = fadtime + silenttime;
  mDeltaTime = 0;
  // A fade of no length jumps to the full volume once the lead-in is over, so its rate is
  // never used.
  mdivisionVolume = fadtime > 0 ? mBgmVolume / fadtime : 0;
  mSilentTime = silenttime;
  main->Stop();
  main->clip = clip;
  main->volume = 0;
  main->Play();
  mFad = true;
}

void SoundManager::FadeInStep(float dt) {
  al::AudioSource* main = mBgmListener[0].get();
  mDeltaTime += dt;
  // The end is decided by time, not by volume. Setting the exact target here removes the error
  // that the frame-sized steps have added up.
  if (mDeltaTime >= mFadTime) {
    if (main) main->volume = mBgmVolume;
    mFad = false;
  } else if (mDeltaTime >= mSilentTime && main) {
    main->volume = Clamp01(main->volume + dt * mdivisionVolume);
  }
}

void SoundManager::PlayCrossfadBGM(const std::string& name, float fadtime, float crosstime) {
  PlayCrossfadBGM(IndexOf(BgmSound, name), fadtime, crosstime);
}

void SoundManager::PlayCrossfadBGM(int index, float fadtime, float crosstime) {
  if (mCrossfad || mFad) return;
  al::AudioSource* main = mBgmListener[0].get();
  al::AudioSource* incoming = mBgmListener[1].get();
  // A crossfade needs a track that is playing now; from silence or from a paused track it does not
  // start.
  if (!main || !incoming || !main->clip || !main->isPlaying()) return;
  // With fadtime at least as long as crosstime, the new track begins to rise no later than the old
  // one reaches silence, which leaves no gap between them.
  if (crosstime < 0 || fadtime < 0 || fadtime < crosstime) return;
  al::ClipRef clip;
  if (!ClipAt(BgmSound, index, clip) || main->clip == clip) return;
  // Example: volume 1, fadtime 4 and crosstime 1 give a total of 5 s and a rate of 0.25 per
  // second. The old track falls from 1 to 0 over seconds 0 to 4, the new one rises from 0 to 1
  // over seconds 1 to 5.
  mFadTime = fadtime + crosstime;
  mCrossfadTime = crosstime;
  mDeltaTime = 0;
  // A fadtime of 0 forces crosstime to 0 as well, so the total is 0 and the first step already
  // finishes the change; the rate is then not used.
  mdivisionVolume = fadtime > 0 ? mBgmVolume / fadtime : 0;
  incoming->Stop();
  incoming->clip = clip;
  incoming->volume = 0;
  incoming->Play();
  mCrossfad = true;
}

void SoundManager::CrossfadeStep(float dt) {
  mDeltaTime += dt;
  if (mDeltaTime >= mFadTime) {
    // The swap keeps the rule that slot 0 is the current track, which the other music methods rely
    // on. After it the old track is in slot 1, hence the stop there and the full volume on slot 0.
    std::swap(mBgmListener[0], mBgmListener[1]);
    if (al::AudioSource* old = mBgmListener[1].get()) old->Stop();
    if (al::AudioSource* main = mBgmListener[0].get()) main->volume = mBgmVolume;
    mCrossfad = false;
    return;
  }
  if (al::AudioSource* old = mBgmListener[0].get()) old->volume = Clamp01(old->volume - dt * mdivisionVolume);
  if (mDeltaTime >= mCrossfadTime)
    if (al::AudioSource* incoming = mBgmListener[1].get())
      incoming->volume = Clamp01(incoming->volume + dt * mdivisionVolume);
}

void SoundManager::StopBGM() {
  if (al::AudioSource* main = mBgmListener[0].get()) {
    main->Stop();
    // Dropping the clip makes a later PlayBGM of the same track see a different clip and start it
    // anew; GetBGMClipIndex gives -1 until then.
    main->clip = nullptr;
  }
}

void SoundManager::StopAllBGM() {
  for (auto& ref : mBgmListener)
    if (al::AudioSource* s = ref.get()) {
      s->Stop();
      s->clip = nullptr;
      // A crossfade may have left the two sources at different levels, so both go back to the set
      // volume. Clearing mCrossfad afterwards lets the calls it blocked through again.
      s->volume = mBgmVolume;
    }
  mCrossfad = false;
}

void SoundManager::PauseBGM() {
  // During a crossfade the request is ignored and the flag stays as it was. Otherwise the clip
  // stays on the source, which is what lets PlayBGM() continue it.
  if (mCrossfad) return;
  mPauseBgm = true;
  if (al::AudioSource* main = mBgmListener[0].get()) main->Pause();
}

std::string SoundManager::GetBGMClipName() const {
  int i = GetBGMClipIndex();
  return i < 0 ? std::string() : BgmSound[static_cast<size_t>(i)].Nmae;
}

// The track is recognised by its clip, not by the name it was started with: if two entries share a
// clip, the first is reported. During a crossfade this is still the outgoing track, as the swap
// comes at the end.
int SoundManager::GetBGMClipIndex() const {
  const al::AudioSource* main = mBgmListener[0].get();
  if (!main || !main->clip) return -1;
  for (size_t i = 0; i < BgmSound.size(); ++i)
    if (BgmSound[i].Clip == main->clip) return static_cast<int>(i);
  return -1;
}

// ----- SE ----------------------------------------------------------------------------------

void SoundManager::PlaySE(const std::string& name) { StartSE(IndexOf(SeSound, name), 0, false); }
void SoundManager::PlaySE(int index) { StartSE(index, 0, false); }
void SoundManager::PlaySE(const std::string& name, float delay) { StartSE(IndexOf(SeSound, name), delay, true); }
void SoundManager::PlaySE(int index, float delay) { StartSE(index, delay, true); }

// Takes the first idle source. When all are busy the new effect is dropped, so running effects are
// not cut off. The volume is not set here; the source keeps the one SetSeVolume gave it.
void SoundManager::StartSE(int index, float delay, bool delayed) {
  al::ClipRef clip;
  if (!ClipAt(SeSound, index, clip)) return;
  for (auto& ref : mSeListener) {
    al::AudioSource* s = ref.get();
    if (!s || s->isPlaying()) continue;
    s->clip = clip;
    if (delayed)
      s->PlayDelayed(delay);
    else
      s->Play();
    return;
  }
}

bool SoundManager::IsPlayingSE(const std::string& name) const { return IsPlayingSE(IndexOf(SeSound, name)); }

// Both tests are needed: a source keeps its clip after the sound has run out, so the clip alone
// does not show that it is playing.
bool SoundManager::IsPlayingSE(int index) const {
  al::ClipRef clip;
  if (!ClipAt(SeSound, index, clip)) return false;
  for (auto& ref : mSeListener)
    if (const al::AudioSource* s = ref.get(); s && s->clip == clip && s->isPlaying()) return true;
  return false;
}

void SoundManager::StopSE(const std::string& name) { StopSE(IndexOf(SeSound, name)); }

void SoundManager::StopSE(int index) {
  al::ClipRef clip;
  if (!ClipAt(SeSound, index, clip)) return;
  // One call stops one source, the first that holds the clip; other sources with the same clip are
  // not touched.
  for (auto& ref : mSeListener)
    if (al::AudioSource* s = ref.get(); s && s->clip == clip) {
      s->Stop();
      s->clip = nullptr;
      return;
    }
}

void SoundManager::StopAllSE() {
  for (auto& ref : mSeListener)
    if (al::AudioSource* s = ref.get()) {
      s->Stop();
      s->clip = nullptr;
    }
}

void SoundManager::PlayButtonSE() { PlaySE(SoundDefaultConst::SE_Yes); }
void SoundManager::StopButtonSE() { StopSE(SoundDefaultConst::SE_Yes); }

// ----- voice -------------------------------------------------------------------------------

void SoundManager::PlayVoice(const std::string& name) { PlayVoice(IndexOf(VoiceSound, name)); }

void SoundManager::PlayVoice(int index) {
  al::ClipRef clip;
  if (!ClipAt(VoiceSound, index, clip)) return;
  al::AudioSource* s = mVoiceListener[0].get();
  // Voices use slot 0 alone, and a voice that is speaking is not interrupted: the new request is
  // dropped, not queued.
  if (!s || s->isPlaying()) return;
  s->clip = clip;
  s->Play();
}

void SoundManager::StopVoice(const std::string& name) { StopVoice(IndexOf(VoiceSound, name)); }

void SoundManager::StopVoice(int index) {
  al::ClipRef clip;
  if (!ClipAt(VoiceSound, index, clip)) return;
  al::AudioSource* s = mVoiceListener[0].get();
  // The stop applies just when the requested clip is the one loaded, so a different voice keeps
  // speaking.
  if (!s || s->clip != clip) return;
  s->Stop();
  s->clip = nullptr;
}

void SoundManager::StopAllVoice() {
  if (al::AudioSource* s = mVoiceListener[0].get()) {
    s->Stop();
    s->clip = nullptr;
  }
}

// ----- volumes and mutes -------------------------------------------------------------------

void SoundManager::SetBgmVolume(float volume) {
  // During a crossfade the sources are at different levels, and writing one volume to both would
  // break the blend. The call is dropped entirely, so mBgmVolume keeps its old value too.
  if (mCrossfad) return;
  mBgmVolume = Clamp01(volume);
  for (auto& ref : mBgmListener)
    if (al::AudioSource* s = ref.get()) s->volume = mBgmVolume;
}

void SoundManager::SetBgmMute(bool mute) {
  mBgmMute = mute;
  // Muting is separate from volume and is allowed during a crossfade. Both sources get the flag,
  // so the swap does not change what is heard.
  for (auto& ref : mBgmListener)
    if (al::AudioSource* s = ref.get()) s->mute = mute;
}

void SoundManager::SetSeVolume(float volume) {
  // Values outside 0 to 1 are clamped, so 1.4 is stored as 1. Writing to every source reaches
  // running effects as well as later ones.
  mSeVolume = Clamp01(volume);
  for (auto& ref : mSeListener)
    if (al::AudioSource* s = ref.get()) s->volume = mSeVolume;
}

void SoundManager::SetSeMute(bool mute) {
  mSeMute = mute;
  for (auto& ref : mSeListener)
    if (al::AudioSource* s = ref.get()) s->mute = mute;
}

void SoundManager::SetVoiceVolume(float volume) {
  mVoiceVolume = Clamp01(volume);
  // PlayVoice sets no volume of its own, so the level written here is the one later voices play
  // with.
  for (auto& ref : mVoiceListener)
    if (al::AudioSource* s = ref.get()) s->volume = mVoiceVolume;
}

void SoundManager::SetVoiceMute(bool mute) {
  mVoiceMute = mute;
  for (auto& ref : mVoiceListener)
    if (al::AudioSource* s = ref.get()) s->mute = mute;
}
