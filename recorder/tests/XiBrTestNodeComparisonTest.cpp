// The comparison of saved node trees with current ones: which differences
// each layout of children gives, worded as the ReplayError rows say them, the
// records kept for them, the index against the plain matcher, and the trees
// that recorded checkpoints of live windows give.
#include "recorder/XiBrTestNodeIndex.h"
#include "recorder/tests/NodeTreeSupport.h"

#include <QFileInfo>

#include <array>

namespace {

using nodetreetest::NodeTreeTest;
using nodetreetest::ParseTree;

// One comparison: two trees as resource text and the exact messages, in order, that comparing them
// must give. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct TreeCase {
  const char* name;
  const char* saved;
  const char* current;
  std::vector<std::string> messages;
};

// Deletions are reported before insertions. Windows pair by Name, Items by their value, and a
// keyed node that lacks its key pairs with nothing, not even its equal. In the case with several
// value differences, r1 lost its selection and changed three values, yet gives one message for
// each of the two; r2 gained a Total and r3 lost a Cell. The array size must follow the number of
// cases: a larger one would add entries whose name is null.
const std::array<TreeCase, 13> kTreeCases{{
    {"IdenticalTrees", "Caption( \"x\" )\nItem( \"a\" )\nWindow {\n Name( \"A\" )\n Title( \"t\" )\n}\n",
     "Caption( \"x\" )\nItem( \"a\" )\nWindow {\n Name( \"A\" )\n Title( \"t\" )\n}\n", {}},
    {"AgainstAnEmptyTree", "Caption( \"x\" )\nItem( \"a\" )\nWindow {\n Name( \"A\" )\n}\nWindow {\n Title( \"t\" )\n}\n",
     "",
     {"Property Caption has been deleted from WindowState.", "Property Item(a) has been deleted from WindowState.",
      "Window with Name(A) has been deleted from WindowState.", "Window has been deleted from WindowState."}},
    {"AnEmptyTreeAgainstOne", "", "Caption( \"x\" )\nItem( \"a\" )\nWindow {\n Name( \"A\" )\n}\n",
     {"Property Caption has been inserted into WindowState.", "Property Item(a) has been inserted into WindowState.",
      "Window with Name(A) has been inserted into WindowState."}},
    {"AKeyThatChangedIsDeletedAndInserted", "Window {\n Name( \"A\" )\n}\n", "Window {\n Name( \"B\" )\n}\n",
     {"Window with Name(A) has been deleted from WindowState.",
      "Window with Name(B) has been inserted into WindowState."}},
    {"WindowsPairByNameNotByOrder",
     "Window {\n Name( \"A\" )\n Title( \"1\" )\n}\nWindow {\n Name( \"B\" )\n Title( \"2\" )\n}\n",
     "Window {\n Name( \"B\" )\n Title( \"2\" )\n}\nWindow {\n Name( \"A\" )\n Title( \"1\" )\n}\n", {}},
    {"AKeyedNodeWithoutItsKeyMatchesNothing", "Window {\n Title( \"t\" )\n}\n", "Window {\n Title( \"t\" )\n}\n",
     {"Window has been deleted from WindowState.", "Window has been inserted into WindowState."}},
    {"ANestedValueNamesTheChainOfParents", "Window {\n Name( \"A\" )\n Title( \"old\" )\n}\n",
     "Window {\n Name( \"A\" )\n Title( \"New\" )\n}\n",
     {"Values 'old' and 'New' don't match for property 'Title' in 'Window' in WindowState."}},
    {"ValuesCompareByCase", "Caption( \"abc\" )\n", "Caption( \"ABC\" )\n",
     {"Values 'abc' and 'ABC' don't match for property 'Caption' in 'WindowState'."}},
    {"ValueKeyedPropertiesPairByValue", "Item( \"a\" )\nItem( \"b\" )\n", "Item( \"b\" )\nItem( \"c\" )\n",
     {"Property Item(a) has been deleted from WindowState.", "Property Item(c) has been inserted into WindowState."}},
    {"AKindWhoseDefinitionLacksItsKeyPairsTheFirst", "Field {\n Text( \"a\" )\n}\n", "Field {\n Text( \"b\" )\n}\n",
     {"Values 'a' and 'b' don't match for property 'Text' in 'Field' in WindowState."}},
    {"ARowThatOnlyGainedASelectionStillComparesItsValues",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r1\" )\n  Cell( \"a\" )\n }\n}\n",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r1\" )\n  Selected( 1 )\n  Cell( \"b\" )\n }\n}\n",
     {"Row r1 was not previously selected in View in List.", "Values don't match in row r1 in View in List."}},
    {"OfSeveralValueDifferencesOnlyTheFirstIsReported",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r1\" )\n  Selected( 1 )\n  Cell( \"a\" )\n  Cell( \"b\" )\n  "
     "Total( 3 )\n }\n Row {\n  Key( \"r2\" )\n  Cell( \"a\" )\n }\n Row {\n  Key( \"r3\" )\n  Cell( \"a\" )\n"
     "  Cell( \"b\" )\n }\n}\n",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r1\" )\n  Cell( \"x\" )\n  Cell( \"y\" )\n  Total( 4 )\n }\n"
     " Row {\n  Key( \"r2\" )\n  Cell( \"a\" )\n  Total( 1 )\n }\n Row {\n  Key( \"r3\" )\n  Cell( \"a\" )\n }\n}\n",
     {"Row r1 was previously selected in View in List.", "Values don't match in row r1 in View in List.",
      "Row r2 has extra values in View in List.", "Row r3 is missing values in View in List."}},
    {"ARowWhoseKeyChangedIsNamedWithItsList",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r1\" )\n }\n}\n",
     "List {\n ListName( \"L\" )\n Row {\n  Key( \"r2\" )\n }\n}\n",
     {"Row with Key(r1) has been deleted from List in WindowState.",
      "Row with Key(r2) has been inserted into List in WindowState."}},
}};

