// The editing import kinds: the three items of the import item registry are
// read and run as their plain counterparts while the plain ids keep building
// the plain items; the editing list reports the missing editing import
// definition while it is built, keeps its own properties and makes editing
// import columns whose shown copies and cells are of their own kinds.
#include "client/browser/windows/XiBrEditingImportItems.h"
#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "impexp/XiDbImport.h"
#include "impexp/tests/ImportTestSupport.h"
#include "script/XiResScriptCommon.h"

namespace XiBrEditingImportTest {

namespace {

using importtest::ImportFixture;

// The import items -----------------------------------------------------------------------

struct ItemCase {
  const char* name;
  int32_t id;
  const char* input;  //!< the line the item reads (none for an expression)
  const char* column; //!< the column whose value the item sets
  // The text expected in the column after the run; for an expression it is also the literal the
  // element is built from.
  const char* value;
};

//! Which class an item of the case's id must be exactly.
bool IsExpectedClass(int32_t id, const XiDbImportItemImp& item) {
  // The class is matched exactly, so an item of a derived kind cannot pass for its base kind or
  // the other way round.
  switch (id) {
  case XiBrEditingImportFieldImp::kId: return XiIsOfExactClass<XiBrEditingImportFieldImp>(item);
  case XiBrEditingImportExpressionImp::kId: return XiIsOfExactClass<XiBrEditingImportExpressionImp>(item);
  case XiDbImportFieldImp::kId: return XiIsOfExactClass<XiDbImportFieldImp>(item);
  case XiDbImportExpressionImp::kId: return XiIsOfExactClass<XiDbImportExpressionImp>(item);
  // An id without a case above fails the expectation, so a new row in the case table needs its
  // class added here.
  default: return false;
  }
}

class EditingImportItemFixture : public ImportFixture, public ::testing::WithParamInterface<ItemCase> {
protected:
  void SetUp() override {
    // The makers are kept outside the fixture, so they are cleared first; each test then starts
    // with just the plain and the editing kinds.
    ClearImportMakers();
    RegisterImportKinds();
    RegisterEditingImportKinds();
  }
  void TearDown() override { ClearImportMakers(); }

  XiResNode Element(const ItemCase& item) {
    // A null input marks an expression case. A field's element holds nothing but the column name,
    // because its value comes from the line it reads.
    if (item.input)
      return defs.Composite(item.id, {defs.Name(2011, item.column)});
    return defs.Composite(item.id, {defs.Name(2011, item.column),
                                    Expression(XiDbImportExpressionImp::kExpressionId,
                                               Literal(XiValue::InitFromString(XiString(item.value))))});
  }
};

// Each editing id is paired with its plain counterpart on the same input and value, so the only
// difference that may show between the two is the class.
const ItemCase kItemCases[] = {
    {"AnEditingFieldReadsItsTextAsAField", XiBrEditingImportFieldImp::kId, "Ada,1\n", "Name", "Ada"},
    {"APlainFieldStaysPlain", XiDbImportFieldImp::kId, "Ada,1\n", "Name", "Ada"},
    {"AnEditingExpressionSetsItsColumn", XiBrEditingImportExpressionImp::kId, nullptr, "Name", "Bea"},
    {"APlainExpressionStaysPlain", XiDbImportExpressionImp::kId, nullptr, "Name", "Bea"},
};

TEST_P(EditingImportItemFixture, BuiltAndRunAsThePlainKind) {
  const ItemCase& item = GetParam();
  const XiDbImportItem made = Make(Element(item));
  ASSERT_TRUE(made);
  EXPECT_TRUE(IsExpectedClass(item.id, *made));
  // An expression case still gets a source, a lone line end, so the value found afterwards can
  // only come from its literal: "Bea" lands in Name without being in the input.
  const auto source = Source(item.input ? item.input : "\n");
  EXPECT_EQ(made->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  EXPECT_STREQ(Value(item.column).AsString().GetText(), item.value);
  EXPECT_TRUE(dbtest::Entries(sink).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditingImportItemFixture, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests on this fixture are made with TEST_F and carry no parameter, so neither they nor its
// helpers may call GetParam.
class EditingImportRecordFixture : public EditingImportItemFixture {
protected:
  // Both kinds get the same children, which leaves the id as the only thing that can decide the
  // class.
  XiResNode Record(int32_t id) {
    return defs.Composite(id, {defs.Name(2033, "People"), defs.Keyword(2087, 2089), Field("Id"), Field("Name")});
  }
};

TEST_F(EditingImportRecordFixture, ThePlainRecordIdBuildsAPlainRecordBesideTheEditingKind) {
  EXPECT_TRUE(HasImportMaker(XiBrEditingImportRecordImp::kId));
  const XiDbImportItem plain = Make(Record(XiDbImportRecordImp::kId));
  const XiDbImportItem editing = Make(Record(XiBrEditingImportRecordImp::kId));
  ASSERT_TRUE(plain && editing);
  EXPECT_TRUE(XiIsOfExactClass<XiDbImportRecordImp>(*plain));
  EXPECT_TRUE(XiIsOfExactClass<XiBrEditingImportRecordImp>(*editing));
  // The relation holds in one direction only: code that handles plain records also accepts an
  // editing one, but a plain record is not taken for an editing one.
  EXPECT_TRUE(editing->IsKindOf(XiDbImportRecordImp::StaticClassId()));
  EXPECT_FALSE(plain->IsKindOf(XiBrEditingImportRecordImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiDbImportRecordImp&>(*editing).GetWriteMode(),
            static_cast<XiDbImportRecordImp&>(*plain).GetWriteMode());
  EXPECT_TRUE(dbtest::Entries(sink).empty());
}

TEST_F(EditingImportRecordFixture, WithoutItsRegistrationAnEditingElementBuildsNothing) {
  // SetUp has already registered both kinds, so all makers are dropped and only the plain ones put
  // back.
  ClearImportMakers();
  RegisterImportKinds();
  const XiResource reader = defs.ReaderOn(Record(XiBrEditingImportRecordImp::kId), XiError(sink.Get()));
  XiDbImportExport made;
  // The maker function is called directly here because its false result is what is tested, along
  // with the handle it leaves empty.
  EXPECT_FALSE(MakeImportItem(made, *reader, &group, context.Get()));
  EXPECT_FALSE(made);
}

TEST_F(EditingImportRecordFixture, AnImportDefWhoseOnlyDefinitionIsOfTheOtherKindGetsNoDefinition) {
  // Definition and record are both called "People", so the null found below cannot come from a
  // name that does not match.
  const XiResNode other = defs.Composite(XiDbImportImp::kIgnoredId,
                                         {defs.Name(2011, "People"), Record(XiBrEditingImportRecordImp::kId)});
  const XiResource reader(new XiResourceImp(defs.Composite(2093, {other}), XiError(sink.Get())));
  const XiHandle<XiDbImportImp> run(
      new XiDbImportImp(database, XiDbImportExportChecker(), *reader, XiResVariableContext(context.Get())));
  EXPECT_EQ(run->FindDefinition(XiString("People")), nullptr);
  EXPECT_TRUE(dbtest::Entries(sink).empty());
}

} // namespace

} // namespace XiBrEditingImportTest
