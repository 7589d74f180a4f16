/*
 * Checks what the expression base class, its context, the parser base and the error-sink helpers
 * do by themselves, with small test nodes in place of real ones. The later tests cover the
 * builders on the XiExpr handle, which create nodes through a process-wide table of maker
 * functions. Recording or fake makers are put into that table to show which operator, operands or
 * value a builder passes on. The factory fixture saves the table, empties it for the test and
 * restores it afterwards, so a test sets just the makers it needs. The date tests also set global
 * date and time pictures, which TearDown clears.
 */
#include "core/XiExpr.h"

#include "core/XiArray.h"
#include "core/XiDateTime.h"
#include "core/XiError.h"
#include "core/XiExprTextInfo.h"
#include "core/XiValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A node with up to three operands and a recorded walk, enough to show what
// the base class does on its own.
class TestNode : public XiExprImp {
public:
  explicit TestNode(const char* name, std::vector<XiExpr> operands = {})
      : name_(name), operands_(std::move(operands)) {}

  XiExprType GetTypeCode() const override { return XiExprType::LongInt; }
  // An index past the last operand gives an empty handle, which is how a walk over the operands
  // finds its end. The index must not be negative: it would pass the comparison and become a huge
  // size_t.
  XiExpr GetOperand(int32_t index) const override {
    return index < static_cast<int32_t>(operands_.size()) ? operands_[static_cast<size_t>(index)]
                                                          : XiExpr();
  }
  // The text spells out which style number and quote flag reached the node: "n/1/1" is node n,
  // style 1, quoting on.
  XiString BuildText(XiExprTextInfoImp& textInfo) override {
    XiString text;
    text.Format("%s/%d/%d", name_.GetText(), static_cast<int>(textInfo.GetStyle()),
                textInfo.GetQuoteNames() ? 1 : 0);
    return text;
  }
  //! Every node of these tests is a TestNode.
  bool Equals(const XiExpr& other) const override {
    // An empty handle is unequal to every node. Only the names are compared, so two nodes with the
    // same name and different operands count as equal.
    return other && static_cast<const TestNode*>(other.Get())->name_.Equals(name_);
  }
  bool Check(const XiExprErrorSink& sink) override { return true; }
  XiValue Evaluate(XiExprContextImp& context) override { return XiValue::InitFromLong(1); }
  // The copy shares its operands with the original and starts with a rename count of 0. The
  // derived test nodes inherit this, so their clones are plain TestNodes without the type or
  // value.
  XiExpr Clone() const override { return XiExpr(new TestNode(name_.GetText(), operands_)); }
  // Counts the visit and then leaves the walk to the base class, so an operand's count shows
  // whether that walk got to it.
  void RenameIdentifiers(const XiStringArray& names, const XiStringArray& newNames) override {
    ++renames;
    XiExprImp::RenameIdentifiers(names, newNames);
  }

  int renames = 0;

private:
  XiString name_;
  std::vector<XiExpr> operands_;
};

// A node typed by a value type, for GetClass.
class TypedNode : public TestNode {
public:
  explicit TypedNode(const XiValueType& type) : TestNode("typed"), type_(type) {}
  XiValueType GetType() const override { return type_; }

private:
  XiValueType type_;
};

// A literal maker for the builders and ToDateLiteral.
class FakeLiteral : public TestNode {
public:
  explicit FakeLiteral(const XiValue& value) : TestNode("literal"), value_(value) {}
  XiValue Evaluate(XiExprContextImp& context) override { return value_; }
  // Lets a test read the value without needing an evaluation context.
  const XiValue& Value() const { return value_; }

private:
  XiValue value_;
};

struct Made {
  XiExprOperator op = XiExprOperator::None;
  XiExpr left;
  XiExpr right;
};
// Holds the arguments of the latest maker call. Its handles keep those operands alive, so the
// fixture resets it after a test as well as before.
Made lastMade;

XiExpr RecordUnary(XiExprOperator op, const XiExpr& operand) {
  // The right side is emptied on purpose, so that no operand of an earlier binary call is left in
  // the record.
  lastMade = {op, operand, XiExpr()};
  return XiExpr(new TestNode("unary"));
}

