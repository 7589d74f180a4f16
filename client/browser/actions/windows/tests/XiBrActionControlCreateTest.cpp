// ControlCreate on windows opened offscreen: the control arrives in the
// interface or in a section (found whatever its letter case), a field inside
// a form of its own with its label, a list found by its item number, linked
// into the focus chain in front of its position (at the end without one),
// joining the group controls it names; a second run, a taken id, a missing
// section and bad definitions are reported and place nothing.
#include "client/browser/actions/windows/XiBrActionControlCreate.h"
#include "client/browser/actions/windows/XiBrActionProcessItemToChange.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "client/browser/XiBrSection.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiGroup.h"
#include "framework/lists/XiList.h"
#include "framework/resdef/XiResField.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace xibractioncontrolcreatetest {

namespace {

//! ControlCreate with its arguments and the control kinds it may hold, beside one that is no control kind.
const XiResCompositeProperty& CreateStatements() {
  // The lambda runs once, on the first call, so the tests share one property tree; a change made
  // here reaches the statements of each test.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty create = composite(top, "ControlCreate", 3087);
    for (const auto& [name, id] : {std::pair{"Position", 3088}, std::pair{"Section", 3089}, std::pair{"Id", 1050},
                                   std::pair{"Number", 1795}, std::pair{"Text", 3000}})
      value(create, name, id, XiResKind::Expression);
    // Group is built by hand so that it can be marked multiple before it goes under ControlCreate.
    // The check box test depends on that mark: it gives Group( 30 ), Group( 77 ) and Group( 9 ) in
    // one statement.
    const XiResProperty group(new XiResPropertyImp("Group", 3090, XiResKind::Expression));
    group->SetMultiple(true);
    (void)create->AddChild(group, true);
    const XiResCompositeProperty button = composite(create, "Button", 3115);
    const XiResCompositeProperty field = composite(create, "Field", 3122);
    const XiResCompositeProperty check = composite(create, "CheckBox", 3116);
    const XiResCompositeProperty list = composite(create, "List", 3121);
    (void)composite(list, "Column", 3123);
    // Inside a kind the Id is a plain Short, while the statement's own Id is an Expression under
    // the same number 1050. The tests use both places: Button { Id( 9 ) } and Id( 20 ) Button { }.
    for (const XiResCompositeProperty& kind : {button, field, check, list}) {
      value(kind, "Id", 1050, XiResKind::Short);
      value(kind, "Top", 1513, XiResKind::Short);
      value(kind, "Left", 1514, XiResKind::Short);
      value(kind, "Bottom", 1515, XiResKind::Short);
      value(kind, "Right", 1516, XiResKind::Short);
    }
    value(button, "Caption", 1065, XiResKind::Expression);
    value(check, "Caption", 1065, XiResKind::Expression);
    value(field, "Width", 1555, XiResKind::Short);
    // The prompt's Text has the number 1065 and the statement's Text has 3000, so one field
    // definition can carry both, as the section test does with "x" and "City".
    value(composite(field, "Prompt", 1562), "Text", 1065, XiResKind::Expression);
    // Members has an id but no edges; the check box test makes a group control from it.
    const XiResCompositeProperty members = composite(create, "Members", 3035);
    value(members, "Id", 1050, XiResKind::Short);
    (void)composite(create, "Odd", 4321);
    return top;
  }();
  return root;
}

// Controls 6 and 9 stand in the interface and field 7 in the section Extra. New controls take ids
// from 20 up, so an id clash arises just where a test asks for 9.
constexpr const char* kWindow = "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) }"
                                " Button { Id( 9 ) Top( 5 ) Left( 1 ) Bottom( 7 ) Right( 10 ) Text( \"Go\" ) }"
                                " Section { Name( \"Extra\" ) Layer( 1 ) Field { Id( 7 ) Top( 3 ) Left( 1 ) Width( 10 ) } } }";

