// What the list tests and the list benchmark share: a font measure of fixed
// metrics (every character 7 pixels wide, lines of 14 pixels) and a list
// that answers the list manager's record requests with no records.
#pragma once

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/lists/XiList.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace listtest {

class FixedMeasure : public XiListMeasure {
public:
  static constexpr int32_t kCharacter = 7;
  static constexpr int32_t kAverage = 7;
  static constexpr int32_t kLeading = 1, kAscent = 10, kDescent = 3;
  static constexpr int32_t kLine = kLeading + kAscent + kDescent;

  int32_t TextWidth(const XiFont&, const char*, int32_t length) const override { return length * kCharacter; }
  void Metrics(const XiFont&, int32_t* leading, int32_t* ascent, int32_t* descent) const override {
    *leading = kLeading;
    *ascent = kAscent;
    *descent = kDescent;
  }
  int32_t AverageWidth(const XiFont&) const override { return kAverage; }
};

//! A list whose application holds no records: the list manager's rows come only from InsertRow.
class RecordsListImp : public XiListImp {
public:
  RecordsListImp() : XiListImp(30, 8, 8, 4) {}
  void OnListFirst(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListLast(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListNext(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListPrevious(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
};

//! A list of the class with two columns (ids 31 and 32) on an interface of a test window (of the window
//! class) not yet created.
template <class List, class Window = XiTestWindowImp> class ListWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    list_ = XiHandle<List>(new List());
    first_ = XiHandle<XiColumnImp>(new XiColumnImp(31, 10, 20, "First"));
    second_ = XiHandle<XiColumnImp>(new XiColumnImp(32, 10, 20, "Second"));
    list_->AddChild(XiControl(first_.Get()));
    list_->AddChild(XiControl(second_.Get()));
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    itf_->AddChild(XiControl(list_.Get()));
    window_ = XiHandle<XiTestWindowImp>(new Window(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  void TearDown() override {
    if (window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  XiFrameworkTestHost host_;
  // The interface outlives the list: it owns the definitions of a list that was never created.
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
  XiHandle<List> list_;
  XiHandle<XiColumnImp> first_, second_;
};

//! The list of the first tests: id 30 at (8, 8), four rows high.
class PlainListImp : public XiListImp {
public:
  PlainListImp() : XiListImp(30, 8, 8, 4) {}
};

} // namespace listtest