XiExpr RecordBinary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
  lastMade = {op, left, right};
  return XiExpr(new TestNode("binary"));
}

XiExpr MakeFakeLiteral(const XiValue& value) { return XiExpr(new FakeLiteral(value)); }

class XiExprFactoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = XiExprFactory::Makers();
    // Makers() refers to the table itself, so this assignment empties it for the whole process
    // until TearDown puts the saved copy back.
    XiExprFactory::Makers() = XiExprNodeMakers();
    lastMade = Made();
  }
  void TearDown() override {
    XiExprFactory::Makers() = saved_;
    lastMade = Made();
    XiDateTimeImp::ClearPictures();
  }

private:
  XiExprNodeMakers saved_;
};

TEST(XiExprBase, TextInStyleIsTextWithNewInfoOfThatStyle) {
  const XiExpr node(new TestNode("n"));
  for (int32_t style = 0; style <= 5; ++style) {
    // GetTextInStyle takes no quote flag. Comparing it with an info made with true shows that it
    // asks for quoted names in each style from 0 to 5.
    XiExprTextInfoImp info(static_cast<XiExprStyle>(style), true);
    EXPECT_EQ(node->GetTextInStyle(static_cast<XiExprStyle>(style)), node->GetText(info));
  }
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Sql), "n/1/1");
}

TEST(XiExprBase, TextPassesThroughTheTextInfo) {
  class Intercepting : public XiExprTextInfoImp {
  public:
    Intercepting() : XiExprTextInfoImp(XiExprStyle::Script, false) {}
    XiString GetExpressionText(XiExprImp& expression) override {
      // GetText has to go through this virtual method for the brackets to appear. The base version
      // then leads to the node's BuildText, which sees style 0 without quoting and gives "n/0/0".
      return XiString("<") + XiExprTextInfoImp::GetExpressionText(expression) + ">";
    }
  };
  Intercepting info;
  const XiExpr node(new TestNode("n"));
  EXPECT_EQ(node->GetText(info), "<n/0/0>");
}

TEST(XiExprBase, ClassIsEmptyWithoutTypeOrClass) {
  EXPECT_FALSE(XiExpr(new TestNode("n"))->GetClass());
  // The node above has no type at all. This one has a type, with the code for objects but no class
  // named in it, and the answer must be just as empty.
  const XiExpr object(new TypedNode(XiValueTypeImp::InitOfCode(XiTypeCode::Object)));
  EXPECT_FALSE(object->GetClass());
}

TEST(XiExprBase, OperandWalkStopsAtFirstEmptyOperand) {
  // The raw pointers are for reading the counters later; the handles below own the nodes and keep
  // them alive independently of the trees.
  auto* reached = new TestNode("reached");
  auto* skipped = new TestNode("skipped");
  const XiExpr keepReached(reached);
  const XiExpr keepSkipped(skipped);
  const XiExpr walked(new TestNode("top", {keepReached}));
  // Operand 0 is empty, so the walk ends before it gets to operand 1. A node class must therefore
  // not leave a gap in front of a real operand if that operand is to be visited.
  const XiExpr blocked(new TestNode("top", {XiExpr(), keepSkipped}));
  const XiStringArray names(10);
  walked->RenameIdentifiers(names, names);
  blocked->RenameIdentifiers(names, names);
  EXPECT_EQ(reached->renames, 1);
  EXPECT_EQ(skipped->renames, 0);
}

