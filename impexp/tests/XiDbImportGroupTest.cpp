// Import groups: where records end in each end mode, a group's children over
// a short record, repeats, switches and their default case, definitions (an
// empty file, prerequisites, titles, file names, suspended checks), and the
// transactions that Begin and End hold.
#include "impexp/XiDbImportGroup.h"
#include "impexp/tests/ImportTestSupport.h"

namespace XiDbImportGroupTest {

namespace {

using namespace importtest;
using dbtest::Entries;

//! The element id of probe items, which count what a group asks of them.
constexpr int32_t kProbeId = 9001;

// Totals over all probes of a test, not per probe. beginAnswer is an input: it is what each
// probe's Begin returns.
struct ProbeLog {
  int32_t prepares = 0;
  int32_t begins = 0;
  int32_t ends = 0;
  int32_t parses = 0;
  bool beginAnswer = true;
};

// Probes are made from elements while a group is read, so a test holds no handle to them; this one
// shared log is how it sees what they were asked.
ProbeLog& Log() {
  static ProbeLog log;
  return log;
}

// Takes no character from the source and answers kGoOn, so a group's handling of its children can
// be watched without any text being read.
class Probe : public XiDbImportItemImp {
public:
  Probe(XiResNodeReader&, XiDbImportExportImp* parent, XiResVariableContextImp*)
      : XiDbImportItemImp(parent, XiError()) {}
  bool ReadsText() override { return false; }
  int32_t Parse(XiDbImportSource&, XiDbProgressBarImp*) override {
    ++Log().parses;
    return kGoOn;
  }
  void Prepare() override { ++Log().prepares; }
  bool Begin() override {
    ++Log().begins;
    return Log().beginAnswer;
  }
  void End() override { ++Log().ends; }
};

// The log outlives a test and is reset here, and the probe's maker is registered before a test
// reads an element with kProbeId. MakeGroup constructs the group class directly, while the
// children inside it are made from their elements. Errors found in reading go to sink.
class ImportGroupFixture : public ImportFixture {
protected:
  ImportGroupFixture() {
    Log() = ProbeLog();
    RegisterImportMaker(kProbeId, &MakeImportItemOf<Probe>);
  }