// Joins the tree fixture, which supplies the recorder and the error rows, with one TreeCase per
// run.
class NodeCompareCaseTest : public NodeTreeTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(NodeCompareCaseTest, EachDifferenceIsOneRowOfType110) {
  StartSuite();
  // An empty text still gives a root node, only without children, so the check below holds for the
  // cases against an empty tree too.
  const XiResNode saved = ParseTree(GetParam().saved);
  const XiResNode current = ParseTree(GetParam().current);
  ASSERT_TRUE(saved && current);
  Compare(saved, current);
  EXPECT_EQ(Messages(), GetParam().messages);
  // With identical trees there are no rows and this loop checks nothing; the two counts after it
  // carry that case.
  for (const nodetreetest::ErrorRow& row : ErrorRows()) {
    EXPECT_EQ(row.type, XiBrTestRecorderImp::kErrorNodes);
    EXPECT_NE(recorder_->FindNodeInfo(row.nodeInfo), nullptr) << row.message;
  }
  // One record is kept for each message: the case against an empty tree has four messages and so
  // expects four records.
  EXPECT_EQ(recorder_->GetNodeInfoCount(), static_cast<int32_t>(GetParam().messages.size()));
  EXPECT_EQ(recorder_->WasReplayErrorRecorded(), !GetParam().messages.empty());
}

// The generator puts the case's name in place of an index, so a failure names its layout of
// children.
INSTANTIATE_TEST_SUITE_P(Trees, NodeCompareCaseTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST_F(NodeTreeTest, ANullValueDiffersFromAValueButNotFromAnotherNull) {
  StartSuite();
  const XiResNode saved = ParseTree("Caption( \"x\" )\nWindow {\n Name( \"A\" )\n Title( \"t\" )\n}\n");
  const XiResNode current = ParseTree("Caption( \"x\" )\nWindow {\n Name( \"A\" )\n Title( \"t\" )\n}\n");
  ASSERT_TRUE(saved && current);
  // Looks up the title inside the first window, so the same step can make either tree's value
  // null.
  const auto title = [](const XiResNode& root) { return root->FindChildById(3839)->FindChildById(1573); };
  title(current)->GetValue()->SetNull(true);
  Compare(saved, current);
  // Both titles are null from here on. This comparison must add no message, and the title stays
  // silent in the third one as well.
  title(saved)->GetValue()->SetNull(true);
  Compare(saved, current);
  // An empty text is a value: it differs from a null one.
  current->FindChildById(1572)->GetValue()->SetNull(true);
  saved->FindChildById(1572)->SetValue(XiValue::InitFromText(""));
  Compare(saved, current);
  // The messages pile up over all three comparisons. A null value is printed as an empty text, so
  // the second message shows two equal-looking values although one is null and the other an empty
  // text.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Values 't' and '' don't match for property 'Title' in 'Window' in WindowState.",
                            "Values '' and '' don't match for property 'Caption' in 'WindowState'."}));
}

