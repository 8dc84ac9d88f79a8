/*
 * Starts the title once its view is found, and offers two ways out through the root context:
 * loading the home scene alone, or unloading only the title from above it.
 */
#include "scenes/opening/title_context.h"

#include "framework/root_context.h"
#include "scenes/opening/title_view.h"

AL_REGISTER(TitleContext) { r.field("view", &TitleContext::view); }

void TitleContext::StartCommand() {
  RootBaseContext::StartCommand();
  view = FindView<TitleView>(this);
  command->Excute();
}

void TitleCommand::Excute() {
  TitleContext* ctx = TitleContext::Instance();
  TitleView* view = ctx->view.get();
  ctx->service->LoadInitData([view] {
    if (view) view->InitiallizeFromService();
  });
}

void TitleCommand::GotoNextScene() { RootContext::Instance()->loadGameStartCommand->Excute(); }
void TitleCommand::RemoveScene() { RootContext::Instance()->unloadTitleCommand->Excute(); }
