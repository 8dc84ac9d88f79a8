// Which scroll arrow the About screen shows for a content position, on the scene itself.
#include "platform/core/engine.h"
#include "scenes/about/about_context.h"
#include "scenes/about/about_view.h"
#include "support/fixture.h"

namespace {

class ScrollArrowTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(engine->openFirstScene("About"));
    frames(2);
    ui = AboutContext::Instance() ? AboutContext::Instance()->uiView.get() : nullptr;
    ASSERT_NE(ui, nullptr);
  }
  void MoveContentTo(float y) {
    al::Transform& t = ui->viewContent->transform();
    t.setLocalPosition({0, y, 0});
    // The scroll view would spring back from outside the page; hold it still for the check.
    frames(1);
    t.setLocalPosition({0, y, 0});
    frames(1);
  }
  bool UpShown() const { return ui->arrowUPButton->gameObject()->activeSelf(); }
  bool DownShown() const { return ui->arrowDownButton->gameObject()->activeSelf(); }

  AboutUiView* ui = nullptr;
};

TEST_F(ScrollArrowTest, ExactlyTwoThousandStillShowsTheDownArrow) {
  struct Case {
    float y;
    bool up;
  } cases[] = {{600, false}, {2000, false}, {2000.01f, true}, {3200, true}, {1999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    MoveContentTo(c.y);
    ASSERT_FLOAT_EQ(ui->viewContent->transform().localPosition().y, c.y);
    EXPECT_EQ(UpShown(), c.up);
    EXPECT_EQ(DownShown(), !c.up);
    EXPECT_EQ(ui->arrowAnimatorFlg, c.up ? AboutUiView::ArrowEnum::UP : AboutUiView::ArrowEnum::DOWN);
  }
}

TEST_F(ScrollArrowTest, AValueOutsideTheEnumChangesNothing) {
  ui->UpdateScrollArrow(static_cast<AboutUiView::ArrowEnum>(7));
  EXPECT_FALSE(UpShown());
  EXPECT_TRUE(DownShown());
}

}  // namespace
