/*
 * Asks the installed query about the default pointer first, then about each touching finger,
 * stopping at the first hit.
 */
#include "util/ui_event_utils.h"

namespace {
// Not owned: the query must outlive its use here or be removed first.
const UiPointerQuery* g_query = nullptr;
}

void UiEventUtils::SetPointerQuery(const UiPointerQuery* query) { g_query = query; }

bool UiEventUtils::IsPointerOverUiObject() {
  if (!g_query || !g_query->hasEventSystem()) return false;
  if (g_query->isPointerOverGameObject(UiPointerQuery::kDefaultPointer)) return true;
  for (int finger : g_query->touches())
    if (g_query->isPointerOverGameObject(finger)) return true;
  return false;
}
