// The whole road of a user event over the real layers offscreen: a click on
// the host window becomes a native event, an XI event of the interface layer,
// a window operation of the framework and the button's own operation; a key
// typed reaches the window's character operation the same way.
#include "framework/app/XiWindow.h"

#include "framework/app/XiInterface.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinFocus.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

//! Counts the characters that reach the window through the interface.
class TypingWindowImp : public XiWindowImp {
public:
  using XiWindowImp::XiWindowImp;
  bool OnWindowChar(XiCharEvent& event) override {
    typed.push_back(event.code);
    return XiWindowImp::OnWindowChar(event);
  }
  std::vector<int32_t> typed;
};

TEST(XiEventRoadTest, AClickOnAButtonReachesTheButtonAndAKeyTheWindow) {
  XiFrameworkTestHost host;
  const XiHandle<XiTestButtonImp> button(new XiTestButtonImp(0, "Press"));
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
  itf->AddChild(XiControl(button.Get()));
  const XiHandle<TypingWindowImp> window(new TypingWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  ASSERT_TRUE(window->Create());
  XiFrameworkTestHost::Pump();
  QWidget* input = XinInputWidget(window->GetNativeWindow());
  ASSERT_NE(input, nullptr);
  const XiRect place = button->GetRect();
  const QPoint centre((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  QTest::mousePress(input, Qt::LeftButton, {}, centre);
  QTest::mouseRelease(input, Qt::LeftButton, {}, centre);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(button->buttons, 1);
  QTest::keyClick(input, Qt::Key_Z);
  XiFrameworkTestHost::Pump();
  EXPECT_NE(std::find(window->typed.begin(), window->typed.end(), int32_t('z')), window->typed.end());
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

} // namespace
