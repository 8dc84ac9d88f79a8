/*
 * Runs the title's opening as one coroutine that starts tweens and waits for their callbacks. The
 * dial's completion starts three further tweens, each of which adds one to animationCompelete, and
 * the coroutine goes on when all have counted. It then switches on the sounds of the home scene
 * and the root view and removes the title.
 */
#include "scenes/opening/title_view.h"

#include "framework/root_context.h"
#include "framework/root_view.h"
#include "platform/tween/tween.h"
#include "scenes/home/game_start_context.h"
#include "scenes/home/game_start_ui_view.h"
#include "scenes/opening/title_context.h"

AL_REGISTER(TitleView) {
  r.field("dialTransform", &TitleView::dialTransform);
  r.field("topTransform", &TitleView::topTransform);
  r.field("bottomTransform", &TitleView::bottomTransform);
  r.field("canvasBgImage", &TitleView::canvasBgImage);
  r.field("rotateAudio", &TitleView::rotateAudio);
  r.field("animationCompelete", &TitleView::animationCompelete);
  r.method("InitiallizeFromService", &TitleView::InitiallizeFromService);
  r.sequence("DialTurn", &TitleView::DialTurn);
  r.method("GotoNextScene", &TitleView::GotoNextScene);
  r.method("RemoveScene", &TitleView::RemoveScene);
  r.method("ToggleRotateAudioSource", &TitleView::ToggleRotateAudioSource);
}

void TitleView::InitiallizeFromService() { al::StartCoroutine(this, "DialTurn"); }

al::Seq TitleView::DialTurn() {
  animationCompelete = 0;
  co_await al::WaitForSeconds(1);

  if (rotateAudio) rotateAudio->setEnabled(true);
  // Without a reset, a count of 3 left by an earlier run would end the wait below at once, before
  // the dial had turned.
  animationCompelete = 0;
  al::Tween::Rotate(dialTransform, {0, 0, 90}, 0.7f)
      .SetEase(al::Ease::OutQuint)
      .SetOwner(this)
      .OnComplete([this] {
        // Started from the rotation's completion, so all three begin in the same frame.
        al::Tween::LocalMove(topTransform, {0, 1600, 0}, 0.5f).SetOwner(this).OnComplete([this] {
          ++animationCompelete;
        });
        // The same distance and time as the top half, with the sign of y reversed, so the halves
        // part evenly.
        al::Tween::LocalMove(bottomTransform, {0, -1600, 0}, 0.5f).SetOwner(this).OnComplete([this] {
          ++animationCompelete;
        });
        al::Ref<al::Image> image = canvasBgImage;
        // With no image the getter gives 0 and the setter does nothing, but the tween is still
        // created so that its completion can supply the third count.
        al::Tween::To(
            this, [image] { return image ? image->color.a : 0.0f; },
            [image](float a) {
              if (image) image->color.a = a;  // red, green and blue stay as they are
            },
            0.0f, 0.9f)
            .OnComplete([this] { ++animationCompelete; });
      });
  // The fade finishes last: 1 s wait, 0.7 s turn and 0.9 s fade make about 2.6 s in all, while the
  // halves are done at about 2.2 s and bring the count only to 2.
  co_await al::WaitUntil([this] { return animationCompelete > 2; });

  if (GameStartContext* home = GameStartContext::Instance())
    if (GameStartUiView* ui = home->uiView.get()) ui->ActiveAllAudioSource();
  if (RootContext* root = RootContext::Instance())
    if (RootView* view = root->view.get())
      if (view->bgmAudioSource) view->bgmAudioSource->setEnabled(true);
  // Comes last because it unloads the scene this view belongs to; the sounds have to be switched
  // on before that.
  RemoveScene();
}

void TitleView::GotoNextScene() { TitleContext::Instance()->command->GotoNextScene(); }
void TitleView::RemoveScene() { TitleContext::Instance()->command->RemoveScene(); }

void TitleView::ToggleRotateAudioSource(bool _isShow) {
  if (rotateAudio) rotateAudio->setEnabled(_isShow);
}