  template <class Group>
  XiHandle<Group> MakeGroup(const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    XiHandle<Group> made(new Group(*reader, &group, context.Get()));
    // The fixture's group is the parent and also holds the item, so it is both reachable from
    // above and able to ask upwards.
    group.children.push_back(XiDbImportItem(made.Get()));
    return made;
  }
  XiResNode Definition(const char* name, std::vector<XiResNode> items) {
    // The vector is a copy, so putting the name in front leaves the caller's items alone.
    items.insert(items.begin(), defs.Name(2011, name));
    return defs.Composite(2093, items);
  }
  XiResNode Repeat(std::vector<XiResNode> items) { return defs.Composite(2104, items); }
  XiResNode Mode(int32_t keyword) { return defs.Keyword(2087, keyword); }
  XiResNode Case(const char* value, std::vector<XiResNode> items) {
    // A null value gives a case element without a text to match.
    if (value)
      items.insert(items.begin(), defs.Text(2043, value));
    return defs.Composite(2134, items);
  }
  XiResNode ProbeNode() { return defs.Composite(kProbeId, {}); }
  // Shows a null as "<null>", so a column that was not filled differs from one holding an empty
  // text.
  std::string ValueText(const char* column) {
    const XiValue value = Value(column);
    return value->IsNull() ? "<null>" : value.AsString().GetText();
  }
};

struct EndCase {
  int32_t mode;
  const char* text;
  bool ends;
  int next; //!< the character at the position afterwards
};

// Mode 0 ends a record at the end of the file alone, mode 1 also at each line feed, mode 2 at a
// line feed unless a blank or tab follows, which marks a continued record. The line feed is left
// in place, except that in mode 2 one that is last in the file is passed over, so the next
// character is -1.
const EndCase kEnds[] = {
    {0, "", true, -1},         {0, "\nab", false, '\n'}, {1, "\nab", true, '\n'},  {1, "ab", false, 'a'},
    {2, "\nab", true, '\n'},   {2, "\n ab", false, '\n'}, {2, "\n\tab", false, '\n'}, {2, "\n", true, -1},
};

class ImportRecordEndTest : public ImportGroupFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ImportRecordEndTest, TheEndModeDecidesWhereARecordEnds) {
  const auto repeat = MakeGroup<XiDbImportRepeatImp>(Repeat({}));
  repeat->SetEndMode(GetParam().mode);
  const auto source = Source(GetParam().text);
  EXPECT_EQ(repeat->AtRecordEnd(*source), GetParam().ends);
  EXPECT_EQ(source->Peek(), GetParam().next);
  // Looking behind the line feed must not count a line, or errors would name the wrong one.
  EXPECT_EQ(source->GetLine(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, ImportRecordEndTest, ::testing::ValuesIn(kEnds));

TEST_F(ImportGroupFixture, TheEndModeKeywordsAreReadAndAnotherIsReported) {
  EXPECT_EQ(MakeGroup<XiDbImportRepeatImp>(Repeat({Mode(2089)}))->GetEndMode(), 1);
  EXPECT_EQ(MakeGroup<XiDbImportRepeatImp>(Repeat({Mode(2091)}))->GetEndMode(), 2);
  EXPECT_EQ(MakeGroup<XiDbImportRepeatImp>(Repeat({Mode(2088)}))->GetEndMode(), 0);
  EXPECT_TRUE(Entries(sink).empty());
  // An unknown keyword leaves mode 0 in force, the same value that 2088 selects; the report is the
  // one difference.
  EXPECT_EQ(MakeGroup<XiDbImportRepeatImp>(Repeat({Mode(4711)}))->GetEndMode(), 0);
  EXPECT_EQ(Entries(sink).size(), 1u);
}

TEST_F(ImportGroupFixture, AShortRecordMarksTheMissingFieldsAndStillRunsExpressions) {
  // A definition holds the group so that the group's children see the row.
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(Definition(
      "Short", {Mode(2089), Field("Id"), Field("Name"),
                Field("Qty", {Expression(2135, Literal(XiValue::InitFromLong(5)))}),
                defs.Composite(2102, {defs.Name(2011, "Member"), Expression(2086, Literal(XiValue::InitFromBool(1)))})}));
  EXPECT_EQ(Entries(sink), Lines{});
  // In mode 1 the record ends after the 7, so Name and Qty have no text. Qty still gets 5 from its
  // expression and Member gets its value, because expressions need no text.
  const auto source = Source("7\nnext");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kShort);
  EXPECT_EQ(ValueText("Id"), "7");
  EXPECT_EQ(ValueText("Qty"), "5");
  EXPECT_EQ(ValueText("Member"), "TRUE");
  // The line feed stays unread, so "next" is not touched by this record.
  EXPECT_EQ(source->Peek(), '\n');
}

TEST_F(ImportGroupFixture, AnEmptyFileEndsTheDefinitionAtOnce) {
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(Definition("Empty", {Field("Id")}));
  const auto source = Source("");
  exporttest::Progress progress;
  EXPECT_FALSE(definition->HasRun());
  EXPECT_EQ(definition->Parse(*source, &progress), XiDbImportItemImp::kEnded);
  // Parsing an empty file counts as having run, which matters to definitions that have this one as
  // a prerequisite.
  EXPECT_TRUE(definition->HasRun());
  EXPECT_EQ(progress.range, 0);
  EXPECT_EQ(ValueText("Id"), "<null>");
}

TEST_F(ImportGroupFixture, AnIndentedLineContinuesTheRecordInEndMode2) {
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(
      Definition("Wrapped", {Mode(2091), Field("Id"), Field("Name"), Field("Qty")}));
  const auto source = Source("1,Ada\n 3\nB");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Id"), "1");
  EXPECT_EQ(ValueText("Name"), "Ada");
  EXPECT_EQ(ValueText("Qty"), "3");
  EXPECT_EQ(source->GetLine(), 2);
  // Both passes fill the same row. Without this reset the 3 of the first pass would hide that the
  // second one left Qty unread.
  Value("Qty")->SetNull(true);
  const auto second = Source("1,Ada\nB,9");
  EXPECT_EQ(definition->Parse(*second, nullptr), XiDbImportItemImp::kShort);
  EXPECT_EQ(ValueText("Qty"), "<null>");
}

TEST_F(ImportGroupFixture, ARepeatReadsEveryLineAndMovesTheProgress) {
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(
      Definition("Lines", {defs.Text(2208, "All lines"), Repeat({Field("Id"), Field("Name")})}));
  EXPECT_STREQ(definition->GetTitle().GetText(), "All lines");
  // Without records nothing takes the line feed behind the last line: the file ends without one.
  const auto source = Source("1,a\n2,b\n3,c");
  exporttest::Progress progress;
  EXPECT_EQ(definition->Parse(*source, &progress), XiDbImportItemImp::kGoOn);
  // The range is the length of the text: three records of 3 characters and two line feeds make 11.
  // The position moves after each record, to 3, 7 and 11.
  EXPECT_EQ(progress.range, 11);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{3, 7, 11}));
  // Each record overwrites the same row, so the last one is what remains.
  EXPECT_EQ(ValueText("Id"), "3");
  EXPECT_EQ(source->GetLine(), 3);
}

