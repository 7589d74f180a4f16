// Text controls, the definition registry with its groups, the base validator
// and the display format table.
#include "database/model/XiDbTextControl.h"
#include "database/model/XiDbValidate.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace XiDbValidateTest {

using namespace dbtest;

//! A definition kind that says whether it is a mask and what it is called.
class Stub : public XiDbValidateDefImp {
public:
  Stub(const XiString& name, bool mask) : name_(name), mask_(mask) {}
  void Describe(XiString& text) const override { text = name_; }
  bool IsMask() const override { return mask_; }
  // The two lengths differ so that a test can tell whose length a group reports.
  int32_t GetDisplayLength() const override { return mask_ ? 7 : 3; }

private:
  XiString name_;
  bool mask_;
};

// Ignores the element's value, so every definition read with this maker is called "Mask", whatever
// the element holds.
void MakeMask(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  definition = XiDbValidateDef(new Stub("Mask", true));
}
// Takes the name from the element's own string, which lets a test choose what Describe gives back.
void MakePlain(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  definition = XiDbValidateDef(new Stub(reader.GetString(), false));
}

// The makers are registered through free functions, outside the fixture object, so the destructor
// clears them again and a later test starts without them. Kind 1 makes a mask, kind 2 a plain
// definition.
class XiDbValidateTest : public ::testing::Test {
protected:
  XiDbValidateTest() {
    RegisterValidateMaker(1, &MakeMask);
    RegisterValidateMaker(2, &MakePlain);
  }
  ~XiDbValidateTest() override { ClearValidateMakers(); }

  // The definition is both input and output: what earlier reads left in it is combined with the
  // new one. Errors the read reports collect in the sink, while the read itself must still
  // succeed.
  void ReadInto(XiDbValidateDef& validation, const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    EXPECT_TRUE(ReadValidateDefinition(validation, *reader, XiValueType()));
  }
  static std::string Described(const XiDbValidateDef& definition) {
    XiString text;
    definition->Describe(text);
    return text.GetText();
  }

  MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
};

TEST_F(XiDbValidateTest, APlainStringControlHasNoSelectionWhileASelectionControlKeepsIt) {
  XiDbStringControlImp plain;
  plain.SetSelection(2, 4);
  plain.SetModified(true);
  plain.SetTextLimit(1);
  plain.SetText("abc");
  // Starting at -1 proves that GetSelection writes both ends, since an untouched variable would
  // fail the check for 0.
  int32_t start = -1;
  int32_t end = -1;
  plain.GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  XiString text;
  plain.GetText(text);
  EXPECT_EQ(text, "abc"); // the limit is ignored
  EXPECT_FALSE(plain.IsAutoSkip());
  XiDbStringControlSelectionImp selection;
  selection.SetSelection(2, 4);
  selection.GetSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  EXPECT_TRUE(selection.IsKindOf(XiDbStringControlSelectionImp::StaticClassId()));
  EXPECT_FALSE(selection.IsKindOf(XiDbStringControlImp::StaticClassId()));
  EXPECT_FALSE(plain.IsKindOf(XiDbTextControlImp::StaticClassId()));
}

TEST_F(XiDbValidateTest, MasksGoInFrontOfTheGroupAndTwoMasksAreReported) {
  XiDbValidateDef validation;
  ReadInto(validation, defs.Text(2, "Range"));
  EXPECT_EQ(Described(validation), "Range");
  // The mask is read second yet described first: the single definition has become a group, with
  // the mask put in front of "Range".
  ReadInto(validation, defs.Bool(1, true));
  ASSERT_TRUE(validation->IsKindOf(XiDbValidateDefGroupImp::StaticClassId()));
  EXPECT_EQ(Described(validation), "Mask,Range");
  EXPECT_EQ(sink->EntryCount(), 0);
  // A second mask is reported but still added, so the group ends with three members and the read
  // returns true.
  ReadInto(validation, defs.Bool(1, true));
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: String #2080"}));
  EXPECT_EQ(static_cast<XiDbValidateDefGroupImp&>(*validation).Count(), 3);
  EXPECT_TRUE(validation->IsMask());
  // The group answers with the mask's 7, neither the plain member's 3 nor a sum such as 7 + 7 + 3
  // = 17.
  EXPECT_EQ(validation->GetDisplayLength(), 7);
}

TEST_F(XiDbValidateTest, TheBaseValidatorReadsShowsAndPlacesTheCaretThroughItsControl) {
  const XiDbValidateDef definition(new Stub("Plain", false));
  const XiHandle<XiDbStringControlSelectionImp> control(new XiDbStringControlSelectionImp());
  XiDbValidate validator;
  definition->CreateValidator(validator, XiDbTextControl(control.Get()));
  validator->ShowValue(XiValue::InitFromLong(42));
  EXPECT_EQ(control->Text(), "42");
  // A selection away from the start gives PlaceCaret something to change.
  control->SetSelection(1, 2);
  validator->PlaceCaret();
  int32_t start = -1;
  int32_t end = -1;
  control->GetSelection(start, end);
  EXPECT_EQ(start + end, 0);
  control->SetText("17");
  XiValue value = XiValue::InitFromLong(0);
  validator->ReadValue(value);
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::LongInt); // the value keeps its type
  EXPECT_EQ(value.AsLong(), 17);
  EXPECT_FALSE(validator->IsMask());
  EXPECT_FALSE(validator->ApplyFormat(XiDbValidateFormat()));
}

TEST_F(XiDbValidateTest, TheFormatTableFindsEntriesByIdentityAndReplacesTheirValues) {
  XiDbValidateFormatImp table;
  // Both keys hold 0, so only their addresses tell them apart; a table that compared contents
  // would find the first entry for the second key.
  const int first = 0;
  const int second = 0;
  table.Set(&first, XiValue::InitFromText("one"));
  // A null key is an entry of its own, and setting another key afterwards leaves it alone.
  table.Set(nullptr, XiValue::InitFromText("own"));
  table.Set(&first, XiValue::InitFromText("uno"));
  // Starts non-empty to show that looking up an unknown key clears the value instead of leaving
  // the old one.
  XiValue value = XiValue::InitFromText("stale");
  table.Get(value, &second);
  EXPECT_FALSE(value);
  table.Get(value, &first);
  EXPECT_EQ(value.AsString(), "uno");
  table.Get(value, nullptr);
  EXPECT_EQ(value.AsString(), "own");
}

} // namespace XiDbValidateTest
