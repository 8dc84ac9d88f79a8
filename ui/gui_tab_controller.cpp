/*
 * Keeps one tab of a group selected by treating the panels' active flags as the source of truth.
 * Start and ResetTapContents both end in ApplySelectionFromPanels, which derives each tab's state
 * from its panel and adds the click listeners. A click goes to OnClickTab, which switches the
 * panels and then the tabs directly.
 */
#include "ui/gui_tab_controller.h"

#include <algorithm>

#include "sound/sound_default_const.h"
#include "sound/sound_manager.h"
#include "util/component_utils.h"

const al::StructInfo& al::StructTraits<GUITabController::Optionals>::info() {
  using O = GUITabController::Optionals;
  static const al::StructInfo i{"Optionals", {al::MakeField("selectedTab", &O::selectedTab)}};
  return i;
}

const al::StructInfo& al::StructTraits<GUITabController::TabContentsPair>::info() {
  using P = GUITabController::TabContentsPair;
  static const al::StructInfo i{"TabContentsPair",
                                {al::MakeField("tab", &P::tab), al::MakeField("contentBody", &P::contentBody),
                                 al::MakeField("optionals", &P::optionals)}};
  return i;
}

AL_REGISTER(GUITabController) {
  r.field("tabContentsPairs", &GUITabController::tabContentsPairs);
  r.method("ResetTapContents", &GUITabController::ResetTapContents);
}

namespace {
al::GameObject* PanelOf(const GUITabController::TabContentsPair& pair) {
  return pair.contentBody ? pair.contentBody->gameObject() : nullptr;
}
}  // namespace

void GUITabController::TabContentsPair::SetTabInteractable(bool b) {
  if (!tab) return;
  tab->interactable = b;
  // The picture and the tab button are always set to opposite states, so just one of them is
  // switched on.
  if (optionals.selectedTab) {
    ComponentUtils::SetActiveObject(optionals.selectedTab->gameObject(), !b);
    ComponentUtils::SetActiveObject(tab->gameObject(), b);
  }
}

void GUITabController::Start() { ApplySelectionFromPanels(); }

void GUITabController::ApplySelectionFromPanels() {
  for (size_t i = 0; i < tabContentsPairs.size(); ++i) {
    TabContentsPair& pair = tabContentsPairs[i];
    al::GameObject* panel = PanelOf(pair);
    // A pair without a panel counts as not selected, so its tab stays pressable.
    pair.SetTabInteractable(!(panel && panel->activeSelf()));
    // The listener holds the index, not a reference to the pair, which would dangle if the vector
    // reallocated.
    if (i >= listenedPairs_ && pair.tab) pair.tab->onClick.AddListener([this, i] { OnClickTab(i); });
  }
  // With three pairs this becomes 3 on the first pass and a reset adds no listeners; a fourth pair
  // added later would get only its own.
  listenedPairs_ = std::max(listenedPairs_, tabContentsPairs.size());
}

void GUITabController::OnClickTab(size_t index) {
  // The index was fixed when the listener was added, and the list may be shorter by now.
  if (index >= tabContentsPairs.size()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SoundDefaultConst::SE_Tap);
  // Hiding all panels before showing one keeps the chosen panel visible even if two pairs share
  // it.
  for (auto& pair : tabContentsPairs) ComponentUtils::SetActiveObject(PanelOf(pair), false);
  ComponentUtils::SetActiveObject(PanelOf(tabContentsPairs[index]), true);
  for (auto& pair : tabContentsPairs) pair.SetTabInteractable(true);
  tabContentsPairs[index].SetTabInteractable(false);
}

void GUITabController::ResetTapContents() {
  for (size_t i = 0; i < tabContentsPairs.size(); ++i)
    ComponentUtils::SetActiveObject(PanelOf(tabContentsPairs[i]), i == 0);
  ApplySelectionFromPanels();
}
