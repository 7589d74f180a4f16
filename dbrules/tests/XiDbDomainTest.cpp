// Value domains read from schema definitions with their validations, initial
// values, widths, flags and colour rules, and the database context lookups.
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "dbrules/tests/RulesTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprIdentifier.h"

#include <gtest/gtest.h>

namespace XiDbDomainTest {

using namespace rulestest;

// Builds property trees by hand, has the domain reader turn them into domains, and compares
// getters, formatted text and collected error entries with the expected ones. The fixture keeps
// one definition builder and one error group, so entries add up over the reads of a test. Two
// parameterised suites run one body over a table of shapes. The last fixture adds two databases in
// a context, with a plain variable context below it, to check how domain and database names are
// resolved from the inside out.
class XiDbDomainTest : public ::testing::Test {
protected:
  XiDbDomain Read(std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(2039, std::move(children)), XiError(sink.Get()));
    return XiDbDomainImp::ReadFrom(*reader);
  }

  // Declared first, so it is set up before the builder and the error group and outlives both.
  RulesEnvironment environment;
  Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
};

TEST_F(XiDbDomainTest, ADefinitionGivesTypeSizesWidthsAndFlags) {
  // The widths 14 and 12 differ, and so do the booleans 2015 and 2016, so a mix-up within either
  // pair would show.
  const XiDbDomain domain =
      Read({defs.Name(2011, "Amount"), defs.Keyword(2012, 2004), defs.Short(2014, 2), defs.Bool(2015, true),
            defs.Bool(2016, false), defs.Short(2081, 14), defs.Bool(2106, true), defs.Bool(2118, true),
            defs.Short(2198, 12)});
  EXPECT_EQ(sink->EntryCount(), 0);
  EXPECT_EQ(domain->GetName(), "Amount");
  EXPECT_EQ(domain->GetTypeCode(), XiTypeCode::Double);
  EXPECT_EQ(domain->GetScale(), 2);
  EXPECT_TRUE(domain->GetGeneralFormat());
  EXPECT_FALSE(domain->GetStartsNull());
  EXPECT_EQ(domain->GetWidth(), 14);
  EXPECT_TRUE(domain->GetFlagA());
  EXPECT_TRUE(domain->GetFlagB());
  EXPECT_EQ(domain->GetDisplayWidth(), 12);
  EXPECT_FALSE(domain->GetValidation());
  // Starts with old content so that the empty result proves FormatValue clears its output when
  // there is no validation, instead of leaving it alone.
  XiString text("stale");
  domain->FormatValue(text, *XiValue::InitFromDouble(1.5));
  EXPECT_EQ(text, ""); // without a validation
}

struct LengthCase {
  int32_t keyword; //!< 0: none
  int16_t length;  //!< 0: none
  const char* entry;
};

class XiDbDomainLengthTest : public XiDbDomainTest, public ::testing::WithParamInterface<LengthCase> {};

// Type 2009 passes without a length and gives 687 with one. Type 2000 needs a length, and so does
// a definition that names no type: both give 682 when it is missing.
const LengthCase kLengthCases[] = {
    {2009, 0, nullptr}, {2009, 20, "101: 687"}, {0, 0, "101: 682"}, {2000, 8, nullptr}, {2000, 0, "101: 682"},
};

