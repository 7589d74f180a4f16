// DomainAdjust on the domains of the shop's database: what is not given is
// reset or dropped, the validation parts are made for the domain's type only
// and grouped when there are several, a picture alone marks the domain, and
// an unknown domain is reported.
#include "client/browser/actions/system/XiBrActionDate.h"

#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateDefCharConvert.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefRange.h"
#include "dbrules/XiDbValidateDefString.h"
#include "dbrules/XiDbValidateDefTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace xibractiondomainadjusttest {

namespace {

using Adjust = XiBrActionDomainAdjustImp;

//! A constant array of the texts, in order.
XiExpr Texts(const std::vector<const char*>& texts) {
  // The element type and length are set before the value is created, because the array gets its
  // size from its type. An empty list gives an array of length 0, which one test needs.
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  type->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  type->SetLength(static_cast<int32_t>(texts.size()));
  const XiValue array = XiValue::InitOfType(type);
  EXPECT_EQ(array->GetCount(), static_cast<int32_t>(texts.size()));
  // Each copy goes through the element handle into the array itself, which is why array can be
  // const.
  for (size_t index = 0; index < texts.size(); ++index)
    (void)array->GetArrayElement(static_cast<int32_t>(index)).CopyFrom(XiValue::InitFromText(texts[index]));
  return Literal(array);
}

// Runs the action against two domains, one of text and one of LongInt, and keeps handles to both
// so the tests can inspect what it changed.
class XiBrActionDomainAdjustTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Gives message 646 a known pattern, so the report for an unknown name can be compared as
    // exact text.
    dbactiontest::InstallTexts({{646, "646 %s"}});
    text_ = XiDbDomain(new XiDbDomainImp(XiString("Code"), 8));
    number_ = XiDbDomain(new XiDbDomainImp(XiString("Amount"), XiTypeCode::LongInt, 0));
    // The database gets the same domain objects the fixture holds; a change made through the name
    // "Shop.Code" is therefore seen in text_.
    ASSERT_TRUE(database_->AddDomain(text_));
    ASSERT_TRUE(database_->AddDomain(number_));
  }
  //! The action over the domain of the name with the direct children and those of 2065 and 2066.
  //! (The shop is not the context's first database: its domains are named with it.)
  void Adjusted(const char* name, std::vector<XiResNode> children, std::vector<XiResNode> characters = {},
                std::vector<XiResNode> range = {}) {
    // children is taken by value, so putting the name in front leaves the caller's list alone.
    children.insert(children.begin(), ExprNode(2011, Text(name)));
    // An empty list writes no element at all, rather than an empty one, so a test can leave out
    // the characters or the range entirely.
    if (!characters.empty())
      children.push_back(defs_.Composite(Adjust::kCharactersId, characters));
    if (!range.empty())
      children.push_back(defs_.Composite(Adjust::kRangeId, range));
    (void)Run(MakeBound(defs_.Composite(Adjust::kId, children)));
  }
  // Tests for a validation before asking its kind, so a domain without one gives false instead of
  // a null dereference.
  static bool Is(const XiDbDomain& domain, XiClassId id) {
    return domain->GetValidation() && domain->GetValidation()->IsKindOf(id);
  }

  XiDbDomain text_;
  XiDbDomain number_;
};

