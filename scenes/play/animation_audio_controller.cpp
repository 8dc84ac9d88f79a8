/*
 * Plays clips on two shared audio sources in two ways. Rotate steps through a list with a counter
 * kept between calls, while the other operations use Load to set clip and volume and then start
 * the source. As the operations share the sources, a later one replaces the clip of an earlier
 * one. Rotate leaves the volume alone, so a rotation plays at whatever volume the source last
 * received, 0.1 after PlayMoveAudioForInGame4 for instance.
 */
#include "scenes/play/animation_audio_controller.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

AL_REGISTER(AnimationAudioController) {
  r.field("audioClips", &AnimationAudioController::audioClips);
  r.field("audioClips2", &AnimationAudioController::audioClips2);
  r.field("audioClips3", &AnimationAudioController::audioClips3);
  r.field("audioSource", &AnimationAudioController::audioSource);
  r.field("audioSource2", &AnimationAudioController::audioSource2);
  r.field("stege4MoveAudio", &AnimationAudioController::stege4MoveAudio);
  r.field("stege4BreakAudio", &AnimationAudioController::stege4BreakAudio);
  r.field("stege4LandingAudio", &AnimationAudioController::stege4LandingAudio);
  r.field("stege4VoiceJackAudio", &AnimationAudioController::stege4VoiceJackAudio);
  r.field("stege4BlowUpAudio", &AnimationAudioController::stege4BlowUpAudio);
  r.field("audioCount", &AnimationAudioController::audioCount);
  r.field("audioCount2", &AnimationAudioController::audioCount2);
  r.field("audioCount3", &AnimationAudioController::audioCount3);
  r.field("audioCount4", &AnimationAudioController::audioCount4);
  r.method("PlayAudio", &AnimationAudioController::PlayAudio);
  r.method("PlayAudioByAudioSource2", &AnimationAudioController::PlayAudioByAudioSource2);
  r.method("PlayAudio2", &AnimationAudioController::PlayAudio2);
  r.method("PlayAudio3", &AnimationAudioController::PlayAudio3);
  r.method("PlayRandomAudioForInGame2", &AnimationAudioController::PlayRandomAudioForInGame2);
  r.method("PlayRecoveryAudioForInGame2", &AnimationAudioController::PlayRecoveryAudioForInGame2);
  r.method("PlayMoveAudioForInGame4", &AnimationAudioController::PlayMoveAudioForInGame4);
  r.method("PlayBreakAudioForInGame4", &AnimationAudioController::PlayBreakAudioForInGame4);
  r.method("PlayBlowAudioForInGame4", &AnimationAudioController::PlayBlowAudioForInGame4);
  r.method("PlayLandingAudioForInGame4", &AnimationAudioController::PlayLandingAudioForInGame4);
  r.sequence("PlayAudioSequence", &AnimationAudioController::PlayAudioSequence);
}

namespace {

// The item at `index`, or nullptr when the list has none there.
const al::ClipRef* Item(const std::vector<al::ClipRef>& clips, int index) {
  // The negative case is tested first, so the cast only meets values from 0 up. In a list of 3,
  // index 2 gives the last item and index 3 gives nullptr. The pointer refers into the list and
  // holds only while the list is unchanged.
  if (index < 0 || static_cast<size_t>(index) >= clips.size()) return nullptr;
  return &clips[static_cast<size_t>(index)];
}

// Gives the source the clip at that volume; false when either is missing.
bool Load(al::AudioSource* source, const al::ClipRef* clip, float volume) {
  // On failure nothing is written, so the source keeps its former clip and volume; callers must
  // not play it then, or the old sound would be heard. On success the source is known to exist,
  // which is why callers use it without another test.
  if (!source || !clip) return false;
  source->clip = *clip;
  source->volume = volume;
  return true;
}

// An index from 0 to size - 2: the list's last item is never drawn (0 for lists of one).
int DrawAllButLast(size_t size) { return al::Random::Range(0, static_cast<int>(size) - 1); }

}  // namespace

