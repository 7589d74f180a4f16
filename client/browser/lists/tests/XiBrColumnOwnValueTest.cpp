// An expression column without a type name of its own gets, when it opens,
// a value of a new domain of its expression's type (a text expression a
// text of variable length); every row's result is held in it and shown from
// it. Expressions of arrays and objects get none.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/model/XiDbDomain.h"

namespace XiBrColumnOwnValueTest {

namespace {

struct OwnValueCase {
  const char* name;
  const char* value;   //!< the column's value expression
  XiTypeCode code;     //!< the type code of the column's own value
  const char* second;  //!< the text of the second row's cell
};

class XiBrColumnOwnValueTest : public listtest::ListTest, public ::testing::WithParamInterface<OwnValueCase> {
protected:
  void OpenWith(const std::string& value) {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Id( 22 ) Value( " + value + " ) }");
    ASSERT_EQ(Reported(), "");
  }
  XiBrColumnImp& Expression() const {
    const XiControl child = List().FindChildById(22);
    EXPECT_TRUE(child && child->IsKindOf(XiBrColumnImp::StaticClassId())) << "no column 22";
    return static_cast<XiBrColumnImp&>(*child);
  }
};

const OwnValueCase kOwnValueCases[] = {
    {"ATextBecomesATextOfVariableLength", "\"x\"", XiTypeCode::VarString, "x"},
    {"ARowsNumberKeepsItsType", "Customers.Id * 2", XiTypeCode::LongInt, "4"},
    {"AComparisonIsABoolean", "Customers.Id > 1", XiTypeCode::Boolean, "TRUE"},
};

TEST_P(XiBrColumnOwnValueTest, AnOpenedExpressionColumnHoldsItsValueInADomainOfTheExpressionsType) {
  const OwnValueCase& c = GetParam();
  OpenWith(c.value);
  XiBrColumnImp& column = Expression();
  ASSERT_TRUE(column.IsOpened());
  ASSERT_FALSE(column.IsBoundToField());
  const XiValue& own = column.GetOwnValue();
  ASSERT_TRUE(own) << "no own value";
  ASSERT_TRUE(own->GetType() && own->GetType()->IsKindOf(XiDbDomainImp::StaticClassId())) << "not a domain";
  EXPECT_EQ(own->GetTypeCode(), c.code);
  EXPECT_EQ(Shown()[1], std::string("Blaise|") + c.second);
}

INSTANTIATE_TEST_SUITE_P(Values, XiBrColumnOwnValueTest, ::testing::ValuesIn(kOwnValueCases),
                         [](const ::testing::TestParamInfo<OwnValueCase>& info) { return info.param.name; });

} // namespace

} // namespace XiBrColumnOwnValueTest