TEST_F(NodeTreeTest, ASameKindChildAfterAnotherPropertyIsNotFound) {
  StartSuite();
  constexpr int32_t kItem = 2026;
  constexpr int32_t kAlias = 2027;
  // The two trees are equal, yet a difference is expected: the search for a kind ends where its
  // first run of neighbours ends. Item "a" is a run of one, "z" follows, and Item "b" behind it is
  // out of reach from both sides, hence one deletion and one insertion.
  const XiResNode saved = nodetreetest::BuildSiblings({{kItem, "a"}, {kAlias, "z"}, {kItem, "b"}});
  const XiResNode current = nodetreetest::BuildSiblings({{kItem, "a"}, {kAlias, "z"}, {kItem, "b"}});
  // Had the builder grouped children of one kind, both Items would form a single run and the test
  // would prove nothing.
  ASSERT_EQ(saved->ChildAt(2)->GetDefinition()->GetId(), kItem); // the layout holds
  Compare(saved, current);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Property Item(b) has been deleted from WindowState.",
                                                  "Property Item(b) has been inserted into WindowState."}));
}

TEST_F(NodeTreeTest, TheRecordsNameTheNodesOfEachDifference) {
  StartSuite();
  const XiResNode saved = ParseTree("Caption( \"x\" )\nItem( \"a\" )\nItem( \"gone\" )\n");
  const XiResNode current = ParseTree("Caption( \"y\" )\nItem( \"a\" )\nItem( \"new\" )\n");
  ASSERT_TRUE(saved && current);
  // The last argument is the name that every record made by this comparison keeps.
  recorder_->CompareNodes(saved, current, XiString(), XiString("state.win"));
  const std::vector<nodetreetest::ErrorRow> rows = ErrorRows();
  // Caption changed, "gone" is missing and "new" was added, while Item "a" pairs up. The rows come
  // in that order: value, deletion, insertion.
  ASSERT_EQ(rows.size(), 3U);
  const XiBrTestNodeInfo* value = recorder_->FindNodeInfo(rows[0].nodeInfo);
  const XiBrTestNodeInfo* deleted = recorder_->FindNodeInfo(rows[1].nodeInfo);
  const XiBrTestNodeInfo* inserted = recorder_->FindNodeInfo(rows[2].nodeInfo);
  ASSERT_TRUE(value && deleted && inserted);
  // Pointers are compared, not contents: the records hold the very nodes of the two trees rather
  // than copies.
  EXPECT_EQ(value->expectedChild.Get(), saved->ChildAt(0).Get());
  EXPECT_EQ(value->actualChild.Get(), current->ChildAt(0).Get());
  EXPECT_EQ(value->actualParent.Get(), current.Get());
  EXPECT_EQ(deleted->expectedChild.Get(), saved->ChildAt(2).Get());
  // The position among the saved children, counted from 0: Caption, "a", "gone".
  EXPECT_EQ(deleted->expectedIndex, 2);
  // A deleted node has no counterpart, so its actual side stays empty; an inserted one in turn has
  // no expected child.
  EXPECT_FALSE(deleted->actualParent);
  EXPECT_FALSE(inserted->expectedChild);
  EXPECT_EQ(inserted->actualChild.Get(), current->ChildAt(2).Get());
  // Root and expected parent come from the saved tree for all three, the insertion included, so
  // each difference can be placed in the saved tree.
  for (const XiBrTestNodeInfo* info : {value, deleted, inserted}) {
    EXPECT_EQ(info->root.Get(), saved.Get());
    EXPECT_EQ(info->expectedParent.Get(), saved.Get());
    EXPECT_STREQ(info->name.GetText(), "state.win");
  }
  // Numbers the list does not hold name nothing.
  EXPECT_EQ(recorder_->FindNodeInfo(0), nullptr);
  // The last row holds the highest number given out, so one more lies just past the end.
  EXPECT_EQ(recorder_->FindNodeInfo(rows[2].nodeInfo + 1), nullptr);
  // Clearing makes old numbers name nothing. The record pointers fetched above are not used after
  // this point.
  recorder_->ClearNodeInfos();
  EXPECT_EQ(recorder_->FindNodeInfo(rows[0].nodeInfo), nullptr);
}

