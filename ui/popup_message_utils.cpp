/*
 * Shows one modal message at a time and hands the user's choice back through callbacks. Awake
 * finds the labels and buttons by path and hooks up the clicks; SetPopupMessage fills them in,
 * stores the two callbacks and turns on the canvas and camera. A click hides both again and then
 * runs the matching callback. The canvas's own active flag is the record of whether a message is
 * open, so the order of hiding and calling back matters.
 */
#include "ui/popup_message_utils.h"

#include "sound/sound_default_const.h"
#include "sound/sound_manager.h"
#include "util/component_utils.h"

AL_REGISTER(PopupMessageUtils) {
  using P = PopupMessageUtils;
  r.field("uiCanvas", &P::uiCanvas);
  r.field("uiCamera", &P::uiCamera);
  r.field("title", &P::title);
  r.field("content", &P::content);
  r.field("buttons", &P::buttons);
  r.field("titleText", &P::titleText);
  r.field("contentText", &P::contentText);
  r.field("cancelButton", &P::cancelButton);
  r.field("cancelButtonText", &P::cancelButtonText);
  r.field("confirmButton", &P::confirmButton);
  r.field("confirmButtonText", &P::confirmButtonText);
  r.field("type", &P::type);
  // The callbacks themselves are not exposed, only whether each one is set.
  r.property("cancelCallback", [](const P& p) { return static_cast<bool>(p.cancelCallback); });
  r.property("confirmCallback", [](const P& p) { return static_cast<bool>(p.confirmCallback); });
  r.property("_Instance", [](const P&) { return P::_Instance; });
  r.method("SetPopupMessage",
           static_cast<void (P::*)(MessagePopupType, const std::string&, const std::string&, const std::string&,
                                   const std::string&)>(&P::SetPopupMessage));
  r.method("OnClickCancelButton", &P::OnClickCancelButton);
  r.method("OnClickConfirmButton", &P::OnClickConfirmButton);
  r.method("PopupEventListener", &P::PopupEventListener);
  r.method("SetButtonActive", &P::SetButtonActive);
}

namespace {

// Gives null for a missing parent, object or component; the code that uses the results tests for
// null, so a popup may lack any of these parts.
template <class T>
al::Ref<T> ComponentAt(const al::Ref<al::GameObject>& parent, const char* path) {
  if (!parent) return nullptr;
  al::GameObject* obj = parent->Find(path);
  return obj ? obj->GetComponent<T>() : nullptr;
}

void SetLabel(const al::Ref<al::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// Silent when there is no sound manager, so the buttons work without one.
void PlaySE(const char* name) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(name);
}

}  // namespace

// Searches the scene only while no instance is remembered, and still returns null if the search
// finds none.
PopupMessageUtils* PopupMessageUtils::Instance() {
  if (!_Instance) _Instance = al::FindObjectOfType<PopupMessageUtils>();
  return _Instance.get();
}

// Overwrites whatever the scene put in these six fields. The buttons must be found before the last
// call, which skips a null button.
void PopupMessageUtils::Awake() {
  titleText = ComponentAt<al::Text>(title, "Text");
  contentText = ComponentAt<al::Text>(content, "Text");
  cancelButton = ComponentAt<al::Button>(buttons, "Cancel");
  cancelButtonText = ComponentAt<al::Text>(buttons, "Cancel/Text");
  confirmButton = ComponentAt<al::Button>(buttons, "Confirm");
  confirmButtonText = ComponentAt<al::Text>(buttons, "Confirm/Text");
  PopupEventListener(true);
}

void PopupMessageUtils::OnDestroy() { PopupEventListener(false); }

// Turning it on twice without turning it off would add second listeners, and one press would run
// its handler twice. Turning it off clears every listener on the two buttons, including those
// added by others.
void PopupMessageUtils::PopupEventListener(bool _isActive) {
  if (_isActive) {
    if (cancelButton) cancelButton->onClick.AddListener([this] { OnClickCancelButton(); });
    if (confirmButton) confirmButton->onClick.AddListener([this] { OnClickConfirmButton(); });
  } else {
    if (cancelButton) cancelButton->onClick.RemoveAllListeners();
    if (confirmButton) confirmButton->onClick.RemoveAllListeners();
  }
}

void PopupMessageUtils::SetPopupMessage(MessagePopupType _type, const std::string& _contant, const std::string& _title,
                                        const std::string& _cancelButtonText, Callback _cancelCallback,
                                        const std::string& _confirmButtonText, Callback _confirmCallback) {
  // A request made while a message is open is not shown: it closes the open one and is answered as
  // cancelled through its own callback. The open message's callbacks are not run.
  if (uiCanvas && uiCanvas->activeSelf()) {
    Hide();
    if (_cancelCallback) _cancelCallback();
    return;
  }
  type = _type;
  // Reads the type field, so it has to follow the assignment above.
  SetButtonActive();
  cancelCallback = std::move(_cancelCallback);
  confirmCallback = std::move(_confirmCallback);
  SetLabel(cancelButtonText, _cancelButtonText);
  SetLabel(confirmButtonText, _confirmButtonText);
  if (_title.empty()) {
    // Only the title object is hidden; its label keeps the earlier text until a message with a
    // title replaces it.
    ComponentUtils::SetActiveObject(title.get(), false);
  } else {
    ComponentUtils::SetActiveObject(title.get(), true);
    SetLabel(titleText, _title);
  }
  SetLabel(contentText, _contant);
  ComponentUtils::SetActiveObject(uiCanvas.get(), true);
  ComponentUtils::SetActiveObject(uiCamera.get(), true);
}

void PopupMessageUtils::SetButtonActive() {
  bool cancel, confirm;
  switch (type) {
    case MessagePopupType::TwoButton:
      cancel = confirm = true;
      break;
    case MessagePopupType::ConfirmButton:
      cancel = false;
      confirm = true;
      break;
    case MessagePopupType::CancelButton:
      cancel = true;
      confirm = false;
      break;
    default:
      // An unknown type leaves the buttons as they were, and returns before the two unset flags
      // could be read.
      return;
  }
  ComponentUtils::SetActiveTransform(cancelButton.get(), cancel);
  ComponentUtils::SetActiveTransform(confirmButton.get(), confirm);
}

// Leaves the stored callbacks alone, since the click handlers read them after hiding.
void PopupMessageUtils::Hide() {
  ComponentUtils::SetActiveObject(uiCanvas.get(), false);
  ComponentUtils::SetActiveObject(uiCamera.get(), false);
}

void PopupMessageUtils::OnClickCancelButton() {
  PlaySE(SoundDefaultConst::SE_No);
  // Must come before the callback: if the callback shows another message while the canvas is still
  // active, SetPopupMessage would take it for a second request and cancel it.
  Hide();
  // A callback may show the next message, which replaces the stored callbacks.
  Callback callback = cancelCallback;
  if (callback) callback();
}

void PopupMessageUtils::OnClickConfirmButton() {
  PlaySE(SoundDefaultConst::SE_Yes);
  Hide();
  // A copy is run here too, so a nested SetPopupMessage can overwrite confirmCallback while this
  // one is still running.
  Callback callback = confirmCallback;
  if (callback) callback();
}
