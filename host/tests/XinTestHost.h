// The headless host of the window tests: one QApplication on a pinned
// offscreen screen (1280 x 1024 at 96 dpi, device pixel ratio 1, Fusion
// style, the pinned fonts of tests/data/fonts.conf), a recording event
// function, and a started host application.
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/CROVEDOApp.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

//! Makes the application once; every test that needs widgets calls it first.
QApplication& XinTestApplication();

//! One delivered event, as the recorder saw it.
struct XinRecordedEvent {
  XinWindow* window;
  XinEvent event;
};

//! Compares an image with the golden PNG of that name in tests/data/golden
//! (exact pixels); with KR_GOLDEN_DIR set the image is written there instead,
//! to make the golden file. The failure text names the differing pixels.
::testing::AssertionResult XinGoldenMatch(const QImage& image, const char* name);

//! The events that reached the recording event function, in order.
std::vector<XinRecordedEvent>& XinRecorded();
//! The recording event function.
void XinRecordEvent(XinWindow* window, XinEvent* event);
//! The recorded events of one window, less the follow-up events of type 22.
std::vector<XinEvent> XinRecordedOf(XinWindow* window, bool with_user = false);

//! A started host application with a main frame (status bar, tabbed MDI area).
class XinTestHost {
public:
  explicit XinTestHost(bool workbook = true);
  ~XinTestHost();
  CROVEDOApp& App() { return *app_; }
  //! A definition of a window of that border and mode (kind 0), recorded.
  static XinWindowDef Definition(int32_t border, int32_t mode, XinRect* rect);
  //! A 200 x 160 window of that border docked at side 4; null if it could not be made.
  static XinWindow* CreateDocked(int32_t border);

private:
  std::unique_ptr<CROVEDOApp> app_;
};
