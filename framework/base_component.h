#pragma once
// The base classes of every scene context and view. Each base owns the engine hooks; every
// hook does nothing but call one virtual operation, and derived classes override only those.
#include "framework/multicast_event.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

// The plain component base of the system's components.
class BaseComponent : public al::Component {
  AL_COMPONENT(BaseComponent, al::Component)
};

// A component base with the application-pause and application-quit operations.
class ApplicationUtils : public al::Component {
  AL_COMPONENT(ApplicationUtils, al::Component)
 public:
  void OnApplicationPause(bool /*pauseStatus*/) override {}
  void OnApplicationQuit() override {}
};

// The five context operations and the hooks that call them, on either component base.
template <class Base>
class ContextHooks : public Base {
 public:
  virtual void Init() {}
  virtual void StartCommand() {}
  virtual void UpdateCommand() {}
  virtual void LateUpdateCommand() {}
  virtual void NotifyDestroy() {}

  void Awake() override { Init(); }
  void Start() override { StartCommand(); }
  void Update() override { UpdateCommand(); }
  void LateUpdate() override { LateUpdateCommand(); }
  void OnDestroy() override { NotifyDestroy(); }
};

// The base of every scene context.
class RootBaseContext : public ContextHooks<ApplicationUtils> {
  AL_COMPONENT(RootBaseContext, ContextHooks<ApplicationUtils>)
};

// The same five operations on the plain component base; no context derives from it.
class GameBaseContext : public ContextHooks<BaseComponent> {
  AL_COMPONENT(GameBaseContext, ContextHooks<BaseComponent>)
};

// The base of every scene view and UI view.
class GameBaseView : public BaseComponent {
  AL_COMPONENT(GameBaseView, BaseComponent)
 public:
  virtual void Init() {}
  virtual void StartView() {}
  virtual void UpdateCommand() {}
  virtual void NotifyDestroy() {}

  void Awake() override { Init(); }
  void Start() override { StartView(); }
  void Update() override { UpdateCommand(); }
  void OnDestroy() override { NotifyDestroy(); }
};