void AnimationAudioController::Rotate(al::AudioSource* source, const std::vector<al::ClipRef>& clips, int& counter,
                                      int count) {
  // Also keeps the remainder below from dividing by zero.
  if (count < 1) return;
  // Wraps before use, because the last step leaves the counter equal to count: with a count of 3
  // the items are 0, 1, 2, then 3 % 3 = 0. It also brings a counter left by a longer rotation into
  // range, 4 becoming 1.
  counter %= count;
  const al::ClipRef* clip = Item(clips, counter);
  if (source && clip) {
    source->clip = *clip;
    source->Play();
  }
  ++counter;
}

void AnimationAudioController::PlayAudio(int count) { Rotate(audioSource.get(), audioClips, audioCount, count); }
// Continues where PlayAudio2 stopped: after one PlayAudio2(3) from a counter of 0, this plays item
// 1, on the second source.
void AnimationAudioController::PlayAudioByAudioSource2(int count) {
  Rotate(audioSource2.get(), audioClips2, audioCount2, count);
}
void AnimationAudioController::PlayAudio2(int count) { Rotate(audioSource.get(), audioClips2, audioCount2, count); }
void AnimationAudioController::PlayAudio3(int count) { Rotate(audioSource.get(), audioClips3, audioCount3, count); }

void AnimationAudioController::PlayRandomAudioForInGame2() {
  // For 5 clips the draw is 0 to 3. Whatever an empty list draws, Item finds nothing there and the
  // method ends without a sound.
  int i = DrawAllButLast(audioClips.size());
  if (!Load(audioSource.get(), Item(audioClips, i), 1.0f)) return;
  // The same index is used in both lists, so audioClips3 has to be kept in the order of audioClips
  // for the pairs to match.
  bool second = Load(audioSource2.get(), Item(audioClips3, i), 1.0f);
  // An empty ref stands in when the partner is missing; passing audioSource2 itself would replay
  // the clip it still holds.
  al::Ref<al::AudioSource> then = second ? audioSource2 : al::Ref<al::AudioSource>();
  al::StartCoroutine(this, PlayAudioSequence(audioSource, then), "PlayAudioSequence");
}

void AnimationAudioController::PlayRecoveryAudioForInGame2() {
  int i = DrawAllButLast(audioClips2.size());
  if (Load(audioSource.get(), Item(audioClips2, i), 0.1f)) audioSource->Play();
}

void AnimationAudioController::PlayMoveAudioForInGame4() {
  // The address of a member is never null, so Load fails here only when the source is missing.
  if (Load(audioSource.get(), &stege4MoveAudio, 0.1f)) audioSource->Play();
}

void AnimationAudioController::PlayBreakAudioForInGame4() {
  if (Load(audioSource.get(), &stege4BreakAudio, 0.8f)) audioSource->Play();
}

// Both sources are loaded before either is started, so the two sounds begin together. Each is
// judged by itself: a count outside one list silences only that sound.
void AnimationAudioController::PlayBlowAudioForInGame4(int count) {
  bool first = Load(audioSource.get(), Item(stege4BlowUpAudio, count), 0.8f);
  bool second = Load(audioSource2.get(), Item(stege4VoiceJackAudio, count), 0.8f);
  if (first) audioSource->Play();
  if (second) audioSource2->Play();
}

void AnimationAudioController::PlayLandingAudioForInGame4() {
  al::Debug::Log("あわわわ");
  al::Debug::Log("asss");
  bool first = Load(audioSource.get(), &stege4LandingAudio, 0.8f);
  // Item 4 is the fifth voice, following the items 0 to 3 of the blow steps. With a shorter list
  // only the landing sound plays.
  bool second = Load(audioSource2.get(), Item(stege4VoiceJackAudio, 4), 0.8f);
  if (first) audioSource->Play();
  if (second) audioSource2->Play();
}

// The refs are taken by value because the coroutine outlives the call; its own copies are still
// there after the wait, even if the caller's local ref is gone.
al::Seq AnimationAudioController::PlayAudioSequence(al::Ref<al::AudioSource> audio1, al::Ref<al::AudioSource> audio2) {
  if (audio1) audio1->Play();
  co_await al::WaitForSeconds(0.1f);
  if (audio2) audio2->Play();
}
