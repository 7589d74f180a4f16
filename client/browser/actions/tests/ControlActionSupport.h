// What the tests of the control actions share: the text form of their
// statements (read on their own, against this definition) and a fixture on
// the offscreen host that opens browser windows with buttons and fields and
// runs a statement in a window's context.
#pragma once

#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include "core/XiStringTableList.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace controlactiontest {

//! The statements of the control actions (their ids as the actions register them).
inline const XiResCompositeProperty& ControlStatements() {
  // The function is inline, so all test sources that include the header share this one tree, built
  // on the first call.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    // These statements are themselves expressions and take their operand directly, without child
    // properties. They are therefore built by hand here and not with the composite helper.
    for (const auto& [name, id] : {std::pair{"SetFocus", 3220}, std::pair{"MoveFocus", 3221},
                                   std::pair{"GetText", 3361}, std::pair{"ControlIsEnabled", 3459},
                                   std::pair{"ControlHide", 3508}, std::pair{"ControlShow", 3509},
                                   std::pair{"ControlIsVisible", 3510}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      (void)top->AddChild(definition, true);
    }
    // Statements without operands: composites that get no children.
    for (const auto& [name, id] : {std::pair{"GetFocus", 3395}, std::pair{"CloseAllWindows", 3485},
                                   std::pair{"SetFrontWindow", 3487}, std::pair{"AllWindowsUpdate", 3506},
                                   std::pair{"NativeWindowGet", 3593}})
      (void)composite(top, name, id);
    // Tag, Control and Group are short constants here, whereas Condition and When are expressions.
    // The kind of an id depends on its parent: 3004 is a Short in these rules but an Expression in
    // SetText below.
    for (const auto& [name, id] : {std::pair{"Enable", 3013}, std::pair{"Disable", 3014},
                                   std::pair{"ItemsEnableSet", 3808}}) {
      const XiResCompositeProperty rule = composite(top, name, id);
      value(rule, "Tag", 3003, XiResKind::Short);
      value(rule, "Control", 3004, XiResKind::Short);
      value(rule, "Group", 3035, XiResKind::Short);
      value(rule, "Condition", 3022, XiResKind::Expression);
      value(rule, "When", 3460, XiResKind::Expression);
    }
    // Both children are expressions, so the control may be computed or come from a variable.
    const XiResCompositeProperty setText = composite(top, "SetText", 3362);
    value(setText, "Control", 3004, XiResKind::Expression);
    value(setText, "Text", 3000, XiResKind::Expression);
    // The control is an expression, but the flag is a Bool constant and can't be computed in the
    // statement.
    const XiResCompositeProperty setDefault = composite(top, "SetDefaultButton", 3355);
    value(setDefault, "Control", 3004, XiResKind::Expression);
    value(setDefault, "Default", 3059, XiResKind::Bool);
    // The control has the id 3170 here, not the 3004 of the statements above. The names only serve
    // the statement texts; the ids must match what the actions read.
    const XiResCompositeProperty setIcon = composite(top, "SetIcon", 3418);
    value(setIcon, "Control", 3170, XiResKind::Expression);
    value(setIcon, "Icon", 3419, XiResKind::Expression);
    const XiResCompositeProperty format = composite(top, "ChangeFormat", 3389);
    // The five parts differ only in name and id; the ids run from 3384 to 3388, just below the
    // statement's own 3389.
    for (const auto& [name, id] : {std::pair{"Part0", 3384}, std::pair{"Part1", 3385}, std::pair{"Part2", 3386},
                                   std::pair{"Part3", 3387}, std::pair{"Part4", 3388}})
      value(format, name, id, XiResKind::Expression);
    const XiResCompositeProperty visibleSet = composite(top, "ControlsVisibleSet", 3809);
    value(visibleSet, "Control", 3004, XiResKind::Expression);
    value(visibleSet, "Visible", 3164, XiResKind::Expression);
    value(visibleSet, "Entry", 3864, XiResKind::Expression);
    value(visibleSet, "Section", 3112, XiResKind::Expression);
    // The position is given as short constants, while the texts, the maximum, the step and the
    // cancel child are expressions evaluated when the statement runs.
    const XiResCompositeProperty open = composite(top, "ProgressBarOpen", 3741);
    value(open, "Top", 3772, XiResKind::Short);
    value(open, "Left", 3034, XiResKind::Short);
    for (const auto& [name, id] : {std::pair{"Title", 3024}, std::pair{"Text1", 3746}, std::pair{"Text2", 3747},
                                   std::pair{"Maximum", 3745}, std::pair{"Step", 3748}, std::pair{"Cancel", 3421}})
      value(open, name, id, XiResKind::Expression);
    // Both are expressions themselves, like SetFocus, whereas ProgressBarPositionSet and
    // ProgressBarSet below name the bar in a child property.
    for (const auto& [name, id] : {std::pair{"ProgressBarClose", 3742}, std::pair{"ProgressBarCancelled", 3744}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      (void)top->AddChild(definition, true);
    }
    const XiResCompositeProperty position = composite(top, "ProgressBarPositionSet", 3743);
    value(position, "Bar", 3398, XiResKind::Expression);
    value(position, "Position", 3325, XiResKind::Expression);
    // Title, Text1 and Text2 have the same ids as in ProgressBarOpen (3024, 3746 and 3747), so a
    // change to one of them belongs in both places.
    const XiResCompositeProperty set = composite(top, "ProgressBarSet", 3750);
    for (const auto& [name, id] : {std::pair{"Bar", 3398}, std::pair{"Title", 3024}, std::pair{"Text1", 3746},
                                   std::pair{"Text2", 3747}})
      value(set, name, id, XiResKind::Expression);
    // The new composite is passed straight on as the parent of its single child, whose id 3000 is
    // also that of the text in SetText.
    for (const auto& [name, id] : {std::pair{"StatusBarSet", 3681}, std::pair{"StatusBarPass", 3682}})
      value(composite(top, name, id), "Text", 3000, XiResKind::Expression);
    (void)composite(top, "StatusBarClear", 3683);
    (void)composite(top, "WindowPixelHeight", 3671);
    (void)composite(top, "WindowPixelWidth", 3672);
    // Moving a control and reading its rectangle share one layout: the control and its four edges
    // in two sets of ids, 1727 to 1730 for the pixel names and 1513 to 1516 for the plain ones.
    // The edges are expressions in both statements.
    for (const auto& [name, id] : {std::pair{"ControlMove", 3673}, std::pair{"ControlRectangleGet", 3157}}) {
      const XiResCompositeProperty rect = composite(top, name, id);
      value(rect, "Control", 3004, XiResKind::Expression);
      for (const auto& [edge, edgeId] :
           {std::pair{"TopPixels", 1727}, std::pair{"LeftPixels", 1728}, std::pair{"BottomPixels", 1729},
            std::pair{"RightPixels", 1730}, std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515},
            std::pair{"Right", 1516}})
        value(rect, edge, edgeId, XiResKind::Expression);
    }
    // Here the control has the id 1050, a third one beside 3004 and 3170.
    const XiResCompositeProperty font = composite(top, "FontSet", 3749);
    for (const auto& [name, id] : {std::pair{"Control", 1050}, std::pair{"Family", 1517}, std::pair{"Size", 1518},
                                   std::pair{"Bold", 1523}, std::pair{"Italic", 1524}, std::pair{"Underline", 1797}})
      value(font, name, id, XiResKind::Expression);
    // The operand is of the kind Name, so it is a name and not an expression to evaluate.
    const XiResProperty front(new XiResPropertyImp("WindowFrontByName", 3894, XiResKind::Name));
    front->SetMultiple(true);
    (void)top->AddChild(front, true);
    const XiResProperty titleIcon(new XiResPropertyImp("WindowTitleBarIconSet", 3934, XiResKind::Expression));
    titleIcon->SetMultiple(true);
    (void)top->AddChild(titleIcon, true);
    // The file has the id 3419, the same as the icon in SetIcon; the two flags are constants.
    const XiResCompositeProperty icon = composite(top, "WindowIconSet", 3962);
    value(icon, "File", 3419, XiResKind::Expression);
    value(icon, "OnTitleBar", 3961, XiResKind::Bool);
    value(icon, "OnTab", 3076, XiResKind::Bool);
    return top;
  }();
  return root;
}

