// Answers UiEventUtils' pointer questions with the UI module's event system.
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"
#include "util/ui_event_utils.h"

namespace {

class EventSystemPointerQuery : public UiPointerQuery {
 public:
  bool hasEventSystem() const override { return al::EventSystem::current() != nullptr; }
  bool isPointerOverGameObject(int pointerId) const override {
    al::EventSystem* es = al::EventSystem::current();
    if (!es) return false;
    return pointerId == kDefaultPointer ? es->IsPointerOverGameObject() : es->IsPointerOverGameObject(pointerId);
  }
  // Every finger is covered by the default pointer's answer (any pointer that is down).
  std::span<const int> touches() const override { return {}; }
};

const EventSystemPointerQuery g_query;
const bool g_installed = (UiEventUtils::SetPointerQuery(&g_query), true);

}  // namespace
