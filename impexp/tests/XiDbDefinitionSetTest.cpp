// Definition sets read from a resource and the definition resources built
// from them; the import maker list; the parent chain of items.
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbImportExport.h"

#include "database/model/tests/DbTestSupport.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiDbDefinitionSetTest {

namespace {

using dbtest::Entries;
using Set = XiDbImportExportDefinitionSet;
using Lines = std::vector<std::string>;

// Registered sets live outside the fixture object, so they are cleared before and after each test;
// a set left behind would be found ahead of one registered later under the same name. The tests
// pass hand-built elements to Register, look a definition up again by set and definition name, and
// compare the text Describe makes of the result. What registration reports lands in sink.
class DefinitionSetFixture : public ::testing::Test {
protected:
  DefinitionSetFixture() { ClearDefinitionSets(); }
  ~DefinitionSetFixture() override { ClearDefinitionSets(); }

  //! A definition element of the kind named so, with a description after its name.
  XiResNode Definition(int32_t kind, const char* name) {
    return defs.Composite(kind, {defs.Name(Set::kNameId, name), defs.Text(2208, name)});
  }
  // Wraps a literal in an expression node, the form in which a set carries its argument. A failing
  // SetExpression fails the test but still returns the node.
  XiResNode Argument(int32_t value) {
    XiResNode node = XiResNodeImp::Create(defs.Def(Set::kArgumentId, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(XiExprValueImp::Make(XiValue::InitFromLong(value))));
    return node;
  }
  //! Registers a set named so over a resource of the elements.
  void Register(const char* name, const std::vector<XiResNode>& elements) {
    // The elements become children of one root node, and the reader over it reports to sink, so
    // Entries(sink) holds what registration complained about, in reading order.
    const XiResNode root = defs.Composite(1, elements);
    const XiResource reader(new XiResourceImp(root, XiError(sink.Get())));
    RegisterDefinitionSet(*reader, XiString(name));
  }
  //! "<root id> <root name> / <first child id> <its name's value>" of a built resource, or "none".
  static std::string Describe(const XiResource& resource) {
    // An empty handle becomes a text, so a failed lookup can be compared like a successful one.
    if (!resource)
      return "none";
    const XiResNode& root = resource->GetRoot();
    std::string text = std::to_string(root->GetDefinition()->GetId()) + " " +
                       root->GetDefinition()->GetName().GetText();
    if (root->ChildCount() == 0)
      return text;
    const XiResNode element = root->ChildAt(0);
    // The name is looked up by id, not by position, and a missing one shows as "?" rather than
    // being dereferenced.
    const XiResNode name = element->FindChildById(Set::kNameId);
    return text + " / " + std::to_string(element->GetDefinition()->GetId()) + " " +
           (name ? name->GetValue().AsString().GetText() : "?");
  }
  std::string Find(const char* set, const char* definition) {
    return Describe(FindDefinitionResource(XiString(set), XiString(definition), nullptr));
  }

  dbtest::MessageTexts texts;
  dbtest::Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
};

// The two import kinds, 2093 and 2150, are both built under a 2093 root, while the export 2098
// goes under 2193. The element keeps its own id below the root, which is why Describe prints both.
TEST_F(DefinitionSetFixture, NamesDifferingInCaseAreTwoDefinitionsEachBuiltUnderItsRoot) {
  Register("Shop", {Definition(Set::kImportId, "Orders"), Definition(Set::kExportId, "orders"),
                    Definition(Set::kOtherImportId, "Other")});
  EXPECT_TRUE(Entries(sink).empty());
  EXPECT_EQ(Find("Shop", "Orders"), "2093 DatabaseImport / 2093 Orders");
  EXPECT_EQ(Find("Shop", "orders"), "2193 DatabaseExport / 2098 orders");
  EXPECT_EQ(Find("Shop", "Other"), "2093 DatabaseImport / 2150 Other");
}

TEST_F(DefinitionSetFixture, TheSetNameIgnoresCaseTheDefinitionNameDoesNot) {
  Register("Shop", {Definition(Set::kExportId, "Orders")});
  EXPECT_EQ(Find("SHOP", "Orders"), "2193 DatabaseExport / 2098 Orders");
  // The set is the right one and the name differs in letter case alone, so this answer comes from
  // the exact comparison of definition names.
  EXPECT_EQ(Find("Shop", "ORDERS"), "none");
  EXPECT_EQ(Find("Store", "Orders"), "none");
}

TEST_F(DefinitionSetFixture, ARepeatedNameIsReportedAndOnlyTheFirstIsBuilt) {
  const XiResNode first = Definition(Set::kImportId, "Orders");
  // The second Orders is an export and the first an import: names must be unique in the set
  // whatever their kind. Items follows the duplicate to show that reading goes on after the
  // report.
  Register("Shop", {first, Definition(Set::kExportId, "Orders"), Definition(Set::kExportId, "Items")});
  ASSERT_EQ(Entries(sink).size(), 1u);
  EXPECT_NE(Entries(sink)[0].find("101: "), std::string::npos);
  EXPECT_NE(Entries(sink)[0].find("Duplicate ImportDef: Orders"), std::string::npos) << Entries(sink)[0];
  const XiResource built = FindDefinitionResource(XiString("Shop"), XiString("Orders"), nullptr);
  ASSERT_TRUE(built);
  // Comparing addresses proves two things: the first of the two elements was kept, and the built
  // resource holds the registered node itself, not a copy. Changing the node would therefore
  // change what is built from it.
  EXPECT_EQ(built->GetRoot()->ChildAt(0).Get(), first.Get());
  EXPECT_EQ(Find("Shop", "Items"), "2193 DatabaseExport / 2098 Items");
}

TEST_F(DefinitionSetFixture, NamelessAndUnexpectedElementsAreReportedAndTheRestRead) {
  // One import without a name, one element that is no definition, then a valid export. The reports
  // come in that order and neither stops the reading.
  Register("Shop", {defs.Composite(Set::kImportId, {defs.Text(2208, "no name")}), defs.Text(2208, "stray"),
                    Definition(Set::kExportId, "Orders")});
  const Lines lines = Entries(sink);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Incomplete ImportDef property."), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("618 "), std::string::npos) << lines[1];
  EXPECT_EQ(Find("Shop", "Orders"), "2193 DatabaseExport / 2098 Orders");
}

TEST_F(DefinitionSetFixture, OnlyTheFirstSetOfANameIsEverSearched) {
  Register("Shop", {Definition(Set::kExportId, "Orders")});
  // A second registration under an equal name neither replaces the first set nor adds to it. The
  // lookup settles on the first match, so Items stays out of reach even though Orders can be
  // found.
  Register("SHOP", {Definition(Set::kExportId, "Items")});
  EXPECT_EQ(Find("shop", "Orders"), "2193 DatabaseExport / 2098 Orders");
  EXPECT_EQ(Find("shop", "Items"), "none");
}

TEST_F(DefinitionSetFixture, TheSetsArgumentIsTheSecondChildOfEveryBuiltResource) {
  // The argument stands first in the set but comes second in each built resource, behind the
  // definition, so that the definition is at index 0 with or without an argument.
  Register("Shop", {Argument(7), Definition(Set::kExportId, "Orders"), Definition(Set::kImportId, "Items")});
  for (const char* name : {"Orders", "Items"}) {
    const XiResource built = FindDefinitionResource(XiString("Shop"), XiString(name), nullptr);
    ASSERT_TRUE(built);
    // Two children, not three: the other definition of the set is not carried along.
    ASSERT_EQ(built->GetRoot()->ChildCount(), 2);
    const XiResNode argument = built->GetRoot()->ChildAt(1);
    EXPECT_EQ(argument->GetDefinition()->GetId(), Set::kArgumentId);
    ASSERT_TRUE(argument->GetExpression());
    EXPECT_EQ(built->GetRoot()->ChildAt(0)->FindChildById(Set::kNameId)->GetValue().AsString(), XiString(name));
  }
}

TEST_F(DefinitionSetFixture, EveryCallBuildsANewResourceThatReadsTheElement) {
  Register("Shop", {Definition(Set::kExportId, "Orders")});
  const XiResource first = FindDefinitionResource(XiString("Shop"), XiString("Orders"), nullptr);
  const XiResource second = FindDefinitionResource(XiString("Shop"), XiString("Orders"), nullptr);
  ASSERT_TRUE(first && second);
  // Both handles are still held here, so equal addresses could not come from reused memory;
  // different ones mean two resources.
  EXPECT_NE(first.Get(), second.Get());
  // The first Next moves from the root to the definition element, the second to its name. Each
  // resource has its own reading position, so callers do not disturb one another.
  ASSERT_TRUE(second->Next());
  EXPECT_EQ(second->GetPropertyId(), Set::kExportId);
  ASSERT_TRUE(second->Next());
  EXPECT_EQ(second->GetName(), XiString("Orders"));
}

TEST_F(DefinitionSetFixture, NothingIsBuiltWhileTheSetIsReadOrBuilt) {
  Register("Shop", {Definition(Set::kExportId, "Orders")});
  // This is the registered set itself, so the fields changed below are the ones the build looks
  // at.
  Set* set = FindDefinitionSet(XiString("Shop"));
  ASSERT_NE(set, nullptr);
  // Set by hand to imitate a read in progress. Each of the two fields is put back to 0 before the
  // other is tried, so each refusal has one cause.
  set->loading = 1;
  EXPECT_FALSE(BuildDefinitionResource(*set, XiString("Orders"), nullptr));
  set->loading = 0;
  set->building = 1;
  EXPECT_FALSE(BuildDefinitionResource(*set, XiString("Orders"), nullptr));
  set->building = 0;
  // The same call succeeds once both fields are 0, which shows that the refusals above did not
  // come from the name.
  EXPECT_TRUE(BuildDefinitionResource(*set, XiString("Orders"), nullptr));
}

TEST_F(DefinitionSetFixture, AFailedBuildLeavesTheSetFreeForTheNext) {
  Register("Shop", {Definition(Set::kExportId, "Orders")});
  Set* set = FindDefinitionSet(XiString("Shop"));
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(BuildDefinitionResource(*set, XiString("Missing"), nullptr));
  // The failing path must reset the field too. Left at 1, it would make each later build of this
  // set fail, as the test before this one shows.
  EXPECT_EQ(set->building, 0);
  EXPECT_TRUE(BuildDefinitionResource(*set, XiString("Orders"), nullptr));
  EXPECT_EQ(set->building, 0);
}

// ---- the import maker list and the parent chain

class Item : public XiDbImportExportImp {
public:
  using XiDbImportExportImp::XiDbImportExportImp;
  int32_t made = 0;
};

// Number of the maker that ran last, 0 for none. It outlives a single test, so the fixture resets
// it.
int32_t madeBy = 0;

XiDbImportExport MakeFirst(XiResNodeReader&, XiDbImportExportImp* parent, XiResVariableContextImp*) {
  madeBy = 1;
  return XiDbImportExport(new Item(parent));
}
XiDbImportExport MakeSecond(XiResNodeReader&, XiDbImportExportImp* parent, XiResVariableContextImp*) {
  madeBy = 2;
  return XiDbImportExport(new Item(parent));
}
// Records that it was asked and then answers an empty handle, so a maker that makes nothing can be
// told from an id that has no maker.
XiDbImportExport MakeNothing(XiResNodeReader&, XiDbImportExportImp*, XiResVariableContextImp*) {
  madeBy = 3;
  return XiDbImportExport();
}

// The maker list is shared beyond one test and keeps the first maker of an id, so it is cleared on
// both sides; a leftover maker would win over the test's own. Make puts a reader on an empty
// element, whose id selects the maker, and hands on the fixture's parent item.
class ImportMakerFixture : public ::testing::Test {
protected:
  ImportMakerFixture() {
    ClearImportMakers();
    madeBy = 0;
  }
  ~ImportMakerFixture() override { ClearImportMakers(); }
  bool Make(int32_t id, XiDbImportExport& result) {
    const XiResource reader = defs.ReaderOn(defs.Composite(id, {}), XiError(sink.Get()));
    return MakeImportItem(result, *reader, &parent, nullptr);
  }