TEST_F(ImportGroupFixture, ARepeatThatReadsNothingEnds) {
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(Definition("Idle", {Repeat({ProbeNode()})}));
  const auto source = Source("abc\n");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  // The probe leaves the position where it was. A repeat that went on regardless would never reach
  // the end of the text, so one pass without progress has to finish it, and that is no error.
  EXPECT_EQ(Log().parses, 1);
}

TEST_F(ImportGroupFixture, ACancelStopsTheRepeat) {
  const auto definition =
      MakeGroup<XiDbImportDefinitionImp>(Definition("Lines", {Repeat({Field("Id")})}));
  const auto source = Source("1\n2\n3\n4");
  exporttest::Progress progress;
  progress.cancelAt = 3;
  // A cancel answers kStop and not kGoOn, so a caller can tell it from a finished file. The row
  // still holds record 3; the fourth was not read.
  EXPECT_EQ(definition->Parse(*source, &progress), XiDbImportItemImp::kStop);
  EXPECT_EQ(ValueText("Id"), "3");
}

class ImportSwitchFixture : public ImportGroupFixture {
protected:
  // A repeat around one switch, so each line picks its own case: H fills Id, D fills Name. The
  // optional default case fills Qty and holds a probe, which shows whether the passes reach the
  // children of that case.
  XiHandle<XiDbImportDefinitionImp> Kinds(bool withDefault) {
    std::vector<XiResNode> cases = {Case("H", {Field("Id")}), Case("D", {Field("Name")})};
    if (withDefault)
      cases.push_back(defs.Composite(2135, {Field("Qty"), ProbeNode()}));
    return MakeGroup<XiDbImportDefinitionImp>(
        Definition("Kinds", {Repeat({defs.Composite(2105, cases)})}));
  }
};

TEST_F(ImportSwitchFixture, TheTextSelectsTheCaseIgnoringLetterCase) {
  const auto definition = Kinds(false);
  // The text up to the comma selects the case, and the case's fields read the rest of the line.
  const auto source = Source("h,1\nd,Ada");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Id"), "1");
  EXPECT_EQ(ValueText("Name"), "Ada");
}

TEST_F(ImportSwitchFixture, ATextWithoutCaseStopsTheRun) {
  const auto definition = Kinds(false);
  const auto source = Source("H,1\nX,2");
  // The switch stops and its answer comes up through the repeat and the definition, so no later
  // line would be read.
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kStop);
  const XiDbImportGroupImp& repeat = static_cast<XiDbImportGroupImp&>(*definition->ChildAt(0));
  // The error is kept at the switch, the first child of the repeat, and not in the fixture's sink,
  // which this local name hides.
  const XiError& sink = repeat.ChildAt(0)->GetErrorSink();
  ASSERT_TRUE(sink->HasError());
  EXPECT_EQ(sink->GetCode(), 206);
  // The message starts with the line of the unknown text, here 2, followed by the file and the
  // text itself.
  EXPECT_EQ(std::string(sink->GetMessage().GetText()), "2 " + Path() + ": 2019 X");
}

TEST_F(ImportSwitchFixture, TheDefaultCaseTakesOtherTextsAndTakesPartInEveryPass) {
  const auto definition = Kinds(true);
  // Prepare, Begin, Parse and End are called in the order of a pass. The default case is kept
  // apart from the matched ones, so each call has to be passed on to it as well; the counts of 1
  // show that this happens once.
  definition->Prepare();
  EXPECT_TRUE(definition->Begin());
  const auto source = Source("X,8");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  definition->End();
  EXPECT_EQ(ValueText("Qty"), "8");
  EXPECT_EQ(Log().prepares, 1);
  EXPECT_EQ(Log().begins, 1);
  EXPECT_EQ(Log().ends, 1);
  EXPECT_EQ(Log().parses, 1);
}

TEST_F(ImportGroupFixture, AChildThatCannotBeginEndsTheGroupsTransaction) {
  Log().beginAnswer = false;
  const auto definition = MakeGroup<XiDbImportDefinitionImp>(
      Definition("Failing", {defs.Name(2033, "People"), ProbeNode(), ProbeNode()}));
  EXPECT_EQ(Entries(sink), Lines{});
  EXPECT_FALSE(definition->Begin());
  // There are two probes but one call: the first refusal ends the round, and the second child is
  // not asked.
  EXPECT_EQ(Log().begins, 1);
  // The definition names a table and so holds a transaction during a pass. After a failed Begin
  // none may stay open.
  EXPECT_FALSE(database->IsInTransaction(false));
}

TEST_F(ImportGroupFixture, BeginAndEndHoldATransactionOverThePass) {
  const auto definition =
      MakeGroup<XiDbImportDefinitionImp>(Definition("Held", {defs.Name(2033, "People"), ProbeNode()}));
  EXPECT_TRUE(definition->Begin());
  // Still open after Begin returns: the transaction spans the whole pass until End, not the single
  // call.
  EXPECT_TRUE(database->IsInTransaction(false));
  definition->End();
  EXPECT_FALSE(database->IsInTransaction(false));
  EXPECT_EQ(Log().ends, 1);
}