TEST(XiExprBase, Defaults) {
  const XiExpr node(new TestNode("n"));
  XiExprContextImp context(1);
  EXPECT_EQ(node->GetOperator(), XiExprOperator::None);
  EXPECT_FALSE(node->IsVariable());
  EXPECT_FALSE(node->IsConstant());
  EXPECT_FALSE(node->HasRunTimeBinding());
  EXPECT_FALSE(node->SetOperand(0, node));
  // A node with nothing to bind reports success, so true does not mean that a binding exists;
  // HasRunTimeBinding answers that.
  EXPECT_TRUE(node->BindRunTime(context));
  EXPECT_FALSE(node->GetVariable(context));
  EXPECT_FALSE(node->GetAssignTarget(context));
  EXPECT_FALSE(node->GetType());
  EXPECT_FALSE(node->RefersToScope(nullptr));
  // Normalize and Freeze both hand back a new, equal node by default, so a changed address does
  // not tell a caller that the expression was simplified.
  const XiExpr normalized = node->Normalize();
  EXPECT_NE(normalized.Get(), node.Get());
  EXPECT_TRUE(normalized->Equals(node));
  const XiExpr frozen = node->Freeze(nullptr, context);
  EXPECT_NE(frozen.Get(), node.Get());
  EXPECT_TRUE(frozen->Equals(node));
}

TEST(XiExprBase, IsKindOfAnswersOnlyTheExpressionId) {
  const XiExpr node(new TestNode("n"));
  EXPECT_TRUE(node->IsKindOf(XiExprImp::StaticClassId()));
  EXPECT_FALSE(node->IsKindOf(XiExprContextImp::StaticClassId()));
}

TEST(XiExprTypes, PromotionAndCombination) {
  using T = XiExprType;
  // Whole numbers and Boolean are promoted to LongInt, the other number types to Double. Whatever
  // cannot be calculated with, such as String or Date, becomes Invalid.
  const std::pair<T, T> promotions[] = {
      {T::ShortInt, T::LongInt}, {T::LongInt, T::LongInt}, {T::Boolean, T::LongInt},
      {T::Float, T::Double},     {T::Double, T::Double},   {T::Numeric, T::Double},
      {T::String, T::Invalid},   {T::Date, T::Invalid},    {T::Invalid, T::Invalid},
      {T::Deferred, T::Invalid}, {T::Object, T::Invalid},
  };
  for (const auto& [type, promoted] : promotions)
    EXPECT_EQ(PromoteNumeric(type), promoted) << ExprTypeIndex(type);
  EXPECT_EQ(CombinePromoted(T::LongInt, T::LongInt), T::LongInt);
  // Double wins over LongInt on either side, and Invalid wins over both. A String with a LongInt
  // is promoted to Invalid and LongInt and so combines to Invalid.
  EXPECT_EQ(CombinePromoted(T::LongInt, T::Double), T::Double);
  EXPECT_EQ(CombinePromoted(T::Double, T::LongInt), T::Double);
  EXPECT_EQ(CombinePromoted(T::Invalid, T::LongInt), T::Invalid);
  EXPECT_EQ(CombinePromoted(T::Double, T::Invalid), T::Invalid);
  EXPECT_EQ(ExprTypeName(T::Date, XiValueType()), "Date");
  EXPECT_EQ(ExprTypeName(T::Invalid, XiValueType()), "Unknown");
  // Deferred shares the name of Invalid, so the name alone cannot tell the two apart.
  EXPECT_EQ(ExprTypeName(T::Deferred, XiValueType()), "Unknown");
}

TEST(XiExprContext, CloneKeepsTheMode) {
  const XiExprContext context(new XiExprContextImp(2));
  const XiExprContext clone = context->Clone();
  EXPECT_NE(clone.Get(), context.Get());
  EXPECT_EQ(clone->GetMode(), 2);
}

TEST(XiExprContext, CloneReportsIntoTheSameSink) {
  const XiExprContext context(new XiExprContextImp(1));
  // Neither context has been asked for its sink yet. If the clone and the original each made one
  // on first request, code 106 would be stored where the original never sees it, so Clone has to
  // settle on a common sink.
  const XiExprContext clone = context->Clone();
  const XiError sink = clone->GetErrorSink();
  ASSERT_TRUE(sink);
  (void)sink->Report(106, "missing");
  EXPECT_EQ(context->GetErrorSink().Get(), sink.Get());
  EXPECT_EQ(context->GetErrorSink()->GetCode(), 106);
}