//! Browser windows opened offscreen, and control statements read in the application's context.
class ControlActionTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The base set-up runs first, then the catalogue takes over ownership of the table through the
    // unique pointer.
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
  }

  //! The action of the statement's text, read in the application's context.
  XiResAction ReadControlStatement(const char* text) {
    // The reader is kept in the fixture, so it outlives this call; the next statement read
    // replaces it.
    reader_ = ParseText(ControlStatements(), text);
    EXPECT_TRUE(reader_->Next()) << text;
    // The action is returned unbound and may be empty, so callers check it and bind it before
    // running it. It is made in the application's context even when it is later bound in a
    // window's.
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! The statement read, bound in the window's context and run there with the result value.
  XiResActionStatus RunIn(const XiBrWindow& window, const char* text, const XiValue& result = XiValue()) {
    const XiResAction action = ReadControlStatement(text);
    EXPECT_TRUE(action) << text;
    // Abort here goes with a failure already recorded. A test that expects Abort from the action
    // itself therefore can't pass by way of a missing action.
    if (!action)
      return XiResActionStatus::Abort;
    action->Bind(window->GetContext());
    // The caller keeps a handle on the result it passes and reads the answer from it afterwards;
    // the default empty handle suits statements whose answer is not looked at.
    const XiResActionStatus status = action->Execute(window->GetContext(), result);
    // Pumped after the statement and before returning, so that work it left pending on the host is
    // done when the test looks at the windows. The status is taken before that.
    browsertest::Pump();
    return status;
  }
  //! The statement read, bound in the application's context (no window) and run there with the result.
  XiResActionStatus RunOutside(const char* text, const XiValue& result = XiValue()) {
    const XiResAction action = ReadControlStatement(text);
    EXPECT_TRUE(action) << text;
    if (!action)
      return XiResActionStatus::Abort;
    // The same steps as RunIn, but nothing here names a window, so the statement has only what the
    // application's context offers.
    action->Bind(*application_->GetContext());
    const XiResActionStatus status = action->Execute(*application_->GetContext(), result);
    browsertest::Pump();
    return status;
  }
  //! A statement of another definition read in the application's context, bound and run in the
  //! context given with the result value.
  XiResActionStatus RunStatementIn(const XiResCompositeProperty& definition, XiExprContextImp& context,
                                   const std::string& text, const XiValue& result = XiValue()) {
    // The text is read against the caller's definition, so statements outside ControlStatements
    // can be run with the same steps.
    reader_ = ParseText(definition, text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
    EXPECT_TRUE(action) << text;
    if (!action)
      return XiResActionStatus::Abort;
    // Only binding and running use the context given; the action was made in the application's
    // context above.
    action->Bind(context);
    const XiResActionStatus status = action->Execute(context, result);
    browsertest::Pump();
    return status;
  }
  //! An application variable of the value, and its value.
  void AddApplicationVariable(const char* name, const XiValue& value) {
    // A fatal check in a helper leaves only the helper: the calling test goes on after a failure
    // here.
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), value)), true));
  }
  // The variable must exist, for instance through AddApplicationVariable, since the lookup is not
  // checked.
  XiValue ApplicationVariable(const char* name) const {
    return application_->GetContext()->FindVariable(name)->GetValue();
  }
  //! The control of the id in the window's interface.
  static XiControl ControlOf(const XiBrWindow& window, int32_t id) { return window->GetInterface()->FindControl(id); }
  //! The id of the window's focus control; 0 without one.
  static int32_t FocusOf(const XiBrWindow& window) {
    // Having no focus control is a normal state and gives 0, so a control used in a focus test
    // needs an id other than 0.
    const XiControl focus = window->GetInterface()->GetFocusControl();
    return focus ? focus->GetId() : 0;
  }
  //! The messages of the action errors reported so far ("3002 7").
  std::vector<std::string> ActionMessages() const {
    // The texts are copied in the order of the reports, so the list stays as it is when later
    // statements report more.
    std::vector<std::string> messages;
    for (const auto& report : ActionErrors())
      messages.push_back(report.message);
    return messages;
  }

private:
  //! The control actions' own messages, beside those of the script fixture.
  class Texts : public XiStringTableBase {
  public:
    // An id that is not listed gives an empty text, which leaves it to the other tables or shows
    // up as an empty message.
    XiString Lookup(int32_t id) override {
      // Each text starts with its own id, so a test recognises a message by number and not by
      // wording. Placeholders add the argument: "3044 %d" with 7 becomes "3044 7".
      static const std::map<int32_t, const char*> texts = {{3035, "3035"}, {3044, "3044 %d"}, {3107, "3107"}, {3117, "3117"},
                                                                  {3118, "3118 %s"}, {3124, "3124"}, {3132, "3132"}, {3273, "3273"}};
      const auto found = texts.find(id);
      return found == texts.end() ? XiString() : XiString(found->second);
    }
  };
};

} // namespace controlactiontest
