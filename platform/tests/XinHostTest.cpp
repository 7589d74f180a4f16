/*
 * Exercises the application slot and the wait cursor with a fake application object that counts
 * how often the cursor was begun.
 */
#include "platform/XinHost.h"

#include <gtest/gtest.h>

namespace {

class FakeApplication : public XinHostApplication {
public:
  bool IsWaitCursorShown() const override { return shown; }
  void BeginWaitCursor() override {
    shown = true;
    ++begun;
  }
  bool shown = false;
  int begun = 0;
};

class XinHost : public ::testing::Test {
protected:
  // The slot does not own the object, and the fake goes with the fixture, so the slot is emptied
  // first; this also gives the next test an empty start.
  void TearDown() override { XinHostApplicationSet(nullptr); }
  FakeApplication application;
};

TEST_F(XinHost, NoApplicationObjectAtStart) {
  EXPECT_EQ(XinHostApplicationGet(), nullptr);
  XinBeginWaitCursor(); // nothing to show it through: nothing happens
}

TEST_F(XinHost, WaitCursorIsShownOnceWhileItShows) {
  XinHostApplicationSet(&application);
  EXPECT_EQ(XinHostApplicationGet(), &application);
  XinBeginWaitCursor();
  XinBeginWaitCursor();
  // The second call found the cursor showing and did not begin it again.
  EXPECT_EQ(application.begun, 1);

  application.shown = false; // the host ended the wait cursor
  XinBeginWaitCursor();
  EXPECT_EQ(application.begun, 2);
}

TEST_F(XinHost, WaitCursorServesAsAPlainHook) {
  void (*hook)() = &XinBeginWaitCursor;
  XinHostApplicationSet(&application);
  hook();
  EXPECT_TRUE(application.shown);
}

} // namespace
