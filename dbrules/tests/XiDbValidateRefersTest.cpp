// Whether the expression of an entry template or a numeric picture refers to
// a field: the variables of the field's columns do, wherever they stand in the
// tree; a variable of the same name but another type, a column of another
// field and a literal do not.
#include "database/model/XiDbRow.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "dbrules/tests/RulesTestSupport.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprVariable.h"

#include <gtest/gtest.h>

namespace XiDbValidateRefersTest {

using namespace rulestest;

//! The parts an expression of a case is built from.
struct Parts {
  XiExpr qty;       // the column of the field Qty
  XiExpr name;      // the column of another field
  XiExpr namesake;  // a script variable called "QTY" of another type
  XiExpr literal;   // a number
};

struct ReferenceCase {
  const char* label;
  XiExpr (*build)(const Parts& parts);
  bool refers;
};

const ReferenceCase kCases[] = {
    {"the column itself", [](const Parts& p) { return p.qty; }, true},
    {"a literal", [](const Parts& p) { return p.literal; }, false},
    {"another field's column", [](const Parts& p) { return p.name; }, false},
    {"a namesake of another type", [](const Parts& p) { return p.namesake; }, false},
    {"the right operand of a sum",
     [](const Parts& p) { return XiExprBinaryImp::Make(XiExprOperator::Add, p.literal, p.qty); }, true},
    {"a sum without it",
     [](const Parts& p) { return XiExprBinaryImp::Make(XiExprOperator::Add, p.literal, p.namesake); },
     false},
    {"under a negation",
     [](const Parts& p) { return XiExprUnaryImp::Make(XiExprOperator::Minus, p.qty); }, true},
    {"the else branch of a condition",
     [](const Parts& p) {
       return XiExprTernaryImp::Make(XiExprOperator::Conditional, p.name, p.literal, p.qty);
     },
     true},
};

class XiDbValidateRefersFixture : public ::testing::Test {
protected:
  XiDbValidateRefersFixture() {
    EXPECT_TRUE(row->AddColumnForField(*qtyField, false, true));
    EXPECT_TRUE(row->AddColumnForField(*nameField, false, true));
    parts.qty = row->GetColumn(0).MakeVariableExpression();
    parts.name = row->GetColumn(1).MakeVariableExpression();
    const XiVariable namesake(new XiVariableImp("QTY", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
    parts.namesake = XiExprVariableImp::Make(namesake, XiExprVariableImp::kNamed);
    parts.literal = XiExprValueImp::Make(XiValue::InitFromLong(3));
  }

  RulesEnvironment environment;
  const XiDbField qtyField = dbtest::Field("Qty");
  const XiDbField nameField = dbtest::Field("Name", XiTypeCode::VarString);
  const XiDbRow row{new XiDbRowImp()};
  const XiResVariableContext scope{new XiResVariableContextImp()};
  Parts parts;
};

class XiDbValidateRefersTest : public XiDbValidateRefersFixture,
                               public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(XiDbValidateRefersTest, TemplatesAndPicturesAnswerAlike) {
  const ReferenceCase& c = GetParam();
  const XiHandle<XiDbValidateDefTemplateImp> entry(new XiDbValidateDefTemplateImp());
  const XiHandle<XiDbValidateDefPictureImp> picture(new XiDbValidateDefPictureImp());
  entry->SetExpression(c.build(parts));
  picture->SetExpression(c.build(parts));
  EXPECT_EQ(entry->RefersToField(*scope, *qtyField), c.refers) << c.label;
  EXPECT_EQ(picture->RefersToField(*scope, *qtyField), c.refers) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Expressions, XiDbValidateRefersTest, ::testing::ValuesIn(kCases));

TEST_F(XiDbValidateRefersFixture, NoExpressionRefersToNothing) {
  const XiHandle<XiDbValidateDefTemplateImp> entry(new XiDbValidateDefTemplateImp());
  entry->SetText("999");
  EXPECT_FALSE(entry->RefersToField(*scope, *qtyField));
}

TEST_F(XiDbValidateRefersFixture, TheBoundExpressionIsTheOneTested) {
  const XiHandle<XiDbValidateDefTemplateImp> entry(new XiDbValidateDefTemplateImp());
  entry->SetExpression(XiExprBinaryImp::Make(XiExprOperator::Add, parts.literal, parts.qty));
  entry->Bind(*scope);
  EXPECT_TRUE(entry->RefersToField(*scope, *qtyField));
  EXPECT_FALSE(entry->RefersToField(*scope, *nameField));
}

} // namespace XiDbValidateRefersTest
