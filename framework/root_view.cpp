#include "framework/root_view.h"

AL_REGISTER(RootView) {
  r.field("eventSystem", &RootView::eventSystem);
  r.method("ActiveUIEventSystem", &RootView::ActiveUIEventSystem);
}

void RootView::Init() {
  if (!eventSystem) eventSystem = gameObject()->root()->FindChild("EventSystem");
}

void RootView::ActiveUIEventSystem(BoolToInt _isActive) {
  if (!eventSystem) return;
  bool active = static_cast<int>(_isActive) != 0;
  if (eventSystem->activeSelf() != active) eventSystem->SetActive(active);
}
