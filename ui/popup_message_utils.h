#pragma once
// The shared modal message box: a title, a message and one or two buttons (cancel and
// confirm) on a canvas of its own, drawn by a camera of its own. One message shows at a
// time; the own active flag of the canvas object tells whether one is showing.
//
// Content (content/prefabs/shared_ui/PopupMessage.json): `title`, `content` and `buttons`
// hold the labels and buttons at fixed child paths ("Text"; "Cancel", "Cancel/Text",
// "Confirm", "Confirm/Text"), found on creation. The canvas covers the whole screen with a
// dimming panel above every other canvas, so nothing below takes a press while it shows.
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

enum class MessagePopupType { CancelButton = 0, ConfirmButton = 1, TwoButton = 2 };
AL_ENUM(MessagePopupType, {"CancelButton", 0}, {"ConfirmButton", 1}, {"TwoButton", 2})

class PopupMessageUtils : public al::Component {
  AL_COMPONENT(PopupMessageUtils, al::Component)
 public:
  using Callback = std::function<void()>;

  // The cached instance, or the first active one of the loaded scenes.
  static PopupMessageUtils* Instance();

  void Awake() override;
  void OnDestroy() override;

  // Shows the message when none is showing. While one shows, the call hides it instead and
  // runs this call's `_cancelCallback`; the new message is not shown and the callbacks of
  // the one that was showing are not run.
  void SetPopupMessage(MessagePopupType _type, const std::string& _contant, const std::string& _title,
                       const std::string& _cancelButtonText, Callback _cancelCallback,
                       const std::string& _confirmButtonText, Callback _confirmCallback);
  // The same without callbacks, for scene bindings and the runner.
  void SetPopupMessage(MessagePopupType _type, const std::string& _contant, const std::string& _title,
                       const std::string& _cancelButtonText, const std::string& _confirmButtonText) {
    SetPopupMessage(_type, _contant, _title, _cancelButtonText, nullptr, _confirmButtonText, nullptr);
  }
  // "SE_No" (cancel) or "SE_Yes" (confirm), hide the popup, then run that button's callback.
  void OnClickCancelButton();
  void OnClickConfirmButton();
  // true: the two click handlers on their buttons; false: every listener of both removed.
  void PopupEventListener(bool _isActive);
  void SetButtonActive();

  al::Ref<al::GameObject> uiCanvas;
  al::Ref<al::GameObject> uiCamera;
  al::Ref<al::GameObject> title;
  al::Ref<al::GameObject> content;
  al::Ref<al::GameObject> buttons;
  al::Ref<al::Text> titleText;
  al::Ref<al::Text> contentText;
  al::Ref<al::Button> cancelButton;
  al::Ref<al::Text> cancelButtonText;
  al::Ref<al::Button> confirmButton;
  al::Ref<al::Text> confirmButtonText;
  MessagePopupType type = MessagePopupType::TwoButton;
  Callback cancelCallback;
  Callback confirmCallback;

  static inline al::Ref<PopupMessageUtils> _Instance;

 private:
  void Hide();
};