TEST(XiExprContext, SinkIsMadeOnceOnFirstRequest) {
  XiExprContextImp context(1);
  const XiError sink = context.GetErrorSink();
  ASSERT_TRUE(sink);
  EXPECT_FALSE(sink.HasError());
  // The second request must give the same object; a new one would lose the errors reported into
  // the first.
  EXPECT_EQ(context.GetErrorSink().Get(), sink.Get());
}

TEST(XiExprParser, OwnsAnErrorObject) {
  class Parser : public XiExprParserImp {
  public:
    XiExpr ResolveIdentifier(XiExprImp& node) override { return XiExpr(); }
  };
  const XiHandle<Parser> parser(new Parser);
  // The parser has its sink from the start, without a test or caller handing one in.
  EXPECT_TRUE(parser->GetErrorSink());
}

TEST(XiExprSink, ReportsOnlyIntoAGivenSink) {
  // An empty sink is a valid argument to both helpers: the report is dropped and the question is
  // answered with no error, so callers need no check of their own.
  ReportToExprSink(XiExprErrorSink(), 1, "nobody");
  EXPECT_FALSE(ExprSinkHasError(XiExprErrorSink()));
  const XiError sink(new XiErrorImp());
  EXPECT_FALSE(ExprSinkHasError(sink));
  ReportToExprSink(sink, 1, "bad");
  EXPECT_TRUE(ExprSinkHasError(sink));
  EXPECT_EQ(sink->GetMessage(), "bad");
}

TEST_F(XiExprFactoryTest, BuildersWithoutMakersAnswerEmpty) {
  const XiExpr operand(new TestNode("a"));
  EXPECT_FALSE(XiExpr::MakeLiteral(XiValue::InitFromLong(1)));
  EXPECT_FALSE(operand.MakeNot());
  EXPECT_FALSE(operand.MakeAdd(operand));
  XiExpr target(operand);
  // The handle already holds a node. Without a literal maker it must end up empty and not keep the
  // old operand, which could pass for the new value.
  target.InitFromValue(XiValue::InitFromLong(1));
  EXPECT_FALSE(target);
}

TEST_F(XiExprFactoryTest, UnaryBuildersPassTheirOperator) {
  XiExprFactory::Makers().unary = &RecordUnary;
  const XiExpr operand(new TestNode("a"));
  const std::pair<XiExpr (XiExpr::*)() const, XiExprOperator> cases[] = {
      {&XiExpr::MakeNegate, XiExprOperator::Minus},
      {&XiExpr::MakeNot, XiExprOperator::Not},
      {&XiExpr::MakeComplement, XiExprOperator::Complement},
  };
  for (const auto& [builder, op] : cases) {
    EXPECT_TRUE((operand.*builder)());
    EXPECT_EQ(lastMade.op, op);
    EXPECT_EQ(lastMade.left.Get(), operand.Get());
  }
  // The builder does not stop at an empty operand but passes it on, so a maker must be ready for
  // one. The result is set only because the recorder returns a node whatever it gets.
  EXPECT_TRUE(XiExpr().MakeNot());
  EXPECT_FALSE(lastMade.left);
}

TEST_F(XiExprFactoryTest, BinaryBuildersPassTheirOperatorAndShareOperands) {
  XiExprFactory::Makers().binary = &RecordBinary;
  using O = XiExprOperator;
  const std::pair<XiExpr (XiExpr::*)(const XiExpr&) const, O> cases[] = {
      {&XiExpr::MakeAdd, O::Add},
      {&XiExpr::MakeSubtract, O::Subtract},
      {&XiExpr::MakeMultiply, O::Times},
      {&XiExpr::MakeDivide, O::Divide},
      {&XiExpr::MakeModulo, O::Modulo},
      {&XiExpr::MakeEqual, O::Equal},
      {&XiExpr::MakeNotEqual, O::NotEqual},
      {&XiExpr::MakeLessOrEqual, O::LessOrEqual},
      {&XiExpr::MakeGreaterOrEqual, O::GreaterOrEqual},
      {&XiExpr::MakeLess, O::Less},
      {&XiExpr::MakeGreater, O::Greater},
      {&XiExpr::MakeAnd, O::And},
      {&XiExpr::MakeOr, O::Or},
      {&XiExpr::MakeShiftLeft, O::ShiftLeft},
      {&XiExpr::MakeShiftRight, O::ShiftRight},
      {&XiExpr::MakeBitAnd, O::BitAnd},
      {&XiExpr::MakeBitXor, O::BitXor},
      {&XiExpr::MakeBitOr, O::BitOr},
  };
  const XiExpr left(new TestNode("l"));
  const XiExpr right(new TestNode("r"));
  for (const auto& [builder, op] : cases) {
    EXPECT_TRUE((left.*builder)(right));
    EXPECT_EQ(ExprOperatorIndex(lastMade.op), ExprOperatorIndex(op));
    // Comparing addresses shows that the maker gets the caller's own operands; a clone would have
    // the same name but fail here.
    EXPECT_EQ(lastMade.left.Get(), left.Get());
    EXPECT_EQ(lastMade.right.Get(), right.Get());
  }
}

