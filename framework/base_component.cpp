/*
 * Registers the framework's base classes as abstract and binds start-up operations of two by name;
 * being virtual, they reach derived overrides.
 */
#include "framework/base_component.h"

AL_REGISTER_ABSTRACT(BaseComponent) {}
AL_REGISTER_ABSTRACT(ApplicationUtils) {}
AL_REGISTER_ABSTRACT(RootBaseContext) {
  r.method("Init", &RootBaseContext::Init);
  r.method("StartCommand", &RootBaseContext::StartCommand);
}
AL_REGISTER_ABSTRACT(GameBaseContext) {}
AL_REGISTER_ABSTRACT(GameBaseView) {
  r.method("Init", &GameBaseView::Init);
  r.method("StartView", &GameBaseView::StartView);
}
