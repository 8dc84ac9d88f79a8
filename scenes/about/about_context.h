#pragma once
// The About screen: the laboratory's concept, its makers and the research expenses that a
// donation supports, with a link to the makers' home page.
#include <functional>
#include <memory>

#include "framework/scene_context.h"
#include "scenes/about/in_app_purchase_manager.h"

class AboutView;
class AboutUiView;

class AboutService {
 public:
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class AboutCommand {
 public:
  void Excute();
  void GotoPrevScene();
};

class AboutContext : public SceneContext<AboutContext> {
  AL_COMPONENT(AboutContext, RootBaseContext)
 public:
  AboutContext()
      : command(std::make_unique<AboutCommand>()),
        service(std::make_unique<AboutService>()),
        inAppPurchaseService(std::make_unique<InAppPurchaseService>()) {}
  void StartCommand() override;

  std::unique_ptr<AboutCommand> command;
  std::unique_ptr<AboutService> service;
  std::unique_ptr<InAppPurchaseService> inAppPurchaseService;
  al::Ref<AboutView> view;
  al::Ref<AboutUiView> uiView;
};