// The operator code is what a stored expression record and the SQL and report
// writers read back, so the builders' codes are fixed numbers.
TEST_F(XiExprFactoryTest, BuildersUseTheStoredOperatorNumbers) {
  XiExprFactory::Makers().binary = &RecordBinary;
  XiExprFactory::Makers().unary = &RecordUnary;
  // The expected codes are written as plain numbers. Renumbering the enum would go unnoticed by
  // the previous test, which compares enum values with each other, but fails here.
  const std::pair<XiExpr (XiExpr::*)(const XiExpr&) const, int32_t> binary[] = {
      {&XiExpr::MakeAdd, 14},        {&XiExpr::MakeSubtract, 15},      {&XiExpr::MakeMultiply, 11},
      {&XiExpr::MakeDivide, 12},     {&XiExpr::MakeEqual, 22},         {&XiExpr::MakeNotEqual, 23},
      {&XiExpr::MakeLessOrEqual, 18}, {&XiExpr::MakeGreaterOrEqual, 19}, {&XiExpr::MakeLess, 20},
      {&XiExpr::MakeGreater, 21},    {&XiExpr::MakeAnd, 29},           {&XiExpr::MakeOr, 30},
  };
  const XiExpr left(new TestNode("l"));
  const XiExpr right(new TestNode("r"));
  for (const auto& [builder, code] : binary) {
    ASSERT_TRUE((left.*builder)(right));
    EXPECT_EQ(ExprOperatorIndex(lastMade.op), code);
  }
  const std::pair<XiExpr (XiExpr::*)() const, int32_t> unary[] = {{&XiExpr::MakeNegate, 8},
                                                                  {&XiExpr::MakeNot, 9}};
  for (const auto& [builder, code] : unary) {
    ASSERT_TRUE((left.*builder)());
    EXPECT_EQ(ExprOperatorIndex(lastMade.op), code);
  }
  // Like and Conditional are not in the tables above, so their numbers are checked directly on the
  // enum.
  EXPECT_EQ(ExprOperatorIndex(XiExprOperator::Like), 24);
  EXPECT_EQ(ExprOperatorIndex(XiExprOperator::Conditional), 31);
}

TEST_F(XiExprFactoryTest, InitFromValueHoldsTheValueObject) {
  XiExprFactory::Makers().literal = &MakeFakeLiteral;
  const XiValue value = XiValue::InitFromLong(5);
  XiExpr expression;
  expression.InitFromValue(value);
  ASSERT_TRUE(expression);
  // The literal must hold the very value object that was passed in, not an equal copy. The cast is
  // valid because the fake maker is the only one installed.
  EXPECT_EQ(static_cast<FakeLiteral*>(expression.Get())->Value().Get(), value.Get());
}

