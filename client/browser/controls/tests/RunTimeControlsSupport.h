// What the tests of the run-time push button, button container and radio
// button share: a window resource definition in the text form with those
// controls, a recording interface (the context menus asked of it), the
// application variables Choice, Other, Done and Caption the controls bind
// to, and the window read, created, bound and opened without a screen.
#pragma once

#include "client/browser/controls/XiBrButton.h"
#include "client/browser/controls/XiBrButtonContainer.h"
#include "client/browser/controls/XiBrRadioButton.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "core/XiResElementWriter.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtimetest {

//! The window definition: Window (4000) with TableReference, Button, ButtonContainer { RadioButton }, RadioButton.
inline const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    const XiResProperty doStatement(new XiResPropertyImp("Do", XiResActionDoImp::kId, XiResKind::Expression));
    doStatement->SetMultiple(true);
    (void)statements->AddChild(doStatement, true);
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto place = [&](const XiResCompositeProperty& control) {
      value(control, "Id", 1050, XiResKind::Short);
      value(control, "Top", 1513, XiResKind::Short);
      value(control, "Left", 1514, XiResKind::Short);
      value(control, "Bottom", 1515, XiResKind::Short);
      value(control, "Right", 1516, XiResKind::Short);
      value(control, "Text", 1065, XiResKind::Expression);
      value(control, "ToolTip", 1754, XiResKind::Expression);
      value(control, "PopupMenu", 3627, XiResKind::Name);
      value(control, "Value", 3495, XiResKind::Expression);
      value(control, "Bogus", 1999, XiResKind::Short);
      const XiResCompositeProperty actions = composite(control, "Actions", 3294);
      (void)actions->AddInclude(statements, 0);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty button = composite(window, "Button", 3115);
    place(button);
    const XiResCompositeProperty drop = composite(button, "DragDrop", 3687);
    value(drop, "Condition", 3688, XiResKind::Expression);
    const XiResCompositeProperty container = composite(window, "ButtonContainer", 3114);
    place(container);
    for (const XiResCompositeProperty& holder : {window, container}) {
      const XiResCompositeProperty radio = composite(holder, "RadioButton", 3124);
      place(radio);
      value(radio, "Own", 3019, XiResKind::Expression);
      value(radio, "Checked", 1506, XiResKind::Bool);
    }
    return top;
  }();
  return root;
}

//! The interface of the test windows: it keeps the context menus asked of it.
class RecordingInterface : public XiBrInterfaceImp {
public:
  bool ShowPopupMenu(const XiString& name, const XiPoint& point, int32_t callerId) override {
    menus.push_back(std::string(name.GetText()) + " " + std::to_string(point.h) + "," + std::to_string(point.v) +
                    " " + std::to_string(callerId));
    return true;
  }
  bool ShowPopupMenu() override {
    menus.push_back("own key menu");
    return true;
  }
  void OnContextClick(XiPointEvent& event) override {
    menus.push_back("own menu " + std::to_string(event.point.h) + "," + std::to_string(event.point.v));
  }
  std::vector<std::string> menus;
};

//! Logs the elements written as "begin 3115", "value 5", "end 3115".
class LoggingWriter : public XiResElementWriter {
public:
  bool BeginById(int32_t id) override {
    log.push_back("begin " + std::to_string(id));
    return true;
  }
  bool AddValue(const XiValue& value) override {
    log.push_back(std::string("value ") + value.AsString().GetText());
    return true;
  }
  bool End(int32_t id) override {
    log.push_back("end " + std::to_string(id));
    return true;
  }
  std::vector<std::string> log;
};

class RunTimeControlsTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The run-time kinds first: the first record of an id is the one used.
    ClearResClassFactories();
    XiBrButtonContainerImp::Register(XiBrButtonContainerImp::kTypeId);
    XiBrButtonImp::Register(XiBrButtonImp::kTypeId);
    XiBrRadioButtonImp::Register(XiBrRadioButtonImp::kTypeId);
    XiBrFormImp::Register(xi_res_kinds::kForm);
    XiBrFieldImp::Register(xi_res_kinds::kField);
    RegisterControlKinds();
    for (const char* name : {"Choice", "Other", "Done"})
      AddVariable(name, XiValue::InitFromLong(0));
    AddVariable("Caption", XiValue::InitFromText("One"));
  }
  void TearDown() override {
    XiBrRadioButtonImp::SetDefaultStyle(XiBrRadioButtonImp::kStartStyle);
    ControlsTest::TearDown();
  }

  void AddVariable(const char* name, const XiValue& value) {
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), value)), true));
  }
  XiValue Variable(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString(name));
    EXPECT_TRUE(variable) << name;
    return variable ? variable->GetValue() : XiValue();
  }
  void SetVariable(const char* name, const char* text) const {
    if (!text) {
      Variable(name)->SetNull(true);
      return;
    }
    EXPECT_TRUE(ConvertValue(XiValue::InitFromText(text), Variable(name)));
  }
  //! The change list of a refresh after the application variable changed.
  XiVariableList Changed(const char* name) const {
    XiVariableList changes;
    changes.Append(XiVariable(application_->GetContext()->FindVariable(XiString(name)).Get()));
    return changes;
  }

  //! The window read from the text into a recording interface, its context given to its controls.
  RecordingInterface& Read(const std::string& text, const XiResCompositeProperty& definition = WindowDefinition()) {
    reader_ = ParseText(definition, text.c_str());
    EXPECT_TRUE(reader_->Next());
    itf_ = NewInterface();
    const XiBrInterface held(itf_);
    window = XiResWindow(new XiResWindowImp(XiResInterface(itf_)));
    window->ReadResource(*reader_);
    itf_->BindHookContext();
    itf_->UpdateContext(true);
    return *itf_;
  }
  //! Read, with the Customers row holding the record when the window refers to it, then opened.
  RecordingInterface& OpenWindow(const std::string& text, const char* city = "Paris",
                                 const XiResCompositeProperty& definition = WindowDefinition()) {
    Read(text, definition);
    OpenBuilt("Ada", city);
    return *itf_;
  }
  //! The interface a window is read into.
  virtual RecordingInterface* NewInterface() { return new RecordingInterface(); }
  template <class Kind>
  Kind& ControlOf(int32_t id) const {
    const XiControl control = window->GetInterface()->FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(Kind::StaticClassId())) << "no control " << id;
    return static_cast<Kind&>(*control);
  }
  XiBrHook WindowHook() const { return XiBrHookImp::Of(*window->GetInterface()); }
  //! The texts the window's controls write into a description.
  std::vector<std::string> State() const {
    LoggingWriter writer;
    // The controls' walk: the interface's own hook writes the window's description first.
    XiBrHook(new XiBrHookImp(window->GetInterface().Get()))->WriteDescription(writer);
    return writer.log;
  }

  RecordingInterface* itf_ = nullptr;
};

} // namespace runtimetest
