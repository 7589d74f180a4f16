// What the tests of the run-time check box, detail button, static text,
// rectangle, slider and folder tabs share: a window resource definition in
// the text form with those controls (and a check box in a button
// container), the run-time kinds registered before the framework's, the
// default check-box style reset after every test, and further windows
// opened beside the test's own (one that refuses to close, too).
#pragma once

#include "client/browser/controls/XiBrCheckBox.h"
#include "client/browser/controls/XiBrDetailButton.h"
#include "client/browser/controls/XiBrFolderTabs.h"
#include "client/browser/controls/XiBrRectangle.h"
#include "client/browser/controls/XiBrSlider.h"
#include "client/browser/controls/XiBrText.h"
#include "client/browser/controls/tests/RunTimeControlsSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace boundtest {

//! Enters repeatable statements (name and action id) that may be empty into a statements group.
inline void AddStatements(const XiResCompositeProperty& statements,
                          std::initializer_list<std::pair<const char*, int32_t>> list) {
  // Each pair becomes one Expression property in the group, so {"Do", id} lets a resource text
  // write Do statements wherever the group is included.
  for (const auto& [name, id] : list) {
    const XiResProperty statement(new XiResPropertyImp(name, id, XiResKind::Expression));
    statement->SetMultiple(true);
    statement->SetExpressionMayBeEmpty(true);
    (void)statements->AddChild(statement, true);
  }
}