TEST_F(XiExprFactoryTest, DateLiteralFromDateText) {
  XiExprFactory::Makers().literal = &MakeFakeLiteral;
  // The pictures decide how text is read: with this one, "24.12.2023" gives day 24, month 12 and
  // year 2023.
  XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
  XiDateTimeImp::SetTimePicture("HH:mm:ss");
  const XiExpr text = XiExpr::MakeLiteral(XiValue::InitFromText("24.12.2023"));
  const XiExpr date = XiExpr::ToDateLiteral(XiExprType::Date, text);
  ASSERT_TRUE(date);
  // A different node is the sign of a conversion, since text that cannot be converted comes back
  // as the same expression.
  ASSERT_NE(date.Get(), text.Get());
  const XiValue& value = static_cast<FakeLiteral*>(date.Get())->Value();
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::Date);
  const XiDateTime read = value.AsDateTime();
  EXPECT_EQ(read->GetYear(), 2023);
  EXPECT_EQ(read->GetMonth(), 12);
  EXPECT_EQ(read->GetDay(), 24);

  const XiExpr time = XiExpr::ToDateLiteral(
      XiExprType::Time, XiExpr::MakeLiteral(XiValue::InitFromText("13:45:10")));
  EXPECT_EQ(static_cast<FakeLiteral*>(time.Get())->Value()->GetTypeCode(), XiTypeCode::Time);
  // This text needs both pictures: the part before the blank fits the date picture and the rest
  // the time picture.
  const XiExpr both = XiExpr::ToDateLiteral(
      XiExprType::DateTime, XiExpr::MakeLiteral(XiValue::InitFromText("24.12.2023 13:45:10")));
  EXPECT_EQ(static_cast<FakeLiteral*>(both.Get())->Value()->GetTypeCode(), XiTypeCode::DateTime);
}

TEST_F(XiExprFactoryTest, DateLiteralKeepsTheExpressionOtherwise) {
  XiExprFactory::Makers().literal = &MakeFakeLiteral;
  XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
  const XiExpr text = XiExpr::MakeLiteral(XiValue::InitFromText("24.12.2023"));
  // The text would fit the picture, but neither Object nor VarString asks for a date or time, so
  // the expression itself comes back.
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Object, text).Get(), text.Get());
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::VarString, text).Get(), text.Get());
  // This literal's value is made from a type alone, without any text to read, so it is handed back
  // as it is even though a date is asked for.
  const XiExpr null =
      XiExpr::MakeLiteral(XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)));
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Date, null).Get(), null.Get());
  EXPECT_FALSE(XiExpr::ToDateLiteral(XiExprType::Date, XiExpr()));
}

TEST_F(XiExprFactoryTest, TextThatIsNoDateStaysTextAndIsReported) {
  XiExprFactory::Makers().literal = &MakeFakeLiteral;
  XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
  // The whole text has to fit the picture: "24.12.2023 and more" begins with a valid date and is
  // still refused, as is text made of blanks only.
  for (const char* text : {"tomorrow", "", "24.12.2023 and more", "   "}) {
    const XiError sink(new XiErrorImp());
    const XiExpr literal = XiExpr::MakeLiteral(XiValue::InitFromText(text));
    EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Date, literal, sink).Get(), literal.Get()) << text;
    EXPECT_EQ(sink->GetCode(), 1) << text;
    // The message has to contain the text that was refused, so a reader of the error can find the
    // literal it came from.
    EXPECT_NE(sink->GetMessage().Find(text), nullptr) << text;
  }
  const XiExpr literal = XiExpr::MakeLiteral(XiValue::InitFromText("tomorrow"));
  // The sink is optional. Without one the failed conversion has the same result, and only the
  // report is missing.
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Date, literal).Get(), literal.Get());
}

TEST_F(XiExprFactoryTest, DateTextIsNotReported) {
  XiExprFactory::Makers().literal = &MakeFakeLiteral;
  XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
  const XiError sink(new XiErrorImp());
  // Blanks around a date are accepted, unlike further words after it, and leave no error in the
  // sink.
  const XiExpr literal = XiExpr::MakeLiteral(XiValue::InitFromText(" 24.12.2023 "));
  EXPECT_NE(XiExpr::ToDateLiteral(XiExprType::Date, literal, sink).Get(), literal.Get());
  EXPECT_FALSE(sink.HasError());
}

} // namespace