// The first call fills every property the second is expected to clear; without it, the checks for
// defaults would pass on an untouched domain.
TEST_F(XiBrActionDomainAdjustTest, TheNameAloneResetsTheDomain) {
  Adjusted("Shop.Code", {ExprNode(2198, Long(12)), ExprNode(2015, Long(1)), ExprNode(2081, Long(90)),
                    ExprNode(2170, Text("AB")), ExprNode(2068, Text("XX"))});
  EXPECT_EQ(text_->GetDisplayWidth(), 12);
  EXPECT_TRUE(text_->GetGeneralFormat());
  EXPECT_EQ(text_->GetWidth(), 90);
  ASSERT_TRUE(text_->GetInitialValue());
  EXPECT_STREQ(text_->GetInitialValue().AsString().GetText(), "AB");
  EXPECT_TRUE(text_->GetFlagA()) << "a picture by itself marks the domain";

  Adjusted("Shop.Code", {});
  // The default width is taken from a new domain built the same way, so the test does not depend
  // on its number.
  EXPECT_EQ(text_->GetDisplayWidth(), XiDbDomain(new XiDbDomainImp(XiString("Fresh"), 8))->GetDisplayWidth());
  EXPECT_FALSE(text_->GetGeneralFormat());
  EXPECT_EQ(text_->GetWidth(), 0);
  EXPECT_FALSE(text_->GetInitialValue());
  EXPECT_FALSE(text_->GetValidation());
  EXPECT_FALSE(text_->GetFlagA());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionDomainAdjustTest, APictureInAGroupOrWithTheFlagGivenLeavesTheFlag) {
  // A picture and a range make two parts, so a group is expected. The upper bound is given as the
  // text "50" and must come out as the number 50, like the domain's type.
  Adjusted("Shop.Amount", {ExprNode(2068, Text("999"))}, {}, {ExprNode(2024, Long(1)), ExprNode(2025, Text("50"))});
  ASSERT_TRUE(Is(number_, XiDbValidateDefGroupImp::StaticClassId()));
  // The cast relies on the kind asserted just above; the count is then asserted before any member
  // is taken.
  const auto& group = static_cast<const XiDbValidateDefGroupImp&>(*number_->GetValidation());
  ASSERT_EQ(group.Count(), 2);
  EXPECT_TRUE(group.At(0)->IsKindOf(XiDbValidateDefPictureImp::StaticClassId())) << "the group puts masks first";
  ASSERT_TRUE(group.At(1)->IsKindOf(XiDbValidateDefRangeImp::StaticClassId()));
  const auto& range = static_cast<const XiDbValidateDefRangeImp&>(*group.At(1));
  EXPECT_EQ(range.GetUpper().AsLong(), 50) << "a bound of the domain's type";
  EXPECT_EQ(range.GetLower().AsLong(), 1);
  EXPECT_FALSE(number_->GetFlagA());

  // The range is gone, so the picture stands alone and would mark the domain, but the explicit 0
  // in 2106 takes precedence.
  Adjusted("Shop.Amount", {ExprNode(2068, Text("999")), ExprNode(2106, Long(0))});
  EXPECT_TRUE(Is(number_, XiDbValidateDefPictureImp::StaticClassId()));
  EXPECT_FALSE(number_->GetFlagA()) << "the flag given stays as given";
}

