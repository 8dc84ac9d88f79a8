// The stage select's selection drawing, in-process on the real Select scene: which
// cassettes show for each kind of element the carousel can report, and the panel
// animation's restart.
#include <array>

#include "platform/core/registry.h"
#include "scenes/select/panel_view.h"
#include "scenes/select/select_view.h"
#include "support/fixture.h"

namespace {

class SelectPanels : public test::EngineFixture {
 protected:
  // A fresh stage select, past its first frame (the carousel has selected the first panel).
  void Open() {
    TearDown();
    SetUp();
    ASSERT_TRUE(engine->openFirstScene("Select"));
    frames(2);
    ui = al::FindObjectOfType<SelectUiView>();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->pageChildren.size(), 3u);
    for (size_t i = 0; i < 3; ++i) panels[i] = ui->pageChildren[i].get();
  }
  // 1 for the highlighted cassette, 0 for the plain one; -1 when both or neither show.
  int Drawn(const PanelView* p) {
    const bool on = p->activeCasset->activeSelf(), off = p->casset->activeSelf();
    return on == off ? -1 : (on ? 1 : 0);
  }

  SelectUiView* ui = nullptr;
  std::array<PanelView*, 3> panels{};
};

}  // namespace

TEST_F(SelectPanels, OnlyTheReportedPanelIsDrawnSelectedWhetherListedOrNot) {
  struct Case {
    const char* what;
    int element;         // 0-2: that panel's object; 3: an object without a panel; -1: none
    bool dropLastPanel;  // pageChildren lacks the third panel
    std::array<int, 3> drawn;
    bool chime;
  } cases[] = {
      {"a listed panel", 1, false, {0, 1, 0}, true},
      {"a panel missing from the list", 2, true, {0, 0, 1}, true},
      {"an element that carries no panel", 3, false, {0, 0, 0}, true},
      {"no element: ignored", -1, false, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    EXPECT_EQ(Drawn(panels[0]), 1);
    if (c.dropLastPanel) ui->pageChildren.pop_back();
    al::GameObject* element = nullptr;
    if (c.element >= 0 && c.element < 3) element = panels[static_cast<size_t>(c.element)]->gameObject();
    if (c.element == 3) element = ui->scrollRect->gameObject();
    const size_t chimes = traceLines("audio.play Select/Context/Audio/SlideSelect").size();
    ui->OnChangedPage(element);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Drawn(panels[i]), c.drawn[i]) << "panel " << i;
    EXPECT_EQ(traceLines("audio.play Select/Context/Audio/SlideSelect").size(), chimes + (c.chime ? 1 : 0));
  }
}

TEST_F(SelectPanels, TheSelectedPanelsAnimationStartsOverAtEachSelection) {
  Open();
  PanelView* panel = panels[1];
  ui->OnChangedPage(panel->gameObject());
  frames(12);
  ASSERT_EQ(panel->animator->stateName(), "Move");
  EXPECT_GT(panel->animator->normalizedTime(), 0.3f);
  ui->OnChangedPage(panel->gameObject());
  frames(1);
  EXPECT_EQ(panel->animator->stateName(), "Move");
  EXPECT_LT(panel->animator->normalizedTime(), 0.05f);
}