TEST_F(NodeTreeTest, TheKeyTableNamesTheKeyOnlyWhereTheDefinitionHasIt) {
  const XiResCompositeProperty& state = nodetreetest::StateDefinition();
  // Turns a missing key into 0, the same value that the matcher is given for kinds without a key.
  const auto key = [&state](int32_t id) {
    const XiResBaseProperty found = XiBrTestRecorderImp::KeyPropertyFor(state->FindChildById(id, nullptr));
    return found ? found->GetId() : 0;
  };
  EXPECT_EQ(key(3839), 1812);
  EXPECT_EQ(key(3841), 3579);
  EXPECT_EQ(key(3000), 0); // a keyed kind whose definition has no key child
  EXPECT_EQ(key(2026), 0);
  // The row's definition hangs below the list's, so it is looked up there and not in the state's
  // own children.
  const XiResBaseProperty list = state->FindChildById(3841, nullptr);
  const XiResBaseProperty row = XiBrTestRecorderImp::KeyPropertyFor(list->FindChildById(3842, nullptr));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetId(), 3037);
  // No definition gives no key, so a caller may pass on a failed lookup unchecked.
  EXPECT_FALSE(XiBrTestRecorderImp::KeyPropertyFor(XiResBaseProperty()));
}

// The index must answer what the plain scan answers for every child of both trees.
using XiBrTestNodeIndexTest = NodeTreeTest;

TEST_F(XiBrTestNodeIndexTest, FindsWhatTheScanFinds) {
  constexpr int32_t kItem = 2026;
  constexpr int32_t kAlias = 2027;
  // The first tree repeats "a" and has "c" behind another kind, outside the first run. The second
  // repeats "b", has two neighbours of the other kind and an "a" behind them. Repeats test which
  // of several equals is taken, and the late Items test where the search ends.
  std::vector<XiResNode> trees{
      nodetreetest::BuildSiblings({{kItem, "a"}, {kItem, "b"}, {kItem, "a"}, {kAlias, "z"}, {kItem, "c"}}),
      nodetreetest::BuildSiblings({{kItem, "b"}, {kItem, "c"}, {kItem, "b"}, {kAlias, "q"}, {kAlias, "z"},
                                   {kItem, "a"}, {1572, "x"}}),
  };
  // Keyed nodes: two windows of the same name, one without a name and one whose name is empty,
  // which are different things; then a list beside windows, and a root without children.
  for (const char* text :
       {"Window {\n Name( \"A\" )\n}\nWindow {\n Title( \"no key\" )\n}\nWindow {\n Name( \"A\" )\n Title( \"2\" )\n}\n"
        "Window {\n Name( \"\" )\n}\n",
        "Window {\n Name( \"\" )\n}\nWindow {\n Name( \"A\" )\n}\nWindow {\n Title( \"t\" )\n}\n"
        "List {\n ListName( \"L\" )\n}\n",
        ""}) {
    trees.push_back(ParseTree(text));
    ASSERT_TRUE(trees.back()) << text;
  }
  // A null value besides the texts: it pairs only with another null.
  trees[0]->ChildAt(1)->GetValue()->SetNull(true);
  // The nulls sit at position 1 in one tree and 2 in the other, so they can pair only by being
  // null and not by their place.
  trees[1]->ChildAt(2)->GetValue()->SetNull(true);
  int32_t matches = 0;
  for (const XiResNode& parent : trees) {
    // One index answers the probes from all five trees, its own included, so a lookup must not
    // change what a later one returns.
    XiBrTestNodeIndex index(parent);
    for (const XiResNode& other : trees)
      for (int32_t at = 0; at < other->ChildCount(); ++at) {
        const XiResNode node = other->ChildAt(at);
        const XiResBaseProperty key = XiBrTestRecorderImp::KeyPropertyFor(node->GetDefinition());
        const int32_t keyId = key ? key->GetId() : 0;
        const XiResNode scanned = XiBrTestRecorderImp::FindMatchingNode(parent, node, keyId);
        // Compares addresses, so among equal children the index has to return the same one as the
        // scan. Both of the first tree's "a" nodes must lead to position 0 there. Where nothing
        // matches, both pointers are null.
        EXPECT_EQ(index.Find(node, keyId).Get(), scanned.Get()) << node->ToText(0, 0).GetText();
        matches += scanned ? 1 : 0;
      }
  }
  // Guards against a hollow pass: an index and a scan that both found nothing would agree
  // everywhere.
  EXPECT_GT(matches, 10);
}

