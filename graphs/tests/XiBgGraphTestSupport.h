// What the graph tests share: an owner that records the scroll range it was
// told, a window on the framework tests' offscreen host whose surface the
// tests probe, a window with a graph control, and data sets made from lists
// of values.
#pragma once

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "graphs/XiBgControl.h"
#include "graphs/XiBgObject.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class XiBgTestOwner : public XiBgOwner {
public:
  XiRect GetGraphRect(int32_t) override { return rect; }
  void SetScrollRange(int32_t minimum, int32_t maximum, int32_t proportion, int32_t position) override {
    scroll = {minimum, maximum, proportion, position};
    ++scrollCalls;
  }
  XiString GetName() const override { return "graph"; }
  XiRect rect{0, 0, 300, 400};
  std::array<int32_t, 4> scroll{};
  int32_t scrollCalls = 0;
};

//! A graph kind of one series with the base's edge variants, that draws no values of its own.
class XiBgTestGraphImp : public XiBgObjectImp {
public:
  explicit XiBgTestGraphImp(XiBgOwner* owner) : XiBgObjectImp(1, owner) {}
  int32_t SetDataSet(const XiBgDataSet& set) override {
    dataSet = set;
    categories.RemoveAll();
    XiBgCategory category(new XiBgCategoryImp);
    category->Set("", GetPaletteColor(0), set ? set->GetCount() : 0);
    categories.Append(category);
    categoryCount = 1;
    return kBgDone;
  }
  void DrawValues(const XiBgWindow&) override {}
};

//! A data set of one point per value, labelled "P0", "P1", ..., all in the category.
inline XiBgDataSet XiBgTestDataSet(std::initializer_list<double> values, const char* category = "") {
  XiBgDataSet set(new XiBgDataSetImp);
  int32_t i = 0;
  for (double value : values) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(XiString(("P" + std::to_string(i++)).c_str()), value, category);
    set->AddPoint(point);
  }
  return set;
}

//! Categories of the names, each with the values given for it in order, labelled "P0", "P1", ...
inline XiBgDataSet XiBgTestSeries(const std::vector<std::pair<const char*, std::vector<double>>>& series) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (const auto& [name, values] : series)
    for (size_t i = 0; i < values.size(); ++i) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetTextLabel(XiString(("P" + std::to_string(i)).c_str()), values[i], name);
      set->AddPoint(point);
    }
  return set;
}

//! A created window holding a graph control of 380 x 280 pixels (id 50) at its top left.
struct XiBgTestControlScene {
  XiBgTestControlScene()
      : itf(new XiTestInterfaceImp(100, 300, 400)), window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get()))),
        control(new XiBgControlImp(50, XiRect(0, 0, 10, 10), "graph")) {
    control->SetPixelRect(XiRect(0, 0, 280, 380));
    itf->AddChild(XiControl(control.Get()));
    created = window->Create();
    XiFrameworkTestHost::Pump();
  }
  ~XiBgTestControlScene() {
    if (window->IsCreated() && !window->IsClosed())
      (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XiHandle<XiTestInterfaceImp> itf;
  XiHandle<XiTestWindowImp> window;
  XiBgControl control;
  bool created = false;
};

//! A framework window of the given client size, created, whose surface is filled white.
class XiBgWindowTest : public ::testing::Test {
protected:
  void SetUp() override { MakeWindow(300, 400); }
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  void MakeWindow(int32_t height, int32_t width) {
    window_ = XiHandle<XiTestWindowImp>(
        new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(100, height, width))));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  XiBgWindow Window() const { return XiBgWindow(window_.Get()); }
  QImage& Surface() {
    XIDC* dc = XinWindowDrawContextGet(window_->GetNativeWindow());
    EXPECT_NE(dc, nullptr);
    return dc->Surface();
  }
  void Clear() { Surface().fill(Qt::white); }
  uint32_t Pixel(int32_t h, int32_t v) { return Surface().pixel(h, v) & 0xFFFFFFu; }

  XiFrameworkTestHost host_;
  XiHandle<XiTestWindowImp> window_;
  XiBgTestOwner owner_;
};
