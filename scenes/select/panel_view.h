#pragma once
// One cassette panel of the stage select's carousel.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class PanelView : public BaseComponent {
  AL_COMPONENT(PanelView, BaseComponent)
 public:
  // Selected: the highlighted cassette shows and the panel animation starts over from its
  // beginning. Not selected: the plain cassette shows.
  void DrawActive(bool isActive);
  // A tap on the panel: the play scene opens on stage `index` + 1, where `index` is the
  // panel's place among the panels (from 0), bound in the scene.
  void OnClickNextScene(int index);

  al::Ref<al::GameObject> activeCasset;
  al::Ref<al::GameObject> casset;
  al::Ref<al::Animator> animator;
};