  dbtest::MessageTexts texts;
  dbtest::Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
  Item parent{nullptr};
};

TEST_F(ImportMakerFixture, TheFirstKindOfTheIdMakesTheItemUnderTheParent) {
  RegisterImportMaker(2026, &MakeFirst);
  // Same id as the line above: the later maker must be neither a replacement nor a fallback.
  RegisterImportMaker(2026, &MakeSecond);
  RegisterImportMaker(2102, &MakeNothing);
  XiDbImportExport item;
  ASSERT_TRUE(Make(2026, item));
  EXPECT_EQ(madeBy, 1);
  EXPECT_EQ(item->GetParent(), &parent);
  XiDbImportExport none;
  EXPECT_FALSE(Make(2102, none));
  EXPECT_EQ(madeBy, 3);
  // No maker has this id, and the answer is the same false as for a maker that made nothing.
  EXPECT_FALSE(Make(2099, none));
  ClearImportMakers();
  EXPECT_FALSE(Make(2026, none));
}

// Serves as the root of a chain. It overrides two answers and leaves the others to the base class,
// so a test can see which of them travel down to the items.
class NamedRun : public XiDbImportExportImp {
public:
  NamedRun() : XiDbImportExportImp(nullptr) {}
  XiString GetName() override { return XiString("Run"); }
  bool EscapesDisabled() override { return true; }
};

TEST(XiDbImportExportChain, AnItemAsksItsParentsAndTheRootGivesTheEmptyAnswers) {
  const XiDbImportExport root(new NamedRun());
  const XiDbImportExport group(new Item(root.Get()));
  // Two levels below the root, and Item overrides none of the questions, so the name Run has to
  // pass through group to get here.
  const XiDbImportExport item(new Item(group.Get()));
  EXPECT_EQ(item->GetName(), XiString("Run"));
  EXPECT_TRUE(item->EscapesDisabled());
  // NamedRun does not override what is asked from here on, so these are the base class's answers
  // for an item without a parent.
  EXPECT_FALSE(item->GetDatabase());
  EXPECT_FALSE(item->GetRowGroup());
  EXPECT_EQ(item->GetContext(), nullptr);
  EXPECT_TRUE(item->Check(0));
  EXPECT_FALSE(item->GetRunFlag());
  EXPECT_TRUE(item->EditorQuery());
  const XiDbImportExport lone(new Item(nullptr));
  EXPECT_TRUE(lone->GetName().IsEmpty());
  EXPECT_FALSE(lone->EscapesDisabled());
  EXPECT_TRUE(lone->IsDelimited());
  // An item starts without a width and is delimited; giving it one makes it a fixed-width item,
  // which needs no separator.
  lone->SetWidth(5);
  EXPECT_FALSE(lone->IsDelimited());
  EXPECT_EQ(lone->GetWidth(), 5);
}

} // namespace

} // namespace XiDbDefinitionSetTest
