/*
 * Routes a press by the stage number held in InGameUiView, and ignores it while the context or
 * that view is absent. In stage 2 the same hit object goes to both DestoryCharacter and
 * CreateCharacter; their opposite tag tests let only one of them act. Both set the clip of the one
 * shared audio source before playing it. Removal runs as a coroutine, so the alien stays in the
 * scene while its animation plays.
 */
#include "scenes/play/in_game_tap_handler.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics2d/rigidbody2d.h"
#include "scenes/play/character02_eye.h"
#include "scenes/play/character04.h"
#include "scenes/play/in_game_context.h"
#include "scenes/play/in_game_view.h"

AL_REGISTER(InGameTapHandler) {
  r.field("uiCamera", &InGameTapHandler::uiCamera);
  r.field("character", &InGameTapHandler::character);
  r.field("character04", &InGameTapHandler::character04);
  r.field("characterBug", &InGameTapHandler::characterBug);
  r.field("charaParent", &InGameTapHandler::charaParent);
  r.field("stage2TapAudioSource", &InGameTapHandler::stage2TapAudioSource);
  r.field("stage2TapAudioList", &InGameTapHandler::stage2TapAudioList);
  r.field("stage2TapDestoryAudio", &InGameTapHandler::stage2TapDestoryAudio);
  r.field("showBugRate", &InGameTapHandler::showBugRate);
  r.field("count", &InGameTapHandler::count);
  r.sequence("DisableCharacter", &InGameTapHandler::DisableCharacter);
  r.method("DestoryCharacter", &InGameTapHandler::DestoryCharacter);
  r.sequence("DestroyCharaAnimation", &InGameTapHandler::DestroyCharaAnimation);
  r.method("CreateCharacter", &InGameTapHandler::CreateCharacter);
  r.method("getCharacterTemplate", &InGameTapHandler::getCharacterTemplate);
}

namespace {

// Accepts null, which counts as empty ground: no removal, and a spawn is allowed.
bool IsAlienTag(const al::GameObject* o) { return o && (o->CompareTag("Player") || o->CompareTag("PlayerBug")); }

}  // namespace

void InGameTapHandler::Awake() {
  al::GameObject* camera = gameObject()->root()->Find("_Camera/UICamera");
  uiCamera = camera ? camera->GetComponent<al::Camera>() : nullptr;
}

void InGameTapHandler::OnPointerDown(al::PointerEventData& eventData) {
  al::GameObject* hit = eventData.pointerCurrentRaycast.get();
  InGameContext* ctx = InGameContext::Instance();
  InGameUiView* ui = ctx ? ctx->uiView.get() : nullptr;
  if (!ui) return;
  const int stageNum = ui->stageNum;
  if (stageNum == 3) {
    if (character04) character04->OnClickCharacter();
  } else if (stageNum == 2) {
    // Without a UI camera the screen coordinates themselves are used as the world position.
    al::Vec3 p{eventData.position.x, eventData.position.y, 0};
    if (uiCamera) p = uiCamera->ScreenToWorldPoint(p);
    // The hit object is still there for CreateCharacter's tag test, since its removal waits 0.4 s.
    DestoryCharacter(hit);
    CreateCharacter({p.x, p.y}, hit);
  } else if (stageNum == 1) {
    al::StartCoroutine(this, DisableCharacter(hit), "DisableCharacter");
  }
}

al::Seq InGameTapHandler::DisableCharacter(al::GameObject* character) {
  if (!character || !character->CompareTag("Player")) co_return;
  al::GameObject* parent = character->parent();
  // The touched part may be a tagged child of a tagged eye, in which case the parent holds the
  // Character02Eye; otherwise it is looked up on this handler's own object.
  al::GameObject* eyeObject = parent && parent->CompareTag("Player") ? parent : gameObject();
  if (auto* source = gameObject()->GetComponent<al::AudioSource>()) source->Play();
  auto* eye = eyeObject->GetComponent<Character02Eye>();
  if (!eye) co_return;
  // Either flag keeps a second CloseAnimation from starting on the same eye, though the tap sound
  // has already played by then.
  if (!eye->IsTap && !eye->IsAnimation) al::StartCoroutine(this, eye->CloseAnimation(), "CloseAnimation");
}

void InGameTapHandler::DestoryCharacter(al::GameObject* _character) {
  if (!_character) return;
  if (al::Debug::Enabled()) al::Debug::Log("INGAME: tapped " + _character->tag());
  if (!IsAlienTag(_character)) return;
  al::GameObject* parent = _character->parent();
  // A press on a tagged child removes the whole alien, not just the part that was hit.
  al::GameObject* alien = IsAlienTag(parent) ? parent : _character;
  if (stage2TapAudioSource) {
    stage2TapAudioSource->clip = stage2TapDestoryAudio;
    stage2TapAudioSource->Play();
  }
  al::StartCoroutine(this, DestroyCharaAnimation(alien), "DestroyCharaAnimation");
}

al::Seq InGameTapHandler::DestroyCharaAnimation(al::Ref<al::GameObject> character) {
  if (!character) co_return;
  if (auto* body = character->GetComponent<al::Rigidbody2D>()) {
    // Stops the body so that the alien stays where it was pressed while the animation plays.
    body->setVelocity({0, 0});
    body->setAngularVelocity(0);
  }
  if (auto* animator = character->GetComponent<al::Animator>()) animator->Play("Destroy");
  co_await al::WaitForSeconds(0.4f);
  if (character) al::Destroy(character.get());
}

al::GameObject* InGameTapHandler::templateFor(int draw) const {
  // With showBugRate 4, draws 1 to 4 pick the bug and 5 to 9 the ordinary alien, so 4 in 9 are
  // bugs. A rate of 0 gives no bugs, and 9 or more gives only bugs.
  return draw <= showBugRate ? characterBug.get() : character.get();
}

al::GameObject* InGameTapHandler::getCharacterTemplate() { return templateFor(al::Random::Range(1, 10)); }

void InGameTapHandler::CreateCharacter(al::Vec2 _position, al::GameObject* _character) {
  if (IsAlienTag(_character)) return;
  al::GameObject* original = templateFor(al::Random::Range(1, 10));
  if (!original) return;
  // Counted before the clip is chosen: with three clips the first spawns play indexes 1, 2, 0, 1.
  // The count also advances when the spawn is silent.
  ++count;
  const int size = static_cast<int>(stage2TapAudioList.size());
  // An empty list spawns silently.
  if (size > 0 && stage2TapAudioSource) {
    const int index = count % size;
    if (al::Debug::Enabled()) al::Debug::Log("INGAME: spawn clip " + std::to_string(index));
    stage2TapAudioSource->clip = stage2TapAudioList[index];
    stage2TapAudioSource->Play();
  }
  al::GameObject* copy = al::Instantiate(original, charaParent.get());
  if (!copy) return;  // refused: the parent is being destroyed
  al::Transform& t = copy->transform();
  t.setPosition({_position.x, _position.y, 0});
  // World z 0 is not local z 0 under a parent that lies at another depth. Clearing the local z
  // afterwards puts the new alien in its parent's plane.
  al::Vec3 local = t.localPosition();
  t.setLocalPosition({local.x, local.y, 0});
}
