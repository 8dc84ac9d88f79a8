/*
 * Turns pointer drags into moves of one tagged handle. OnBeginDrag finds the pressed object, lets
 * searchGUI accept or refuse it, and keeps the result in TargetGUI and the start point in
 * beforePos; OnDrag reads both on each event. OnEndDrag leaves them set, and the next begin
 * replaces them.
 */
#include "scenes/play/effects/drag_and_droper.h"

#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

AL_REGISTER(DragAndDroper) {
  r.field("TargetGUI", &DragAndDroper::TargetGUI);
  r.field("beforePos", &DragAndDroper::beforePos);
  r.field("afterPos", &DragAndDroper::afterPos);
  r.method("searchGUI", &DragAndDroper::searchGUI);
}

namespace {

const char* const kRule = "#########################";

// A screen point of the event with y up (origin at the bottom left), z 0.
al::Vec3 ScreenPoint(al::Vec2 position) {
  // Event positions count y downwards: on a screen 800 high, an event at y = 200 becomes 600.
  return {position.x, static_cast<float>(al::Engine::current().platform.screenHeight) - position.y, 0};
}

std::string Describe(al::Vec3 v) {
  char buf[96];
  // The size limit cuts very long numbers short instead of writing past the buffer.
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

std::string Describe(const al::GameObject* o) { return o ? o->name() : std::string("null"); }

}  // namespace

void DragAndDroper::OnBeginDrag(al::PointerEventData& eventData) {
  // The object hit where the pointer went down (the drag itself begins a few pixels away).
  al::UiSystem* ui = al::UiSystem::current();
  // Without a UI system there is nothing to cast with, so the hit carried by the event is used.
  al::GameObject* pressed = ui ? ui->Raycast(eventData.pressPosition) : eventData.pointerCurrentRaycast.get();
  // The check comes first so that the text is not built when logging is off.
  if (al::Debug::Enabled()) al::Debug::Log("OnBeginDrag " + Describe(pressed), gameObject());
  // Uses the current position rather than the press position, so the few pixels before the drag
  // began do not count as movement.
  beforePos = ScreenPoint(eventData.position);
  // A refused object stores null, which also drops the handle of an earlier drag and makes OnDrag
  // return at once.
  TargetGUI = searchGUI(pressed);
  if (al::Debug::Enabled()) al::Debug::Log("TargetGUI " + Describe(TargetGUI.get()), gameObject());
}

void DragAndDroper::OnDrag(al::PointerEventData& eventData) {
  al::GameObject* handle = TargetGUI.get();
  if (!handle) return;
  afterPos = ScreenPoint(eventData.position);
  // The whole movement since the drag began, reversed: beforePos stays where it was.
  const al::Vec3 d = beforePos - afterPos;
  if (al::Debug::Enabled()) al::Debug::Log(std::string(kRule) + " " + Describe(d), gameObject());
  const al::Vec3 p = handle->transform().position();
  const al::Vec3 moved((p.x - d.x) / 100, (p.y - d.y) / 20, 0);
  handle->transform().setPosition(moved);
  if (al::Debug::Enabled()) {
    al::Debug::Log(std::to_string(moved.x) + " " + std::to_string(moved.y), gameObject());
    al::Debug::Log(kRule, gameObject());
  }
}

void DragAndDroper::OnEndDrag(al::PointerEventData&) {
  if (al::Debug::Enabled()) al::Debug::Log("OnEndDrag", gameObject());
}

al::GameObject* DragAndDroper::searchGUI(al::GameObject* _transform) {
  // Only the hit object itself is tested: an untagged child of a "Bone" object is refused.
  return _transform && _transform->CompareTag("Bone") ? _transform : nullptr;
}
