// What the tests of the browser actions share: the script fixture with the
// browser's actions registered (its group as the group factory), and an
// application whose boxes are answered by the test controller and that keeps
// the texts it was asked to show.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace bractiontest {

//! Boxes answered by the test controller; what they showed is kept, and
//! whether the text arrived as data (through the "%s" format).
class BoxApplication : public XiBrApplication {
public:
  BoxApplication() {
    controller_ = GetTestController().Get();
    controller_->SetState(XiBrTestControllerImp::kPlayingBack);
  }
  //! The next boxes' answers (and the prompt's replies), in order.
  void Answer(XiBrTestControllerImp::Dialog dialog, int16_t answer, const char* reply = "") {
    XiBrTestControllerImp::Event event;
    event.dialog = dialog;
    event.answer = answer;
    event.reply = reply;
    controller_->AddEvent(event);
  }
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("ask", format, arguments);
    va_end(arguments);
    shown.back() += std::string("|") + first + "|" + second + "|" + (third ? third : "(none)");
    return XiBrApplication::Ask(first, second, third, "%s", last_.c_str());
  }
  void ShowNote(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("note", format, arguments);
    va_end(arguments);
  }
  void ShowError(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("error", format, arguments);
    va_end(arguments);
  }
  char* Prompt(const char* message, char* buffer, int32_t size) override {
    shown.push_back(std::string("prompt:") + message + "|" + buffer + "|" + std::to_string(size));
    return XiBrApplication::Prompt(message, buffer, size);
  }
  void RequestApplicationEnd() override { ++ends; }

  std::vector<std::string> shown; //!< kind:text of every box, in order
  int32_t ends = 0;

private:
  void Keep(const char* kind, const char* format, va_list arguments) {
    EXPECT_STREQ(format, "%s"); // the text travels as data, never as a format
    char text[2048];
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    last_ = text;
    shown.push_back(std::string(kind) + ":" + text);
  }

  XiBrTestControllerImp* controller_ = nullptr;
  std::string last_;
};

//! The script fixture with the browser's actions registered after the flow statements.
class BrowserActionTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    actiontest::ActionTest::SetUp();
    RegisterBrowserActions();
  }
  void TearDown() override {
    SetActionGroupFactory(nullptr);
    actiontest::ActionTest::TearDown();
  }
};

//! The fixture with readers of one-element actions: the element's own value an expression, a
//! keyword or a number, or an empty composite, read in the root scope and bound there.
class ElementActionTest : public BrowserActionTest {
protected:
  //! The element's own expression; without one, an empty composite.
  XiResAction ReadOwn(int32_t id, const XiExpr& expression) {
    return expression ? ReadValue(id, XiResKind::Expression, XiValue(), expression)
                      : ReadValue(id, XiResKind::Composite, XiValue(), XiExpr());
  }
  XiResAction ReadKeyword(int32_t id, int32_t keyword) {
    return ReadValue(id, XiResKind::Keyword, XiValue::InitFromLong(keyword), XiExpr());
  }
  XiResAction ReadValue(int32_t id, XiResKind kind, const XiValue& value, const XiExpr& expression) {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(id, kind));
    if (expression) {
      EXPECT_TRUE(writer.SetExpression(expression));
    } else if (value) {
      EXPECT_TRUE(writer.AddValue(value));
    }
    (void)writer.End(id);
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, root_);
    EXPECT_TRUE(action) << id;
    if (action)
      action->Bind(*root_);
    return action;
  }
  //! The action's Boolean answer, the result preset.
  bool Answer(const XiResAction& action, bool preset) {
    const XiValue result = XiValue::InitFromBool(preset ? 1 : 0);
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result.AsBool();
  }
};

//! An action element of child properties, read by a reader that reports into the sink.
class ActionElement {
public:
  explicit ActionElement(int32_t id) : id_(id) { EXPECT_TRUE(writer_.Begin(id, XiResKind::Composite)); }
  ActionElement& Expr(int32_t id, const XiExpr& expression) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Expression));
    EXPECT_TRUE(writer_.SetExpression(expression));
    return *this;
  }
  ActionElement& Keyword(int32_t id, int32_t keyword) { return Value(id, XiResKind::Keyword, XiValue::InitFromLong(keyword)); }
  ActionElement& Bool(int32_t id, bool flag) { return Value(id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0)); }
  ActionElement& Short(int32_t id, int16_t number) { return Value(id, XiResKind::Short, XiValue::InitFromShort(number)); }
  ActionElement& Text(int32_t id, const char* text) { return Value(id, XiResKind::String, XiValue::InitFromText(text)); }
  ActionElement& Value(int32_t id, XiResKind kind, const XiValue& value) {
    EXPECT_TRUE(writer_.Begin(id, kind));
    EXPECT_TRUE(writer_.AddValue(value));
    return *this;
  }
  XiResource Reader(const XiError& sink) {
    (void)writer_.End(id_);
    XiResource reader(new XiResourceImp(writer_.GetRoot(), sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

private:
  int32_t id_;
  XiResNodeWriter writer_{XiResBaseProperty(new XiResCompositePropertyImp())};
};

//! ElementActionTest with actions read from ActionElements and bound in the root scope.
class ChildActionTest : public ElementActionTest {
protected:
  XiResAction Bound(ActionElement& element) {
    const XiResAction action = FindActionMaker(*(reader_ = element.Reader(readErrors_)), root_);
    EXPECT_TRUE(action);
    if (action)
      action->Bind(*root_);
    return action;
  }
};

} // namespace bractiontest