// Opens a fresh window for each test. Create passes a statement through reading, Bind and Run,
// while ReadInWindow stops after reading for tests that look at read reports alone. Results are
// judged by the control tree, the focus chain and the reports.
class XiBrActionControlCreateTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    // The table must be in the catalogue before a statement is read, because the tests recognise a
    // report by the text this table supplies.
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    window_ = OpenWindow("Orders", kWindow);
  }
  //! The statement read in the window's script scope.
  XiResAction ReadInWindow(const char* text) {
    reader_ = ParseText(CreateStatements(), text);
    EXPECT_TRUE(reader_->Next()) << text;
    // The context passed here decides whether the action has a window: the last test passes the
    // application's context instead and gets the report 3281.
    return FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
  }
  //! The statement read in the window's scope, bound and run there once.
  XiResAction Create(const char* text) {
    const XiResAction action = ReadInWindow(text);
    EXPECT_TRUE(action) << text;
    // EXPECT_TRUE records a failure but goes on, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so this return keeps Bind from being called on an empty handle.
    if (!action)
      return action;
    action->Bind(window_->GetContext());
    Run(action);
    return action;
  }
  void Run(const XiResAction& action) {
    // Normal is expected even from runs that place nothing, so the status does not tell success
    // from refusal; the callers check reports and controls for that.
    EXPECT_EQ(action->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  // Gives an empty handle for an id the window does not have, and also finds controls inside
  // sections, such as field 21 in Extra.
  XiControl Find(int32_t id) const { return ControlOf(window_, id); }
  //! The first of the window's own controls whose focus successor is the id; 0 when none.
  int32_t PointingTo(int32_t id) const {
    // The candidates are the window's own controls and the new button 20. A control created under
    // another id, such as 21, would have to be added here before it could be found as a
    // predecessor.
    for (const int32_t candidate : {6, 7, 9, 20})
      if (const XiControl control = Find(candidate); control && control->GetTabNext() == id)
        return candidate;
    return 0;
  }
  //! Whether a read or run report of the code holds the text.
  bool Reported(int32_t code, const std::string& text) const {
    // The code must be equal, but the text need only occur somewhere in the message. Read and run
    // reports are searched alike, so a match does not tell which of the two steps made it.
    for (const auto& errors : {ReadErrors(), ActionErrors()})
      for (const auto& report : errors)
        if (report.code == code && report.message.find(text) != std::string::npos)
          return true;
    return false;
  }

  XiBrWindow window_;

private:
  // The texts are the message numbers themselves, with a placeholder where the action fills in a
  // detail: "3283 %s" becomes "3283 Nowhere" and "3286 %d" becomes "3286 9".
  class Texts : public XiStringTableBase {
  public:
    XiString Lookup(int32_t id) override {
      static const std::map<int32_t, const char*> texts = {{3281, "3281"}, {3282, "3282"},   {3283, "3283 %s"},
                                                           {3284, "3284"}, {3285, "3285 %d"}, {3286, "3286 %d"}};
      const auto found = texts.find(id);
      return found == texts.end() ? XiString() : XiString(found->second);
    }
  };
};

TEST_F(XiBrActionControlCreateTest, AButtonJoinsTheInterfaceAtTheEndOfTheFocusChain) {
  const int32_t first = FocusOf(window_);
  // The chain is a ring, so its last control is the one whose successor is the first. Both ends
  // are read before the button is created, since creating it changes the last control's successor.
  const int32_t last = PointingTo(first);
  ASSERT_NE(last, 0) << "the chain leads back to the first focus control " << first;
  (void)Create("ControlCreate { Id( 20 ) Button { Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) Caption( \"New\" ) } }");
  const XiControl button = Find(20);
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->IsCreated());
  EXPECT_EQ(button->GetParent().Get(), window_->GetInterface().Get());
  // Without a Position the button goes in where the ring closes: last, then 20, then first.
  EXPECT_EQ(Find(last)->GetTabNext(), 20);
  EXPECT_EQ(button->GetTabNext(), first);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionControlCreateTest, APositionLinksTheControlInFrontOfIt) {
  // The control in front of 9 must be noted now; after the run its successor is 20 and it can no
  // longer be found by looking for 9.
  const int32_t previous = PointingTo(9);
  ASSERT_NE(previous, 0);
  (void)Create("ControlCreate { Id( 20 ) Position( 9 ) Button { Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) } }");
  EXPECT_EQ(Find(previous)->GetTabNext(), 20);
  EXPECT_EQ(Find(20)->GetTabNext(), 9);
  // PointingTo tries 6, 7 and 9 before 20, so the answer 20 also shows that none of those three
  // still leads to 9.
  EXPECT_EQ(PointingTo(9), 20);
}

