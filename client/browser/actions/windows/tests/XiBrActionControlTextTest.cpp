// The control text and format actions on a window opened offscreen: GetText
// answers a control's text (empty for an unknown id), SetText changes a
// button's caption but refuses a data field, SetDefaultButton keeps one
// default button and refuses other controls, ChangeFormat builds its format
// part by part (a later value of a part wins) and SetIcon acts only on a
// control it finds.
#include "client/browser/actions/windows/XiBrActionControlText.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibractioncontroltexttest {

namespace {

// Two buttons are needed to see the default pass from one to the other; field 6 serves as the
// control that SetText and SetDefaultButton refuse.
constexpr const char* kControls = "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) Value( Said ) }"
                                  " Button { Id( 9 ) Top( 5 ) Left( 1 ) Bottom( 7 ) Right( 10 ) Text( \"Go\" ) }"
                                  " Button { Id( 10 ) Top( 5 ) Left( 12 ) Bottom( 7 ) Right( 20 ) Text( \"Stop\" ) } }";

class XiBrActionControlTextTest : public controlactiontest::ControlActionTest {
protected:
  std::string TextOf(const XiBrWindow& window, const char* statement) {
    // A text that no control has, so an action that writes nothing can be told from one that
    // answers with an empty text, as for id 44.
    const XiValue text = XiValue::InitFromText("preset");
    EXPECT_EQ(RunIn(window, statement, text), XiResActionStatus::Normal);
    return text.AsString().GetText();
  }
  //! Which of the buttons 9 and 10 is drawn as the default button.
  static std::vector<bool> Defaults(const XiBrWindow& window) {
    // The flag is read from the button part of the toolkit's own object, so both ids must name
    // created buttons.
    std::vector<bool> flags;
    for (const int32_t id : {9, 10})
      flags.push_back(ControlOf(window, id)->GetXiObject()->v.btn->is_default != 0);
    return flags;
  }
  // Keeps the texts and drops the codes. SetDefaultButton's refusal is looked for here, among the
  // read reports, and not in ActionMessages.
  std::vector<std::string> ReadMessages() const {
    std::vector<std::string> messages;
    for (const auto& report : ReadErrors())
      messages.push_back(report.message);
    return messages;
  }
};

TEST_F(XiBrActionControlTextTest, GetTextAnswersTheControlsTextAndEmptyForAnUnknownId) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  EXPECT_EQ(TextOf(window, "GetText( 9 )"), "Go");
  EXPECT_EQ(TextOf(window, "GetText( 44 )"), "");
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44"}));
}

TEST_F(XiBrActionControlTextTest, SetTextChangesACaptionButNotAFieldsData) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "SetText { Control( 9 ) Text( \"Run \" + \"now\" ) }");
  EXPECT_EQ(ControlOf(window, 9)->GetText().GetText(), std::string("Run now"));
  // The field's text comes from the data behind Value( Said ), so it is noted before the run
  // instead of being compared with a fixed text.
  const std::string before = ControlOf(window, 6)->GetText().GetText();
  (void)RunIn(window, "SetText { Control( 6 ) Text( \"typed\" ) }");
  EXPECT_EQ(ControlOf(window, 6)->GetText().GetText(), before);
  // Asserted because the next lines index the first report. A size of one also shows that the
  // change to button 9 reported nothing.
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(ActionErrors()[0].message, "3124");
}

TEST_F(XiBrActionControlTextTest, SetTextWithoutAUsableTextChangesNothing) {
  // The statements below cover two ways to have no text: an expression that cannot be bound, and
  // no Text at all. Both must leave "Go" in place.
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "SetText { Control( 9 ) Text( Nowhere ) }");
  (void)RunIn(window, "SetText { Control( 9 ) }");
  EXPECT_EQ(ControlOf(window, 9)->GetText().GetText(), std::string("Go"));
}

TEST_F(XiBrActionControlTextTest, OneDefaultButtonAtATime) {
  // The statements build on each other in one window. Without Default the button named becomes the
  // default; naming 10 takes it away from 9; Default( False ) on 10 leaves neither button as
  // default and does not give it back to 9.
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "SetDefaultButton { Control( 9 ) }");
  EXPECT_EQ(Defaults(window), (std::vector<bool>{true, false}));
  (void)RunIn(window, "SetDefaultButton { Control( 10 ) Default( True ) }");
  EXPECT_EQ(Defaults(window), (std::vector<bool>{false, true}));
  (void)RunIn(window, "SetDefaultButton { Control( 10 ) Default( False ) }");
  EXPECT_EQ(Defaults(window), (std::vector<bool>{false, false}));
}

TEST_F(XiBrActionControlTextTest, SetDefaultButtonRefusesAControlThatIsNoButton) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "SetDefaultButton { Control( 6 ) }");
  EXPECT_EQ(Defaults(window), (std::vector<bool>{false, false}));
  EXPECT_EQ(ReadMessages(), (std::vector<std::string>{"3044 6"}));
}

TEST_F(XiBrActionControlTextTest, ChangeFormatBuildsItsFormatPartByPart) {
  const XiResAction action =
      ReadControlStatement("ChangeFormat { Part0( \"99\" ) Part2( \"x\" ) Part0( \"9.9\" ) Part3( Nowhere ) }");
  ASSERT_TRUE(action);
  // Bind must come before MakeFormat, since it is there that the part naming Nowhere fails and is
  // marked out of the format.
  action->Bind(*application_->GetContext());
  const XiDbValidateFormat format =
      static_cast<XiBrActionChangeFormatImp&>(*action).MakeFormat(*application_->GetContext());
  XiValue value;
  // With no key the format gives part 0; other parts are asked for by PartKey. Part0 is given
  // twice, as "99" and then "9.9".
  format->Get(value, nullptr);
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsString().GetText(), std::string("9.9")) << "the later part 0 wins";
  format->Get(value, XiBrActionChangeFormatImp::PartKey(2));
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsString().GetText(), std::string("x"));
  // A fresh value is used because the other one still holds "x" from part 2 and could not show
  // that part 3 is missing.
  XiValue missing;
  format->Get(missing, XiBrActionChangeFormatImp::PartKey(3));
  EXPECT_FALSE(missing) << "a part that failed to bind is left out";
  EXPECT_EQ(action->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal)
      << "without a window the format is dropped";
}

TEST_F(XiBrActionControlTextTest, ChangeFormatReachesTheWindowsControls) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  // The window holds a field as well as buttons, so the format is offered to controls of both
  // kinds and must cause no report.
  EXPECT_EQ(RunIn(window, "ChangeFormat { Part0( \"9.9\" ) }"), XiResActionStatus::Normal);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionControlTextTest, SetIconActsOnlyOnAControlItFinds) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  EXPECT_EQ(RunIn(window, "SetIcon { Control( 9 ) Icon( 3 ) }"), XiResActionStatus::Normal);
  // The icon number is read from the toolkit's object, which shows that it went beyond the action
  // to the button already on screen.
  EXPECT_EQ(ControlOf(window, 9)->GetXiObject()->v.btn->icon_rid, 3) << "the created button takes the number";
  EXPECT_EQ(RunIn(window, "SetIcon { Control( 44 ) Icon( 3 ) }"), XiResActionStatus::Normal);
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44"}));
}

} // namespace

} // namespace xibractioncontroltexttest
