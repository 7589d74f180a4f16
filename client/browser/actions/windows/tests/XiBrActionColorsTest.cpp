// SetColor on the running list over the shop's Customers: each colour given
// goes to its part (1752 to part 8, 1786 to part 11), a colour not given leaves
// its part, an id of no control is reported; ShowWinName and ShowWinFile set
// the application's title switches one at a time.
#include "client/browser/actions/windows/XiBrActionColors.h"

#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrActionColorsTest {

const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty color = browsertest::AddCompositeProperty(top, "SetColor", XiBrActionSetColorImp::kId);
    browsertest::AddValueProperty(color, "Control", XiBrActionSetColorImp::kControlId, XiResKind::Expression);
    // The names come from the action's own table, "C" and the property's id, as in C1525, so each
    // colour in that table can be used in a script without an entry here.
    for (const auto& [property, part] : XiBrActionSetColorImp::kParts)
      browsertest::AddValueProperty(color, ("C" + std::to_string(property)).c_str(), property, XiResKind::Expression);
    browsertest::AddValueProperty(top, "SetMenuBar", XiBrActionSetMenuBarImp::kId, XiResKind::Name);
    browsertest::AddValueProperty(top, "ShowWinName", XiBrActionShowWinImp::kNameId, XiResKind::Bool);
    browsertest::AddValueProperty(top, "ShowWinFile", XiBrActionShowWinImp::kFileId, XiResKind::Bool);
    return top;
  }();
  return root;
}

class XiBrActionColorsTest : public listtest::ListTest {
protected:
  // Reads one statement, picks its maker by the property id, then binds and executes in the list
  // window's context. An id that matches none of the three tests goes to MakeFile, so a statement
  // added to the tree needs a branch of its own before that.
  bool Run(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    const XiResVariableContext scope(&context);
    const int32_t id = reader_->GetPropertyId();
    const XiResAction action = id == XiBrActionSetColorImp::kId       ? XiBrActionSetColorImp::Make(*reader_, scope)
                               : id == XiBrActionSetMenuBarImp::kId   ? XiBrActionSetMenuBarImp::Make(*reader_, scope)
                               : id == XiBrActionShowWinImp::kNameId ? XiBrActionShowWinImp::MakeName(*reader_, scope)
                                                                     : XiBrActionShowWinImp::MakeFile(*reader_, scope);
    EXPECT_TRUE(action);
    // The expectation above does not end the function, so an empty action has to be caught before
    // Bind.
    if (!action)
      return false;
    action->Bind(context);
    // Starts as true, so a false answer was written by the action.
    const XiValue result = XiValue::InitFromBool(1);
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
  //! The list manager's colours of the parts 0, 1, 4, 5, 6, 7, 8, 10 and 11.
  std::vector<int32_t> ListColors() const {
    // Nine colours lie next to each other in the order of the parts named above, so index and part
    // differ: part 5 is at index 3, part 8 at index 6 and part 11 at index 8.
    LM_RECORD* lm = Lm();
    return std::vector<int32_t>(lm->colors, lm->colors + 9);
  }
};

TEST_F(XiBrActionColorsTest, EachColourGivenGoesToItsPart) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  // Starting from the colours in force means that the comparison also covers the four parts the
  // script does not name.
  std::vector<int32_t> expected = ListColors();
  // C1786 gets a sum to show that a colour is an expression to be worked out: 16 + 1 arrives as
  // 17.
  Run("SetColor { Control( 20 ) C1525( 255 ) C1526( 65280 ) C1752( 16711680 ) C1786( 16 + 1 ) C1530( 7 ) }");
  expected[0] = 255;      // part 0
  expected[1] = 65280;    // part 1
  expected[3] = 7;        // part 5
  expected[6] = 16711680; // part 8
  expected[8] = 17;       // part 11
  EXPECT_EQ(ListColors(), expected);
  // Joined into one text, "0" holds just when nothing was reported and the action errors number
  // zero.
  EXPECT_EQ(Reported() + std::to_string(ActionErrors().size()), "0");
}

TEST_F(XiBrActionColorsTest, AnIdOfNoControlIsReportedAndChangesNothing) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const std::vector<int32_t> before = ListColors();
  Run("SetColor { Control( 77 ) C1525( 255 ) }");
  EXPECT_EQ(ListColors(), before);
  // The two lists are added up, so the test asks for one message in all without fixing which list
  // it lands in.
  EXPECT_EQ(ReadErrors().size() + ActionErrors().size(), 1u) << Reported();
}

// Follows the title suffix through the switches: empty at first, " [Customers]" with the name on,
// unchanged with the file on as well, and empty again once both are off. The steps depend on each
// other, as the switches stay set in the application between runs.
TEST_F(XiBrActionColorsTest, TheTitleSwitchesAreSetOneAtATime) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const XiString name("Customers");
  EXPECT_STREQ(application_->FormatTitleSuffix(name).GetText(), "");
  Run("ShowWinName( TRUE )");
  EXPECT_STREQ(application_->FormatTitleSuffix(name).GetText(), " [Customers]");
  Run("ShowWinFile( TRUE )");
  EXPECT_STREQ(application_->FormatTitleSuffix(name).GetText(), " [Customers]") << "no file is known for the name";
  Run("ShowWinName( FALSE )");
  Run("ShowWinFile( FALSE )");
  EXPECT_STREQ(application_->FormatTitleSuffix(name).GetText(), "");
}

TEST_F(XiBrActionColorsTest, AMenuBarNameThatGivesNoMenuBarKeepsTheMenuBar) {
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const XiBrMenu before = application_->GetMenuBar();
  // A false result with a Normal status is how the action tells that the name gave no menu bar;
  // Run checks the status itself.
  EXPECT_FALSE(Run("SetMenuBar( Nowhere )"));
  EXPECT_EQ(application_->GetMenuBar().Get(), before.Get());
}

} // namespace XiBrActionColorsTest