TEST_P(XiDbDomainLengthTest, TextDomainsReportALengthTheirTypeDoesNotTake) {
  const LengthCase& shape = GetParam();
  std::vector<XiResNode> children{defs.Name(2011, "Text")};
  // A zero in the case leaves the property out altogether; it is not written as a property with
  // value 0.
  if (shape.keyword != 0)
    children.push_back(defs.Keyword(2012, shape.keyword));
  if (shape.length != 0)
    children.push_back(defs.Short(2013, shape.length));
  const XiDbDomain domain = Read(children);
  // Stops here on a null handle, because the next check dereferences it.
  ASSERT_TRUE(domain);
  // For {2009, 20} the entry 687 is reported and the length still reads back as 20.
  EXPECT_EQ(domain->GetLength(), shape.length); // the domain is still made
  EXPECT_EQ(Entries(sink), shape.entry ? Lines{shape.entry} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Shapes, XiDbDomainLengthTest, ::testing::ValuesIn(kLengthCases));

TEST_F(XiDbDomainTest, AnUnknownTypeOrPropertyIsReportedAndReadingGoesOn) {
  // Two separate problems in one definition: 2999 as the type keyword and 2999 as a property id.
  // Two entries in this order show that the first did not end the reading.
  const XiDbDomain domain = Read({defs.Keyword(2012, 2999), defs.Short(2013, 4), defs.Bool(2999, true)});
  EXPECT_EQ(domain->GetTypeCode(), XiTypeCode::String);
  ASSERT_EQ(sink->EntryCount(), 2);
  // Compares only the eight characters of "101: 602"; the text that may follow is left open.
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 602");
  EXPECT_EQ(Entries(sink)[1].substr(0, 8), "101: 618");
}

TEST_F(XiDbDomainTest, APictureValidationSetsFlagAUnlessALaterPropertyClearsIt) {
  // No 2106 is given here, so the true flag below can only come from the picture.
  const XiDbDomain money = Read({defs.Keyword(2012, 2004), LiteralElement(defs, 2068, XiValue::InitFromText("ZZ9.99"))});
  ASSERT_TRUE(money->GetValidation());
  EXPECT_TRUE(money->GetValidation()->IsPicture());
  EXPECT_TRUE(money->GetFlagA());
  XiString text;
  money->FormatValue(text, *XiValue::InitFromDouble(12.345));
  // The picture has six positions and so has the text: the first Z meets no digit and becomes a
  // space, and 12.345 is shown with two decimals as 12.35.
  EXPECT_EQ(text, " 12.35"); // bound on every call
  // The order of the children matters: 2106 comes after the picture 2068, and the later property
  // decides the flag.
  const XiDbDomain cleared = Read({defs.Keyword(2012, 2004), LiteralElement(defs, 2068, XiValue::InitFromText("9")),
                                   defs.Bool(2106, false)});
  EXPECT_FALSE(cleared->GetFlagA());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiDbDomainTest, AValidationBoundInAGivenContextSeesItsNames) {
  // This is set through a static call and outlives the fixture, so the last statement of the test
  // takes it out again.
  XiResExprParserImp::InstallAsNameResolver();
  const XiResVariableContext context(new XiResVariableContextImp());
  EXPECT_TRUE(context->AddVariable(
      XiResScriptVariable(new XiResScriptVariableImp(XiString("Mask"), XiValue::InitFromText("99/99")))));
  const XiDbDomain domain(new XiDbDomainImp(XiString("Code"), 4));
  const XiHandle<XiDbValidateDefTemplateImp> mask(new XiDbValidateDefTemplateImp());
  // The template is a name and not a literal, so its text "99/99" can only be found through the
  // context handed to FormatValue.
  mask->SetExpression(XiExprIdentifierImp::Make(XiString("Mask")));
  domain->SetValidation(XiDbValidateDef(mask.Get()));
  XiValue value = XiValue::InitOfType(XiValueType(domain.Get()));
  value->CopyFrom(*XiValue::InitFromText("1234"));
  XiString text;
  domain->FormatValue(text, *value, *context);
  // The value stays "1234"; the slash comes from the template, which puts it after the second
  // digit.
  EXPECT_EQ(text, "12/34");
  SetNameResolverMaker(nullptr);
}

TEST_F(XiDbDomainTest, ADateOfADomainWhosePictureAsksForItsTextIsFormattedOnce) {
  // A date's own text goes through its type, whose picture asks for the date's own text.
  const XiDbDomain day = Read({defs.Keyword(2012, 2006), LiteralElement(defs, 2068, XiValue::InitFromText("99"))});
  ASSERT_TRUE(day->GetValidation());
  // The value has the domain itself as its type. That closes the circle: the domain formats the
  // value, and the value's own text leads back to the domain.
  XiValue value = XiValue::InitOfType(XiValueType(day.Get()));
  value.CopyFrom(DateValue(2026, 3, 9));
  XiString text;
  day->FormatValue(text, *value);
  // Two picture positions give two characters. The check is on the length and not on which digits
  // of the date they are.
  EXPECT_EQ(text.GetLength(), 2);
  // Enters the same circle from the other side, starting at the value instead of the domain.
  EXPECT_FALSE(value->ToString().IsEmpty());
  // Bound in a context of the caller's, the guard holds the same.
  const XiResVariableContext context(new XiResVariableContextImp());
  XiString inContext;
  day->FormatValue(inContext, *value, *context);
  EXPECT_EQ(inContext, text);
}

TEST_F(XiDbDomainTest, TheInitialValueIsOfACopyOfTheDomainSoNeitherHoldsTheOther) {
  const XiDbDomain domain = Read({defs.Name(2011, "Count"), defs.Keyword(2012, 2002),
                                  LiteralElement(defs, 2170, XiValue::InitFromText("42"))});
  const XiValue initial = domain->GetInitialValue();
  ASSERT_TRUE(initial);
  EXPECT_EQ(initial.AsLong(), 42);
  EXPECT_EQ(initial->GetTypeCode(), XiTypeCode::LongInt);
  // If the value had this very domain as its type, the domain would hold the value and the value
  // the domain, and neither count would ever reach zero. The copy still carries the name.
  EXPECT_NE(initial->GetType().Get(), domain.Get());
  EXPECT_EQ(initial->GetType()->GetName(), "Count");
  // Only the local handle counts, although the domain holds an initial value and a second handle
  // to that value is alive here.
  EXPECT_EQ(domain->ReferenceCount(), 1); // the last handle frees both
  // Set in code, the initial value takes the same care.
  const XiDbDomain made(new XiDbDomainImp("Made", XiTypeCode::LongInt, 0));
  made->SetInitialValue(XiValue::InitFromText("7"));
  EXPECT_EQ(made->GetInitialValue().AsLong(), 7);
  EXPECT_EQ(made->ReferenceCount(), 1);
  // A null value takes the initial value away.
  made->SetInitialValue(XiValue());
  EXPECT_FALSE(made->GetInitialValue());
}

TEST_F(XiDbDomainTest, ColourRulesAreReadInOrderAndCopiedWithTheirExpressionsShared) {
  // The first rule has a condition and one colour. The second has an id, 2017, that its reader
  // does not know: this gives the single entry 618, yet the rule is kept and the count is 2.
  const XiDbDomain domain =
      Read({defs.Short(2013, 5),
            defs.Composite(2233, {LiteralElement(defs, 2234, XiValue::InitFromBool(1)),
                                  LiteralElement(defs, 2235, XiValue::InitFromLong(255))}),
            defs.Composite(2233, {LiteralElement(defs, 2236, XiValue::InitFromLong(7)), defs.Bool(2017, true)})});
  ASSERT_EQ(domain->GetColorRuleCount(), 2);
  ASSERT_EQ(Entries(sink).size(), 1u);
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 618");
  const XiDbDomain copy(new XiDbDomainImp(*domain));
  auto rules = domain->GetColorRules();
  auto copied = copy->GetColorRules();
  // First places each iterator on its first slot and has to succeed before CurrentSlot is
  // dereferenced.
  ASSERT_TRUE(rules.First());
  ASSERT_TRUE(copied.First());
  const XiDbDomainColor first = *rules.CurrentSlot();
  const XiDbDomainColor firstCopy = *copied.CurrentSlot();
  // The copy has rule objects of its own, but both rules point to the same condition expression.
  // Changing that expression in place would therefore show in both domains.
  EXPECT_NE(first.Get(), firstCopy.Get());
  EXPECT_EQ(first->GetCondition().Get(), firstCopy->GetCondition().Get());
  // The first rule in the definition sets only 2235, so having a first colour and no second also
  // shows that the order was kept.
  EXPECT_TRUE(first->GetFirstColor());
  EXPECT_FALSE(first->GetSecondColor());
  EXPECT_EQ(copy->GetLength(), 5);
}

struct NumberCase {
  int32_t keyword;
  int16_t length;
  char fill;
  const char* padding; //!< null: not converted
};

class XiDbDomainNumberTest : public XiDbDomainTest, public ::testing::WithParamInterface<NumberCase> {};

// Length 6 gives six fill characters. Ten are used when the length is 0 and also when it is 40, so
// 40 is cut down. A space works as fill like any other character, while '\0' means no conversion
// takes place.
const NumberCase kNumberCases[] = {
    {2000, 6, '0', "000000"}, {2009, 0, '0', "0000000000"}, {2000, 40, '0', "0000000000"},
    {2000, 3, ' ', "   "},    {2000, 6, '\0', nullptr},
};

TEST_P(XiDbDomainNumberTest, ATextDomainTurnedIntoNumbersKeepsItsTemplate) {
  const NumberCase& shape = GetParam();
  // Unlike in the length suite, a length of 0 is written as a property here, and the entries in
  // the sink are not looked at.
  const XiDbDomain domain = Read({defs.Keyword(2012, shape.keyword), defs.Short(2013, shape.length)});
  XiString padding;
  // Asked before the conversion too, so the answer afterwards is known to come from
  // ConvertToNumber.
  EXPECT_FALSE(domain->GetNumberPadding(padding));
  domain->ConvertToNumber(shape.fill);
  EXPECT_EQ(domain->GetNumberPadding(padding), shape.padding != nullptr);
  if (shape.padding) {
    EXPECT_EQ(padding, shape.padding);
    EXPECT_EQ(domain->GetTypeCode(), XiTypeCode::LongInt);
    EXPECT_EQ(domain->GetName(), ""); // SetTypeCode keeps the name
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, XiDbDomainNumberTest, ::testing::ValuesIn(kNumberCases));

class XiDbContextLookupTest : public XiDbDomainTest {
protected:
  // Both databases get a domain called "Code", told apart only by width, and Stock alone gets
  // "OnlyStock". The plain context hangs below the database context, so lookups that start at
  // inner have to climb.
  XiDbContextLookupTest() {
    for (const char* name : {"Orders", "Stock"}) {
      XiDbDatabase database(new XiDbDatabaseImp());
      database->SetName(name);
      EXPECT_TRUE(database->AddDomain(Named(name)));
      context->AddDatabase(*database);
      databases.push_back(database);
    }
    EXPECT_TRUE(databases[1]->AddDomain(XiDbDomain(new XiDbDomainImp("OnlyStock", 4))));
    inner->SetParent(XiResVariableContext(context.Get()));
  }
  // The argument is the name of the database, not of the domain. Its first letter picks the width:
  // "Orders" gives 1, "Stock" gives 2.
  static XiDbDomain Named(const char* database) {
    const XiDbDomain domain(new XiDbDomainImp("Code", 8));
    domain->SetWidth(database[0] == 'O' ? 1 : 2);
    return domain;
  }

  XiDbContext context{new XiDbContextImp()};
  XiResVariableContext inner{new XiResVariableContextImp()};
  // Kept in the order they were added: index 0 is Orders, index 1 is Stock.
  std::vector<XiDbDatabase> databases;
};

TEST_F(XiDbContextLookupTest, LookupsGoThroughTheNearestDatabaseContext) {
  EXPECT_EQ(FindDatabaseContext(inner.Get()), context.Get());
  // Lower case on purpose: the name matches "Stock" regardless of case.
  EXPECT_EQ(FindDatabaseInContext(inner.Get(), "stock").Get(), databases[1].Get());
  // No name is passed, and the first database added is the answer.
  EXPECT_EQ(GetFromDatabaseContext(inner.Get()).Get(), databases[0].Get());
  EXPECT_EQ(FindDomainInContext(inner.Get(), "Stock.Code", nullptr)->GetWidth(), 2);
  // An unqualified name is looked up in the database passed along, here Stock, so the width is 2
  // and not 1.
  EXPECT_EQ(FindDomainInContext(inner.Get(), "Code", databases[1].Get())->GetWidth(), 2);
  EXPECT_EQ(FindDomainInContext(inner.Get(), "Code", nullptr)->GetWidth(), 1); // the first database
  // Without a qualifier or a given database only the first database is searched. Stock does have
  // this domain, but the lookup does not go on to it.
  EXPECT_FALSE(FindDomainInContext(inner.Get(), "OnlyStock", nullptr));
  EXPECT_FALSE(FindDomainInContext(inner.Get(), "Nowhere.Code", nullptr));
  EXPECT_FALSE(GetCurrentDatabaseInContext(inner.Get()));
  EXPECT_FALSE(FindNamedInDatabaseContext(inner.Get(), "View"));
  // With no database context above it, each lookup answers null instead of failing.
  const XiResVariableContext alone(new XiResVariableContextImp());
  EXPECT_FALSE(FindDatabaseContext(alone.Get()));
  EXPECT_FALSE(FindDomainInContext(alone.Get(), "Code", nullptr));
  EXPECT_FALSE(FindDatabaseInContext(alone.Get(), "Orders"));
}

} // namespace XiDbDomainTest