//! Window (4000) with CheckBox, DetailButton, ButtonContainer { CheckBox }, Text, Rectangle, Slider and FolderTabs.
inline const XiResCompositeProperty& WindowDefinition() {
  // Static like the root, because an include does not hold what it includes. It is constructed
  // before the root and so is destroyed after it, which keeps the included group alive as long as
  // the tree that refers to it.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  // The lambda runs on the first call only. Later calls return the same tree, so the tests of a
  // process share one definition.
  static const XiResCompositeProperty root = [] {
    AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // Gives the owner an Actions group that includes the shared statements; Do is the only
    // statement entered there, so it is the only one these groups offer.
    const auto actions = [&](const XiResCompositeProperty& owner) {
      (void)composite(owner, "Actions", 3294)->AddInclude(statements, 0);
    };
    // The number and the four edges of a control. Bogus is defined as well, so that a resource
    // text may contain it; the static text has no case of its own for that id and passes it on to
    // the framework's reader.
    const auto place = [&](const XiResCompositeProperty& control) {
      value(control, "Id", 1050, XiResKind::Short);
      value(control, "Top", 1513, XiResKind::Short);
      value(control, "Left", 1514, XiResKind::Short);
      value(control, "Bottom", 1515, XiResKind::Short);
      value(control, "Right", 1516, XiResKind::Short);
      value(control, "Bogus", 1999, XiResKind::Short);
    };
    // The properties a check box and a detail button have in common. It is applied three times: to
    // the window's check box, to the detail button and to the check box inside the button
    // container.
    const auto box = [&](const XiResCompositeProperty& control) {
      place(control);
      value(control, "Text", 1065, XiResKind::Expression);
      value(control, "ToolTip", 1754, XiResKind::Expression);
      value(control, "PopupMenu", 3627, XiResKind::Name);
      value(control, "Value", 3495, XiResKind::Expression);
      value(control, "CheckedValue", 3019, XiResKind::Expression);
      value(control, "UncheckedValue", 3020, XiResKind::Expression);
      value(control, "Checked", 1506, XiResKind::Bool);
      actions(control);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    box(composite(window, "CheckBox", 3116));
    const XiResCompositeProperty detail = composite(window, "DetailButton", 3197);
    box(detail);
    value(detail, "DetailWindow", 3196, XiResKind::Name);
    // The container has a Value of its own, beside the Value, CheckedValue and UncheckedValue of
    // the check box nested in it.
    const XiResCompositeProperty container = composite(window, "ButtonContainer", 3114);
    place(container);
    value(container, "Value", 3495, XiResKind::Expression);
    box(composite(container, "CheckBox", 3116));

    const XiResCompositeProperty text = composite(window, "Text", 3000);
    place(text);
    value(text, "Text", 1065, XiResKind::Expression);
    value(text, "ToolTip", 1754, XiResKind::Expression);
    value(text, "ForeColor", 1525, XiResKind::Expression);
    value(text, "BackColor", 1526, XiResKind::Expression);
    // Takes four colours where the text above takes two; 1525 and 1526 are the same ids in both.
    const XiResCompositeProperty rectangle = composite(window, "Rectangle", 1629);
    place(rectangle);
    value(rectangle, "ForeColor", 1525, XiResKind::Expression);
    value(rectangle, "BackColor", 1526, XiResKind::Expression);
    value(rectangle, "LightColor", 1527, XiResKind::Expression);
    value(rectangle, "ShadowColor", 1528, XiResKind::Expression);
    const XiResCompositeProperty bitmap = composite(rectangle, "Bitmap", 1704);
    value(bitmap, "File", 1697, XiResKind::String);
    value(bitmap, "Named", 1813, XiResKind::Expression);

    // Sliders nest followers three deep.
    XiResCompositeProperty holder = window;
    // Each pass hangs a slider under the holder and then makes that slider the next holder: depth
    // 0 goes under the window, depth 1 under the first slider, depth 2 under the second. The third
    // slider has no Slider child, so a fourth level is not part of the definition.
    for (int32_t depth = 0; depth < 3; ++depth) {
      const XiResCompositeProperty slider = composite(holder, "Slider", 3021);
      value(slider, "Id", 1050, XiResKind::Short);
      value(slider, "Bogus", 1999, XiResKind::Short);
      // The edges belong to the scroll bar, which also has its own Id; the slider itself is given
      // only an Id and Bogus.
      const XiResCompositeProperty bar = composite(slider, "ScrollBar", 1604);
      place(bar);
      value(bar, "Maximum", 1598, XiResKind::Short);
      value(bar, "Minimum", 1599, XiResKind::Short);
      const XiResCompositeProperty field = composite(slider, "Field", 3122);
      value(field, "Id", 1050, XiResKind::Short);
      value(field, "Top", 1513, XiResKind::Short);
      value(field, "Left", 1514, XiResKind::Short);
      value(field, "Width", 1555, XiResKind::Short);
      value(field, "Value", 3495, XiResKind::Expression);
      // Moves down only after the bar and the field were added, so each level has both beside its
      // nested slider.
      holder = slider;
    }

    const XiResCompositeProperty tabs = composite(window, "FolderTabs", 1770);
    place(tabs);
    value(tabs, "Value", 3495, XiResKind::Expression);
    value(tabs, "PopupMenu", 3627, XiResKind::Name);
    // A tab's caption is a plain String, unlike the Expression captions of the other controls
    // here, while its TabValue is an expression. The actions hang on the single tab, not on the
    // FolderTabs around it.
    const XiResCompositeProperty tab = composite(tabs, "Tab", 1769);
    value(tab, "Id", 1050, XiResKind::Short);
    value(tab, "Text", 1065, XiResKind::String);
    value(tab, "TabValue", 3599, XiResKind::Expression);
    value(tab, "Current", 1616, XiResKind::Bool);
    value(tab, "Bogus", 1999, XiResKind::Short);
    actions(tab);
    return top;
  }();
  return root;
}

//! A window that refuses to close unless forced.
class RefusingWindow : public XiResWindowImp {
public:
  using XiResWindowImp::XiResWindowImp;
  // Force wins over the flag. A test can also set refuse to false, after which an unforced close
  // is allowed too.
  bool CanClose(bool force) override { return force || !refuse; }
  bool refuse = true;
};

// Fixture that replaces the registered control kinds with the run-time ones under test, opens the
// test's window from the definition above and keeps track of further windows. Those opened through
// OpenOther are closed by TearDown, so a test need not close them itself.
class BoundControlsTest : public runtimetest::RunTimeControlsTest {
protected:
  void SetUp() override {
    RunTimeControlsTest::SetUp();
    // Whatever the base SetUp registered is removed, so the list is built afresh in the order
    // below: the kinds under test, then the container, form and field, and the framework's kinds
    // last.
    ClearResClassFactories();
    RegisterKinds();
    XiBrButtonContainerImp::Register(XiBrButtonContainerImp::kTypeId);
    XiBrFormImp::Register(xi_res_kinds::kForm);
    XiBrFieldImp::Register(xi_res_kinds::kField);
    RegisterControlKinds();
  }
  void TearDown() override {
    // Forced, since a RefusingWindow whose flag is still set answers false to an unforced close.
    for (const XiResWindow& other : others)
      (void)other->Close(true);
    // The fixture lets go of its handles before the base class takes down what it set up.
    others.clear();
    // The default style belongs to the class, not to one check box, so a style set by one test
    // would otherwise carry over into the next.
    XiBrCheckBoxImp::SetDefaultStyle(XiBrCheckBoxImp::kStartStyle);
    RunTimeControlsTest::TearDown();
  }
  //! The run-time kinds under test, entered before the framework's of the same ids.
  virtual void RegisterKinds() {
    // A derived fixture can override this to enter other kinds; SetUp calls it right after
    // clearing the list, so its entries still come first.
    XiBrCheckBoxImp::Register(XiBrCheckBoxImp::kTypeId);
    XiBrDetailButtonImp::Register(XiBrDetailButtonImp::kTypeId);
    XiBrTextImp::Register(XiBrTextImp::kTypeId);
    XiBrRectangleImp::Register(XiBrRectangleImp::kTypeId);
    XiBrSliderImp::Register(XiBrSliderImp::kTypeId);
    XiBrFolderTabsImp::Register(XiBrFolderTabsImp::kTypeId);
  }

  // The unqualified WindowDefinition is the one of this namespace, so the text may use the
  // sliders, folder tabs and other controls defined above.
  runtimetest::RecordingInterface& Open(const std::string& text) { return OpenWindow(text, "Paris", WindowDefinition()); }
  //! Another window of the title, opened; a refusing one will not close unless forced.
  XiResWindow OpenOther(const char* title, bool refusing = false) {
    // For the title "Second" this gives Window { Title( "Second" ) Top( 20 ) Left( 20 ) Bottom( 90
    // ) Right( 200 ) }, a window without controls.
    const std::string text = std::string("Window { Title( \"") + title + "\" ) Top( 20 ) Left( 20 ) Bottom( 90 )"
                             " Right( 200 ) }";
    const XiResource reader = ParseText(WindowDefinition(), text.c_str());
    // Steps onto the Window element, which ReadResource below then reads.
    EXPECT_TRUE(reader->Next());
    // Each further window gets a new interface, separate from that of the test's own window.
    const XiResInterface itf(new XiBrInterfaceImp());
    const XiResWindow other(refusing ? new RefusingWindow(itf) : new XiResWindowImp(itf));
    other->ReadResource(*reader);
    other->SetTitle(XiString(title)); // the name the window is known by
    EXPECT_TRUE(XiBrInterfaceImp::OpenWindow(other));
    browsertest::Pump();
    // Keeps a handle for TearDown; the caller's copy may go earlier.
    others.push_back(other);
    return other;
  }

  //! How many reading errors begin with the text.
  int32_t Reported(const char* start) const {
    int32_t count = 0;
    // rfind with position 0 can match only at the very start: "Unknown" counts "Unknown property"
    // but not "An Unknown property". An empty start counts every report.
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }

  // The windows from OpenOther, in the order they were opened.
  std::vector<XiResWindow> others;
};

} // namespace boundtest