TEST_F(ImportGroupFixture, AnUnknownTableIsReported) {
  (void)MakeGroup<XiDbImportDefinitionImp>(Definition("Lost", {defs.Name(2033, "Nowhere")}));
  EXPECT_EQ(Entries(sink), (Lines{"101: 2007 Nowhere"}));
}

//! A parent that finds definitions among its children by name, as the run does.
class Runlike : public TestGroup {
public:
  // Takes the first child whose name is equal when letter case is ignored, and answers null when
  // there is none, which the definition reports as 2021.
  XiDbImportItemImp* FindDefinitionItem(const XiString& name) override {
    for (const XiDbImportItem& child : children) {
      if (child->GetName().Compare(name, 1) == 0)
        return child.Get();
    }
    return nullptr;
  }
};

TEST_F(ImportGroupFixture, PrerequisitesDecideWhetherADefinitionIsRunnable) {
  Runlike run;
  run.database = database;
  run.context = context.Get();
  const auto make = [&](const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    XiHandle<XiDbImportDefinitionImp> made(new XiDbImportDefinitionImp(*reader, &run, context.Get()));
    // Added after construction, so a definition can name as prerequisites those made before it,
    // but not itself or later ones.
    run.children.push_back(XiDbImportItem(made.Get()));
    return made;
  };
  const auto first = make(Definition("First", {}));
  const auto second = make(Definition(
      "Second", {defs.Composite(2094, {defs.Name(2033, "People"), defs.Name(2093, "first"), defs.Name(2093, "None")})}));
  // An unknown prerequisite is reported and then has no further say: Second becomes runnable below
  // although None never exists.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2021 None"}));
  EXPECT_TRUE(first->IsRunnable());
  EXPECT_FALSE(second->IsRunnable());
  const auto source = Source("");
  (void)first->Parse(*source, nullptr);
  // People is still empty, so it is the run of First, over an empty file, that makes Second
  // runnable.
  EXPECT_TRUE(second->IsRunnable());

  const auto third = make(Definition("Third", {defs.Composite(2094, {defs.Name(2033, "People"), defs.Name(2093, "Second")})}));
  EXPECT_FALSE(third->IsRunnable());
  EXPECT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(people->InsertRow(*dbtest::Row(*people, {dbtest::Long(1)}), true));
  EXPECT_TRUE(database->CommitTransaction(true));
  // Here the row in People is enough although Second has not run, just as the run of First was
  // enough for Second. One fulfilled prerequisite will do.
  EXPECT_TRUE(third->IsRunnable());
}

TEST_F(ImportGroupFixture, TheFileNameIsTheExpressionsTextAndTheTitleFallsBackToTheName) {
  const auto named = MakeGroup<XiDbImportDefinitionImp>(
      Definition("Named", {Expression(2045, Literal(XiValue::InitFromText("people.txt")))}));
  EXPECT_STREQ(named->GetFileName().GetText(), "people.txt");
  // The definition has no title text, so its name takes the place.
  EXPECT_STREQ(named->GetTitle().GetText(), "Named");
  EXPECT_STREQ(named->Describe().GetText(), "definition Named");
  const auto plain = MakeGroup<XiDbImportDefinitionImp>(Definition("Plain", {}));
  EXPECT_TRUE(plain->GetFileName().IsEmpty());
}

TEST_F(ImportGroupFixture, AnUnknownSuspendedCheckIsReported) {
  (void)MakeGroup<XiDbImportDefinitionImp>(
      Definition("Checks", {defs.Name(2033, "People"), defs.Name(2116, "Positive"), defs.Name(2116, "Other.Rule")}));
  // A name without a dot is looked up in the definition's own table, where Positive is missing
  // (2029). In Other.Rule the part before the dot names the table, and that is missing already
  // (2007).
  EXPECT_EQ(Entries(sink), (Lines{"101: 2029 Positive", "101: 2007 Other"}));
}

TEST_F(ImportGroupFixture, EscapesAreDisabledForTheWholeDefinition) {
  const auto definition =
      MakeGroup<XiDbImportDefinitionImp>(Definition("Raw", {defs.Bool(2217, true), Field("Name")}));
  // The text has four characters, with a backslash and an n in the middle. The setting stands at
  // the definition and the field below it has to follow, so both characters arrive unchanged.
  const auto source = Source("a\\nb");
  EXPECT_EQ(definition->Parse(*source, nullptr), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Name"), "a\\nb");
}

} // namespace

} // namespace XiDbImportGroupTest