TEST_F(XiBrTestNodeIndexTest, TheScanTakesTheFirstOfTheFirstRunOnly) {
  constexpr int32_t kItem = 2026;
  constexpr int32_t kAlias = 2027;
  // The first run of Items covers positions 0 to 2; "z" at 3 ends it, and "c" at 4 lies behind.
  const XiResNode parent =
      nodetreetest::BuildSiblings({{kItem, "a"}, {kItem, "b"}, {kItem, "b"}, {kAlias, "z"}, {kItem, "c"}});
  const XiResNode probe = nodetreetest::BuildSiblings({{kItem, "b"}, {kItem, "c"}, {kAlias, "z"}});
  // Two children carry "b", at 1 and 2, and the earlier one wins.
  EXPECT_EQ(XiBrTestRecorderImp::FindMatchingNode(parent, probe->ChildAt(0), 0).Get(), parent->ChildAt(1).Get());
  // "c" is there at position 4, but the scan has stopped at "z" by then.
  EXPECT_FALSE(XiBrTestRecorderImp::FindMatchingNode(parent, probe->ChildAt(1), 0));
  // Children of other kinds ahead of the first run are passed over; only those after it end the
  // search.
  EXPECT_EQ(XiBrTestRecorderImp::FindMatchingNode(parent, probe->ChildAt(2), 0).Get(), parent->ChildAt(3).Get());
  EXPECT_FALSE(XiBrTestRecorderImp::FindMatchingNode(XiResNode(), probe->ChildAt(0), 0));
}

// Checkpoints of live windows: the trees their files hold differ by the window opened between them.
TEST_F(NodeTreeTest, TwoRecordedCheckpointsOfLiveWindowsDifferByTheWindowOpenedBetween) {
  StartSuite();
  // Windows opened from the application's resources carry the resource's name.
  OpenWindow("Orders").BrInterface().SetResourceName(XiString("Orders"));
  // Begin writes the first checkpoint while Orders is the only window open.
  ASSERT_TRUE(Begin(1));
  // Without a name of its own the window would match nothing, not even itself, and the comparison
  // of a tree with itself below would report it.
  OpenWindow("Tools").BrInterface().SetResourceName(XiString("Tools"));
  recorder_->CheckpointAllWindows();
  recorder_->EndRecording();
  std::vector<std::string> files;
  for (const XiDbRow& row : Events())
    if (Number(row, XiBrTestSuiteTables::kEventType) == XiBrTestRecorderImp::kEventAllWindows)
      files.push_back(Text(row, XiBrTestSuiteTables::kFileName));
  // The first file comes from Begin and the second from the explicit call, in the order of the
  // rows.
  ASSERT_EQ(files.size(), 2U);
  // The schema of the application's project supplies the definition, so the messages end in
  // ApplicationState and not in WindowState as in the tests on parsed text.
  const XiResBaseProperty definition =
      application_->FindProjectForName(XiString())->GetSchema()->FindChild(XiString("ApplicationState"), nullptr);
  ASSERT_TRUE(definition);
  const XiResNode first = nodetreetest::ReadTree(files[0], definition);
  const XiResNode second = nodetreetest::ReadTree(files[1], definition);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->ChildCount(), 1) << first->ToText(0, 0).GetText();
  ASSERT_EQ(second->ChildCount(), 2) << second->ToText(0, 0).GetText();
  // A tree compared with itself must be silent, which shows that every window read back from the
  // file has its key.
  recorder_->CompareNodes(first, first, XiString(), XiString(files[0].c_str()));
  EXPECT_TRUE(Messages().empty());
  recorder_->CompareNodes(first, second, XiString(), XiString(files[0].c_str()));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Window with Name(Tools) has been inserted into ApplicationState."});
  // With the sides swapped the same window counts as deleted, because the first argument is the
  // saved state. The message joins the one from the comparison before.
  recorder_->CompareNodes(second, first, XiString(), XiString(files[1].c_str()));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Window with Name(Tools) has been inserted into ApplicationState.",
                                                  "Window with Name(Tools) has been deleted from ApplicationState."}));
}

} // namespace