TEST_F(XiBrActionDomainAdjustTest, CharacterPartsAreForTextDomainsOnly) {
  // A conversion value outside the known ones is ignored without an error, and no part is made for
  // it.
  Adjusted("Shop.Code", {ExprNode(2190, Long(3))});
  EXPECT_FALSE(text_->GetValidation()) << "3 is no conversion";
  // 2017 admits letters and 2000 adds single characters, so 'a' and '-' pass while '1' and the
  // space do not. 2190 with 1 adds the conversion to upper case as a second part.
  Adjusted("Shop.Code", {ExprNode(2190, Long(1))}, {ExprNode(2017, Long(1)), ExprNode(2000, Text("-"))});
  ASSERT_TRUE(Is(text_, XiDbValidateDefGroupImp::StaticClassId()));
  const auto& group = static_cast<const XiDbValidateDefGroupImp&>(*text_->GetValidation());
  ASSERT_EQ(group.Count(), 2);
  ASSERT_TRUE(group.At(0)->IsKindOf(XiDbValidateDefCharImp::StaticClassId()));
  const auto& characters = static_cast<const XiDbValidateDefCharImp&>(*group.At(0));
  EXPECT_TRUE(characters.IsAllowed('a'));
  EXPECT_FALSE(characters.IsAllowed('1'));
  EXPECT_FALSE(characters.IsAllowed(' '));
  EXPECT_TRUE(characters.IsAllowed('-'));
  ASSERT_TRUE(group.At(1)->IsKindOf(XiDbValidateDefCharConvertImp::StaticClassId()));
  EXPECT_TRUE(static_cast<const XiDbValidateDefCharConvertImp&>(*group.At(1)).IsUpper());

  // 2021 wins over the 0 given in 2017: the digit '7' is allowed. With no conversion this time,
  // the single part is stored directly, not in a group.
  Adjusted("Shop.Code", {}, {ExprNode(2017, Long(0)), ExprNode(2021, Long(1))});
  ASSERT_TRUE(Is(text_, XiDbValidateDefCharImp::StaticClassId()));
  EXPECT_TRUE(static_cast<const XiDbValidateDefCharImp&>(*text_->GetValidation()).IsAllowed('7'))
      << "2021 sets all four classes";

  // Both children would make parts for a text domain; for the number they leave no validation, and
  // the check at the end shows no error either.
  Adjusted("Shop.Amount", {ExprNode(2190, Long(1))}, {ExprNode(2017, Long(1))});
  EXPECT_FALSE(number_->GetValidation()) << "skipped silently for a number";
  Adjusted("Shop.Code", {}, {}, {ExprNode(2024, Long(1))});
  EXPECT_FALSE(text_->GetValidation()) << "no range for a text";
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionDomainAdjustTest, TheInitialValueAndTheTemplateAreOfTheDomain) {
  // The initial value is given as text and must be stored as LongInt 42, converted to the domain's
  // type.
  Adjusted("Shop.Amount", {ExprNode(2170, Text("42")), ExprNode(2067, Text("##"))});
  ASSERT_TRUE(number_->GetInitialValue());
  EXPECT_EQ(number_->GetInitialValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(number_->GetInitialValue().AsLong(), 42);
  ASSERT_TRUE(Is(number_, XiDbValidateDefTemplateImp::StaticClassId()));
  EXPECT_STREQ(static_cast<const XiDbValidateDefTemplateImp&>(*number_->GetValidation()).GetText().GetText(), "##");
}

TEST_F(XiBrActionDomainAdjustTest, AnArrayOfTextsBecomesAStringValidationOfATextDomain) {
  Adjusted("Shop.Code", {ExprNode(2112, Texts({"Red", "Green", "Blue"}))});
  ASSERT_TRUE(Is(text_, XiDbValidateDefStringImp::StaticClassId()));
  auto& strings = static_cast<XiDbValidateDefStringImp&>(*text_->GetValidation());
  XiString described;
  strings.Describe(described);
  EXPECT_STREQ(described.GetText(), "String Red Green Blue") << "each element, in index order";
  // The array holds "Green", yet "green" is accepted, so a difference in case does not reject a
  // value.
  XiValue green = XiValue::InitFromText("green");
  EXPECT_TRUE(strings.ValidateValue(green));
  // The empty text is accepted although the array does not list it.
  XiValue empty = XiValue::InitFromText("");
  EXPECT_TRUE(strings.ValidateValue(empty));

  // A second part beside the picture has two effects: both go into a group, picture first, and the
  // domain is not marked.
  Adjusted("Shop.Code", {ExprNode(2068, Text("AAAA")), ExprNode(2112, Texts({"Red"}))});
  ASSERT_TRUE(Is(text_, XiDbValidateDefGroupImp::StaticClassId()));
  const auto& group = static_cast<const XiDbValidateDefGroupImp&>(*text_->GetValidation());
  ASSERT_EQ(group.Count(), 2);
  EXPECT_TRUE(group.At(0)->IsKindOf(XiDbValidateDefPictureImp::StaticClassId()));
  EXPECT_TRUE(group.At(1)->IsKindOf(XiDbValidateDefStringImp::StaticClassId()));
  EXPECT_FALSE(text_->GetFlagA()) << "the picture is not alone";

  // The domain still has the group from the call before, so finding no validation shows both that
  // the old one was dropped and that nothing replaced it.
  Adjusted("Shop.Code", {ExprNode(2112, Texts({}))});
  EXPECT_FALSE(text_->GetValidation()) << "an empty array adds nothing";
  Adjusted("Shop.Code", {ExprNode(2112, Text("Red"))});
  EXPECT_FALSE(text_->GetValidation()) << "a single text is no array";
  // The elements would read as numbers, but the domain's type decides, so no validation is made.
  Adjusted("Shop.Amount", {ExprNode(2112, Texts({"1", "2"}))});
  EXPECT_FALSE(number_->GetValidation()) << "skipped silently for a number";
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionDomainAdjustTest, AnUnknownDomainIsReportedAndAStrayChildOnReading) {
  Adjusted("Nowhere", {ExprNode(2198, Long(3))});
  ASSERT_EQ(ActionErrors().size(), 1U);
  // The text is the pattern installed in SetUp with the domain's name put in for %s.
  EXPECT_EQ(ActionErrors()[0], (actiontest::Report{106, "646 Nowhere"}));
  // The errors add up over the calls, so a count still at 1 means this call reported nothing.
  Adjusted("", {ExprNode(2198, Long(3))});
  EXPECT_EQ(ActionErrors().size(), 1U) << "an empty name changes nothing, silently";
  // 2024 belongs in the range element; placed among the characters it is an unknown child,
  // reported while the action is read and not when it runs.
  Adjusted("Shop.Code", {}, {ExprNode(2024, Long(1))});
  EXPECT_EQ(ReadErrors().size(), 1U) << "a range bound inside the characters element";
}

} // namespace

} // namespace xibractiondomainadjusttest