TEST_F(XiBrActionControlCreateTest, AFieldArrivesInAFormOfItsOwnInTheSectionWithItsLabel) {
  (void)Create("ControlCreate { Id( 21 ) Number( 4 ) Section( \"EXTRA\" ) Text( \"City\" )"
               " Field { Top( 9 ) Left( 40 ) Width( 10 ) Prompt { Text( \"x\" ) } } }");
  const XiControl field = Find(21);
  // The kind is asserted before the static_casts further down, which do no check of their own.
  ASSERT_TRUE(field && field->IsKindOf(XiResFieldImp::StaticClassId()));
  const XiControl form = field->GetParent();
  ASSERT_TRUE(form);
  // Field, form, section is the expected chain of parents. If the field hung directly in the
  // section, its parent would be the section itself and this would fail.
  EXPECT_FALSE(form->IsKindOf(XiBrSectionImp::StaticClassId()));
  const XiControl section = form->GetParent();
  ASSERT_TRUE(section && section->IsKindOf(XiBrSectionImp::StaticClassId()));
  // The statement asks for "EXTRA" and the section found is the one named "Extra".
  EXPECT_EQ(static_cast<XiBrSectionImp&>(*section).GetSectionName().GetText(), std::string("Extra"));
  EXPECT_EQ(static_cast<XiFieldImp&>(*field).GetItemNumber(), 4);
  const XiControl label = static_cast<XiResFieldImp&>(*field).GetLabel();
  ASSERT_TRUE(label);
  // The statement's Text wins over the "x" given in the field's own Prompt.
  EXPECT_EQ(std::string(label->GetText().GetText()), "City");
  EXPECT_TRUE(field->IsCreated());
}

TEST_F(XiBrActionControlCreateTest, ACheckBoxTakesTheTextAndJoinsTheGroupsNamed) {
  (void)Create("ControlCreate { Members { Id( 30 ) } }");
  // The group has to exist before the check box is created, because the check box joins the groups
  // it names when it is placed.
  ASSERT_TRUE(Find(30) && Find(30)->IsKindOf(XiGroupImp::StaticClassId()));
  (void)Create("ControlCreate { Id( 22 ) Number( 5 ) Text( \"Paid\" ) Group( 30 ) Group( 77 ) Group( 9 )"
               " CheckBox { Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) } }");
  const XiControl check = Find(22);
  ASSERT_TRUE(check && check->IsKindOf(XiCheckBoxImp::StaticClassId()));
  EXPECT_EQ(std::string(check->GetText().GetText()), "Paid");
  EXPECT_EQ(static_cast<XiCheckBoxImp&>(*check).GetItemNumber(), 5);
  const XiGroupImp& group = static_cast<XiGroupImp&>(*Find(30));
  // The check box takes the first place, and -1 at index 1 marks the end of the members. Of the
  // three ids named just 30 is a group: 77 belongs to no control and 9 is a button.
  EXPECT_EQ(group.MemberId(0), 22);
  EXPECT_EQ(group.MemberId(1), -1);
  EXPECT_TRUE(ActionErrors().empty()) << "ids naming no group are skipped silently";
}

TEST_F(XiBrActionControlCreateTest, AListTakesTheItemNumberByWhichItIsFound) {
  (void)Create("ControlCreate { Id( 24 ) Number( 7 )"
               " List { Top( 9 ) Left( 1 ) Bottom( 30 ) Right( 40 ) Column { } } }");
  const XiControl list = Find(24);
  ASSERT_TRUE(list && list->IsKindOf(XiListImp::StaticClassId()));
  // A list keeps the Number as its alternate id, where the field and the check box keep it as
  // their item number. FindByItemNumber must still lead from 7 to this list.
  EXPECT_EQ(static_cast<XiListImp&>(*list).GetAlternateId(), 7);
  EXPECT_EQ(FindByItemNumber(*window_->GetInterface(), 7).Get(), list.Get());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionControlCreateTest, ASecondRunAndACloneNeverPlaceTheDefinitionTwice) {
  const XiResAction action = Create("ControlCreate { Id( 20 ) Button { Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) } }");
  ASSERT_TRUE(Find(20));
  // Counted after the first run has placed the button, so the two further runs must leave the
  // number as it is.
  const int32_t children = window_->GetInterface()->ChildCount();
  Run(action);
  EXPECT_TRUE(Reported(106, "3284"));
  // The clone comes from an action that has already placed its control, and it runs without a Bind
  // of its own. It must neither add a child nor move button 20 away from the interface.
  const XiResAction clone = action->Clone();
  Run(clone);
  EXPECT_EQ(window_->GetInterface()->ChildCount(), children);
  EXPECT_EQ(Find(20)->GetParent().Get(), window_->GetInterface().Get());
}

