// The cell items of list columns read from their resource text: icon items
// match a cell's value (nulls equal only to nulls), conditional items test
// their condition in a scope, font items report a missing font, and colour
// items evaluate their colours and tell how a change touches them.
#include "client/browser/lists/XiBrCellItems.h"

#include "client/browser/tests/BrowserHostSupport.h"
#include "core/XiVariableList.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrCellItemsTest {

namespace {

//! Icon (3036), Bitmap (3606), Font (3047) and Color (3045) items at the root.
const XiResCompositeProperty& ItemDefinition() {
  // The tree is built once, on the first call, and shared by later ones, so the returned reference
  // stays valid for a reader that outlives the call.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty icon = composite(top, "Icon", 3036);
    value(icon, "Image", 3027, XiResKind::Short);
    value(icon, "Value", 3028, XiResKind::Expression);
    // The definition knows the word, so the text can be read; what the tests then see is how the
    // item itself treats a property it has no use for. The font item gets the same stray below and
    // answers differently.
    value(icon, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty bitmap = composite(top, "Bitmap", 3606);
    value(bitmap, "Image", 3027, XiResKind::Short);
    value(bitmap, "Condition", 3022, XiResKind::Expression);
    const XiResCompositeProperty font = composite(top, "Font", 3047);
    value(font, "Condition", 3022, XiResKind::Expression);
    value(font, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty definition = composite(font, "Definition", 3048);
    value(definition, "Size", 1518, XiResKind::Short);
    value(definition, "Bold", 1523, XiResKind::Bool);
    const XiResCompositeProperty color = composite(top, "Color", 3045);
    value(color, "Condition", 3022, XiResKind::Expression);
    value(color, "Fore", 3046, XiResKind::Expression);
    value(color, "Back", 3208, XiResKind::Expression);
    return top;
  }();
  return root;
}

// Items are built straight from a reader, bound to root_ where they hold expressions, and then
// asked. The tests compare the answers and, where it matters, the reports gathered while reading.
class XiBrCellItemsTest : public actiontest::ActionTest {
protected:
  //! The reader on the text's first element.
  XiResNodeReader& At(const char* text) {
    // The member keeps the reader alive while an item is constructed from the returned reference.
    // A second call replaces it, so a reference from an earlier call must not be used afterwards.
    reader_ = ParseText(ItemDefinition(), text);
    EXPECT_TRUE(reader_->Next()) << text;
    return *reader_;
  }
  // One line per report, the code first, so an empty string means that nothing was reported and a
  // test can search for a code.
  std::string Reported() const {
    std::string text;
    for (const actiontest::Report& report : ReadErrors())
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }
  //! The LongInt variable of the root scope that the tests change.
  void TestVariableFor(const char* name, int32_t number) { amount_ = &Declare(name, number); }

  // Null until TestVariableFor has run; a test that changes the variable or lists it as changed
  // must call that first.
  actiontest::TestVariable* amount_ = nullptr;
};

// The item text and the cell value to hold against it.
struct MatchCase {
  const char* name;
  const char* item;
  XiValue value;
  bool matches;
};

// A null that still has a text type. It differs from the empty text of the last match case by its
// null flag alone, which is what those two cases tell apart.
XiValue NullText() {
  XiValue value = XiValue::InitFromText("");
  value->SetNull(true);
  return value;
}

class XiBrCellIconMatchTest : public XiBrCellItemsTest, public ::testing::WithParamInterface<MatchCase> {};

// The items share Image( 7 ) because the test checks the icon id as well. An item without a Value
// stands for null: the null text matches it, the empty text does not.
const MatchCase kMatchCases[] = {
    {"AnEqualNumberMatches", "Icon { Image( 7 ) Value( 3 ) }", XiValue::InitFromLong(3), true},
    {"AnotherNumberDoesNot", "Icon { Image( 7 ) Value( 3 ) }", XiValue::InitFromLong(4), false},
    {"AnEqualTextMatches", "Icon { Image( 7 ) Value( \"paid\" ) }", XiValue::InitFromText("paid"), true},
    {"ANullDoesNotMatchAValue", "Icon { Image( 7 ) Value( 3 ) }", NullText(), false},
    {"WithoutAValueOnlyANullMatches", "Icon { Image( 7 ) }", NullText(), true},
    {"WithoutAValueAnEmptyTextDoesNotMatch", "Icon { Image( 7 ) }", XiValue::InitFromText(""), false},
};

// The report check comes last, so it covers the comparison too: holding a null text against the
// number 3 must give false without a report.
TEST_P(XiBrCellIconMatchTest, Matches) {
  const XiHandle<XiBrCellIconImp> item(new XiBrCellIconImp(At(GetParam().item)));
  EXPECT_EQ(item->GetIconId(), 7);
  EXPECT_EQ(item->Matches(GetParam().value), GetParam().matches);
  EXPECT_EQ(Reported(), "");
}

INSTANTIATE_TEST_SUITE_P(Items, XiBrCellIconMatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An item without an Image answers -1 as its icon id. Value stands after the stray property, so
// the match with 2 shows that reading goes on behind the skipped one.
TEST_F(XiBrCellItemsTest, AnIconItemSkipsWhatItDoesNotKnowWithoutAReport) {
  const XiHandle<XiBrCellIconImp> item(new XiBrCellIconImp(At("Icon { Stray( 1 ) Value( 2 ) }")));
  EXPECT_EQ(item->GetIconId(), -1);
  EXPECT_TRUE(item->Matches(XiValue::InitFromLong(2)));
  EXPECT_EQ(Reported(), "");
}

// One Bind is enough for several tests: the condition reads the variable anew at each Test, so 5 >
// 3 holds and, after the change, 2 > 3 does not.
TEST_F(XiBrCellItemsTest, AnExpressionBitmapHoldsWhileItsConditionDoes) {
  TestVariableFor("Amount", 5);
  const XiHandle<XiBrCellExpressionBitmapImp> item(
      new XiBrCellExpressionBitmapImp(At("Bitmap { Image( 4 ) Condition( Amount > 3 ) }")));
  item->Bind(*root_);
  EXPECT_EQ(item->GetIconId(), 4);
  EXPECT_TRUE(item->Test(*root_));
  amount_->SetValue(XiValue::InitFromLong(2));
  EXPECT_FALSE(item->Test(*root_));
}

// HasBackground lets a caller tell a missing colour from an evaluated one; here Fore gives 255 and
// Back is absent.
TEST_F(XiBrCellItemsTest, AnItemWithoutAConditionAlwaysHolds) {
  const XiHandle<XiBrCellExpressionBitmapImp> bitmap(new XiBrCellExpressionBitmapImp(At("Bitmap { Image( 4 ) }")));
  bitmap->Bind(*root_);
  EXPECT_TRUE(bitmap->Test(*root_));
  const XiHandle<XiBrCellColorImp> color(new XiBrCellColorImp(At("Color { Fore( 255 ) }")));
  color->Bind(*root_, *root_);
  EXPECT_TRUE(color->Test(*root_));
  EXPECT_EQ(color->EvaluateForeground(*root_), 255);
  EXPECT_FALSE(color->HasBackground());
}

// No variable called Unknown is declared, so the binding fails for the condition alone: the item
// then behaves as one without a condition, and its Back still evaluates to 9.
TEST_F(XiBrCellItemsTest, AConditionThatDoesNotBindIsDroppedAndTheItemHolds) {
  const XiHandle<XiBrCellColorImp> color(new XiBrCellColorImp(At("Color { Condition( Unknown > 1 ) Back( 9 ) }")));
  color->Bind(*root_, *root_);
  EXPECT_TRUE(color->Test(*root_));
  EXPECT_EQ(color->EvaluateBackground(*root_), 9);
}

// With Amount at 5 the condition is 5 > 3, the foreground 5 * 2 = 10 and the background 5 + 1 = 6.
// Bind takes two scopes, and the tests here pass the root for both.
TEST_F(XiBrCellItemsTest, AColourItemEvaluatesItsColoursInTheScope) {
  TestVariableFor("Amount", 5);
  const XiHandle<XiBrCellColorImp> color(
      new XiBrCellColorImp(At("Color { Condition( Amount > 3 ) Fore( Amount * 2 ) Back( Amount + 1 ) }")));
  color->Bind(*root_, *root_);
  EXPECT_TRUE(color->Test(*root_));
  EXPECT_EQ(color->EvaluateForeground(*root_), 10);
  EXPECT_EQ(color->EvaluateBackground(*root_), 6);
  EXPECT_TRUE(color->GetForegroundExpression());
  EXPECT_EQ(Reported(), "");
}

// The stray property follows the definition, so the font has been read when the report is made,
// and it is kept. The icon item passes over the same property silently.
TEST_F(XiBrCellItemsTest, AFontItemTakesItsFontAndAStrayPropertyIsReported) {
  const XiHandle<XiBrCellFontImp> font(
      new XiBrCellFontImp(At("Font { Condition( 1 = 1 ) Definition { Size( 14 ) Bold( True ) } Stray( 1 ) }")));
  EXPECT_FALSE(font->IsFontMissing());
  ASSERT_TRUE(font->GetFont());
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
}

// The two handles are compared by pointer: the item must hold the very default font object, not
// merely one that looks the same.
TEST_F(XiBrCellItemsTest, AFontItemWithoutAFontKeepsTheDefaultFontAndSaysSo) {
  const XiHandle<XiBrCellFontImp> font(new XiBrCellFontImp(At("Font { Condition( 1 = 1 ) }")));
  EXPECT_TRUE(font->IsFontMissing());
  XiFont standard;
  XiFont::GetDefault(&standard);
  EXPECT_EQ(static_cast<const XiHandle<XiFontImp>&>(font->GetFont()).Get(), static_cast<const XiHandle<XiFontImp>&>(standard).Get());
}

// The answer is 0 when the change touches nothing in the item and 2 when its condition or one of
// its colours reads the changed variable.
struct ClassifyCase {
  const char* name;
  const char* item;
  int32_t answer;
};

class XiBrCellColorClassifyTest : public XiBrCellItemsTest, public ::testing::WithParamInterface<ClassifyCase> {};

// "Amount" is the changed variable of the scope, "Other" an unchanged one.
const ClassifyCase kClassifyCases[] = {
    {"NothingDependsOnTheChange", "Color { Condition( Other > 1 ) Fore( Other ) }", 0},
    {"TheConditionDependsOnTheChange", "Color { Condition( Amount > 1 ) Fore( Other ) }", 2},
    {"OnlyTheColourDependsOnTheChange", "Color { Condition( 1 = 1 ) Back( Amount ) }", 2},
    {"WithoutAnyExpression", "Color { }", 0},
};

// Other has to be declared as well: a condition that does not bind is dropped, and the first case
// would then give 0 without having tested a dependency. Amount keeps its value 5 throughout, as
// Classify is told of the change through the list, which holds the same variable object as the
// scope.
TEST_P(XiBrCellColorClassifyTest, Classified) {
  TestVariableFor("Amount", 5);
  Declare("Other", 1);
  const XiHandle<XiBrCellColorImp> color(new XiBrCellColorImp(At(GetParam().item)));
  color->Bind(*root_, *root_);
  XiVariableList changes;
  changes.Append(XiVariable(amount_));
  EXPECT_EQ(color->Classify(changes, *root_, nullptr), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Items, XiBrCellColorClassifyTest, ::testing::ValuesIn(kClassifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace XiBrCellItemsTest
