// The fixture of the hierarchy control's tests: a created window (300 x 400)
// holding one tree at (10, 10, 210, 210), lines made of elements of a fixed
// size (so layout figures do not depend on fonts), and a tree that counts the
// elements it was asked to activate.
#pragma once

#include "framework/lists/XiHierControl.h"
#include "framework/lists/XiNodeElements.h"
#include "framework/tests/XiFrameworkTestWindow.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"

#include <string>
#include <vector>

//! An element of a fixed size that counts its measures and draws a solid block.
class XiFixedElementImp : public XiNodeElementImp {
  XI_CHAINED_IDENTITY(XiFixedElementImp, XiNodeElementImp)
public:
  XiFixedElementImp(int32_t height, int32_t width) : height_(height), width_(width) {}
  void Measure(const XiHandle<XiWindowImp>&, const XiRect&) override {
    ++measures;
    SetSize(height_, width_);
    SetNeedsMeasure(false);
  }
  void Draw(const XiHandle<XiWindowImp>&, const XiPoint&, const XiRect&, bool) override { ++draws; }
  int32_t measures = 0;
  int32_t draws = 0;

private:
  int32_t height_, width_;
};

class XiTestTreeImp : public XiHierControlImp {
  XI_CHAINED_IDENTITY(XiTestTreeImp, XiHierControlImp)
public:
  XiTestTreeImp() : XiHierControlImp(5, XiRect(10, 10, 210, 210)) {}
  void ActivateElement(XiHierNodeImp& node, XiNodeElementImp& element) override {
    ++activations;
    XiHierControlImp::ActivateElement(node, element);
  }
  void ElementDoubleClicked(XiHierNodeImp&, XiNodeElementImp&) override { ++doubleClicks; }
  int32_t activations = 0;
  int32_t doubleClicks = 0;
};

class XiHierTest : public XiFrameworkWindowTest {
protected:
  //! The tree in a created window.
  void Create() {
    MakeWindow();
    itf_->AddChild(XiControl(tree_.Get()));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
    // The definition holds form units; the tests place the tree in pixels.
    tree_->SetRect(XiRect(10, 10, 210, 210), true);
  }
  //! A node under the parent whose line is height pixels high (elements of height - 4) and width wide.
  XiHierNode Add(const XiHierNode& parent, int32_t height = 20, int32_t width = 40) {
    XiHierNode node(new XiHierNodeImp(tree_.Get(), false));
    node->AddElement(XiNodeElement(new XiFixedElementImp(height - 4, width)));
    parent->AddChild(node);
    return node;
  }
  std::vector<XiHierNode> AddLines(int32_t count, int32_t height = 20) {
    std::vector<XiHierNode> nodes;
    for (int32_t i = 0; i < count; ++i)
      nodes.push_back(Add(tree_->GetRoot(), height));
    return nodes;
  }
  XiHierNode Root() const { return tree_->GetRoot(); }
  //! The backing surface of the window, painted white.
  XIDC* WhiteSurface() {
    XIDC* dc = XinWindowDrawContextGet(window_->GetNativeWindow());
    if (dc)
      dc->Surface().fill(Qt::white);
    return dc;
  }
  static uint32_t Pixel(XIDC* dc, int32_t h, int32_t v) { return dc->Surface().pixel(h, v) & 0xFFFFFFu; }
  static XiMouseEvent Mouse(int32_t v, int32_t h, int16_t button = 0) {
    XiMouseEvent event;
    event.point = XiPoint(XinPoint{v, h});
    event.button = button;
    return event;
  }

  XiHandle<XiTestTreeImp> tree_{new XiTestTreeImp()};
};
