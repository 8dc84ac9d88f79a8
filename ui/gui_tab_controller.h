#pragma once
// A group of tabs, each paired with a content panel. Pressing a tab plays "SE_Tap", shows
// its panel, hides the others and marks it as the selected tab: a selected tab is not
// pressable and, where the pair has a selected-tab picture, that picture stands in place of
// the tab button. On its first frame the group takes its selection from the panels the
// scene shows.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

class GUITabController : public al::Component {
  AL_COMPONENT(GUITabController, al::Component)
 public:
  struct Optionals {
    // A picture shown in place of the tab while it is selected; may be absent.
    al::Ref<al::Graphic> selectedTab;
  };

  struct TabContentsPair {
    al::Ref<al::Button> tab;
    // A graphic of the tab's panel; the panel is its object.
    al::Ref<al::Graphic> contentBody;
    Optionals optionals;

    // The tab's interactable flag; with a selected-tab picture, the picture is shown while
    // the tab is not pressable and the tab button while it is.
    void SetTabInteractable(bool b);
  };

  void Start() override;
  void OnCloned() override { listenedPairs_ = 0; }
  // Shows the first tab's panel, hides the others and takes the selection from them again.
  void ResetTapContents();

  std::vector<TabContentsPair> tabContentsPairs;

 private:
  void ApplySelectionFromPanels();
  void OnClickTab(size_t index);
  // Listeners are added once per pair, so a press runs its steps once however often the
  // group is reset.
  size_t listenedPairs_ = 0;
};

template <>
struct al::StructTraits<GUITabController::Optionals> {
  static const al::StructInfo& info();
};
template <>
struct al::StructTraits<GUITabController::TabContentsPair> {
  static const al::StructInfo& info();
};
