// Each control class ends its own life in its destructor: a control that goes away while it is
// still created leaves its window, and its own destroy handling and the handler bound to event
// 2 see the whole object.
#include <typeinfo>

#include "button_test_support.h"
#include "ui/controls/button.h"
#include "ui/controls/category_list.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/text_button.h"
#include "ui/controls/title_bar.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeStrip;
using testing_support::Options;

class ControlLifetimeTest : public HostFixture {
 protected:
  void SetUp() override {
    UiAttachOptions options = Options(1);
    options.captionFlags = 0;  // no title bar of the host's own
    Open(400, 300, options);
  }

  // Makes a T with `make`, binds a destroy handler and lets the object go out of scope.
  template <typename T, typename Make>
  void ExpectWholeWhenItGoes(Make make) {
    SCOPED_TRACE(typeid(T).name());
    int handlers = 0;
    bool whole = false;
    {
      T control;
      ASSERT_TRUE(make(control));
      ASSERT_TRUE(control.IsCreated());
      control.BindEvent(kEventDestroy, [&](UiControl* c, std::intptr_t, std::intptr_t) {
        ++handlers;
        whole = dynamic_cast<T*>(c) != nullptr;
        return 0;
      });
    }
    EXPECT_EQ(handlers, 1);
    EXPECT_TRUE(whole) << "the handler saw a half-destroyed object";
    EXPECT_TRUE(host.Controls().Empty());
  }
};

TEST_F(ControlLifetimeTest, EveryControlClassDestroysItselfWhileItIsWhole) {
  UiImage skin = MakeStrip({0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  UiImage picture = MakeStrip({0xFF2080C0}, 16, 16);
  ExpectWholeWhenItGoes<UiLabel>([&](UiLabel& c) {
    return c.Create(hwnd, "标签", 10, 10, 100, 20, "abc", false, UiLabel::kNear, std::nullopt, 0,
                    TextStyle{}, "");
  });
  ExpectWholeWhenItGoes<UiButton>([&](UiButton& c) {
    return c.Create(hwnd, "按钮", 10, 10, 100, 30, "确定", {}, std::nullopt, false, skin.get(), "",
                    TextStyle{}, false);
  });
  ExpectWholeWhenItGoes<UiTextButton>([&](UiTextButton& c) {
    return c.Create(hwnd, "按钮", 10, 10, 100, 30, "确定", {}, std::nullopt, "", TextStyle{});
  });
  ExpectWholeWhenItGoes<UiPicture>([&](UiPicture& c) {
    return c.Create(hwnd, "图片", 10, 10, 60, 60, picture.get(), 255, true, 0, std::nullopt, false,
                    "");
  });
  ExpectWholeWhenItGoes<UiTitleBar>([&](UiTitleBar& c) {
    return c.Create(hwnd, "标题栏", kCaptionClose | kCaptionTitle, 300, 30, TextStyle{});
  });
  ExpectWholeWhenItGoes<UiScrollBar>([&](UiScrollBar& c) {
    return c.CreateScrollBar(hwnd, "滚动条", 10, 10, 16, 200);
  });
  ExpectWholeWhenItGoes<UiCategoryList>([&](UiCategoryList& c) {
    UiCategoryListOptions options;
    options.itemSize = {100, 26};
    options.skin = skin.get();
    return c.CreateCategoryList(hwnd, "分类组件", 10, 10, 300, 40, options);
  });
}

}  // namespace
}  // namespace voru