TEST_F(XiBrActionControlCreateTest, AMissingSectionPlacesNothingAndLeavesTheFieldFree) {
  const XiResAction action =
      Create("ControlCreate { Id( 23 ) Section( \"Nowhere\" ) Field { Top( 9 ) Left( 1 ) Width( 10 ) } }");
  EXPECT_TRUE(Reported(106, "3283 Nowhere"));
  EXPECT_FALSE(Find(23));
  // The action still holds the control it read although the run placed nothing, so its parent can
  // be examined.
  const XiControl field = static_cast<XiBrActionControlCreateImp&>(*action).GetControl();
  EXPECT_FALSE(field->GetParent()) << "no form is made around a field that is not placed";
  EXPECT_FALSE(static_cast<XiBrActionControlCreateImp&>(*action).IsPlaced());
}

TEST_F(XiBrActionControlCreateTest, ATakenIdIsReportedAtBindAndRun) {
  // The taken id stands inside the Button here; the statement further down gives it as the
  // argument Id( 9 ). Both ways must end in the report 3285 with nothing placed.
  const XiResAction action = Create("ControlCreate { Button { Id( 9 ) Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) } }");
  EXPECT_TRUE(Reported(109, "3286 9"));
  EXPECT_TRUE(Reported(109, "3285 9"));
  EXPECT_FALSE(static_cast<XiBrActionControlCreateImp&>(*action).IsPlaced());
  // The count is taken between the two statements, so the comparison at the end covers the second
  // one.
  const int32_t children = window_->GetInterface()->ChildCount();
  (void)Create("ControlCreate { Id( 9 ) Button { Top( 9 ) Left( 1 ) Bottom( 11 ) Right( 10 ) } }");
  EXPECT_TRUE(Reported(109, "3285 9"));
  EXPECT_EQ(window_->GetInterface()->ChildCount(), children);
}

TEST_F(XiBrActionControlCreateTest, BadDefinitionsAreReportedWhileRead) {
  // Neither Bind nor Run follows, so the report 3282 can come from reading alone. The first
  // button, 40, is kept and the second is refused.
  const XiResAction second = ReadInWindow("ControlCreate { Button { Id( 40 ) } Button { Id( 41 ) } }");
  EXPECT_TRUE(Reported(101, "3282"));
  ASSERT_TRUE(second);
  EXPECT_EQ(static_cast<XiBrActionControlCreateImp&>(*second).GetControl()->GetId(), 40);
  // Odd is a known property, so the statement can be parsed, but it is no control kind. The action
  // is still made, with no control in it.
  const XiResAction none = ReadInWindow("ControlCreate { Odd { } }");
  ASSERT_TRUE(none);
  EXPECT_FALSE(static_cast<XiBrActionControlCreateImp&>(*none).GetControl());
  EXPECT_FALSE(ReadErrors().empty()) << "a child that is no control kind is refused";
}

TEST_F(XiBrActionControlCreateTest, OutsideAWindowNothingIsReadAndNothingRuns) {
  reader_ = ParseText(CreateStatements(), "ControlCreate { Id( 20 ) Button { Top( 9 ) } }");
  ASSERT_TRUE(reader_->Next());
  // ReadInWindow would supply the window's context, so the statement is read by hand with the
  // application's.
  const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  ASSERT_TRUE(action);
  EXPECT_TRUE(Reported(101, "3281"));
  // Binding and running in a real window afterwards must not make up for the failed read: the run
  // ends normally and no control 20 appears.
  action->Bind(window_->GetContext());
  Run(action);
  EXPECT_FALSE(Find(20));
}

} // namespace

} // namespace xibractioncontrolcreatetest
