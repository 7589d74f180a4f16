// Rows dragged out of a list and dropped again: the container and its text,
// the readers of dropped bytes (which come from another program), the
// drag-and-drop definition's targets and the current drop.
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace XiBrDragRowsTest {

using listtest::Rows;

//! The definition of a drag-and-drop element on its own.
const XiResCompositeProperty& DropDefinition() {
  // Shared by DropActions and AcceptActions below, so one Status definition serves both action
  // lists. It is a static declared ahead of root because the lambda that builds root adds it to
  // both.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    const XiResProperty status(
        new XiResPropertyImp("Status", actiontest::StatusActionImp::kId, XiResKind::Expression));
    status->SetMultiple(true);
    (void)statements->AddChild(status, true);
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty drop = composite(top, "DragDrop", 3687);
    value(drop, "Condition", 3688, XiResKind::Expression);
    // Stray is declared here so that the parser lets it through. The drop definition has no use
    // for it, which lets a test check that reading the element reports it.
    value(drop, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty target = composite(drop, "Target", 3689);
    // Several Target elements may stand in one DragDrop. The tests of target order and of running
    // every match depend on this.
    target->SetMultiple(true);
    value(target, "Table", 3008, XiResKind::Name);
    (void)composite(target, "DropActions", 3415)->AddInclude(statements, 0);
    value(target, "Effect", 3690, XiResKind::Bool);
    value(target, "Position", 3691, XiResKind::Expression);
    value(target, "Stored", 3692, XiResKind::Bool);
    value(target, "Keys", 3693, XiResKind::Expression);
    (void)composite(target, "AcceptActions", 3694)->AddInclude(statements, 0);
    return top;
  }();
  return root;
}

XiResNodeWriter NewTree() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

//! A description of the table and fields, as another program may send it.
XiResNodeWriter Description(const char* table, const std::vector<const char*>& fields) {
  // The tree holds the table's name under 2011, then one 2026 composite per field with the field's
  // own name, again under 2011. Only the nesting tells the two uses apart. Only the composites are
  // closed with End; a plain value element needs none. Fields keep the order given, which matters
  // when a target compares them.
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(2011, XiResKind::Name);
  (void)tree.AddValue(XiValue::InitFromText(table));
  for (const char* field : fields) {
    (void)tree.Begin(2026, XiResKind::Composite);
    (void)tree.Begin(2011, XiResKind::Name);
    (void)tree.AddValue(XiValue::InitFromText(field));
    (void)tree.End(2026);
  }
  return tree;
}

// Gives each test two customers, a variable and a separate error sink. Reports of the container
// code land in sink_ and are read with Sunk(), while those from reading a definition are looked up
// with Reported().
class XiBrDragRowsTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    // Upper plays several parts: a number in a Condition, the variable that Position and Keys
    // write to, and the name that a dropped expression must not get evaluated. Starting at 7, it
    // makes a wrong evaluation visible.
    AddVariable("Upper", XiValue::InitFromLong(7));
    Insert(1, "Ann", "Bern");
    Insert(2, "Bob", "Zug");
    // The counter is shared by all tests in the process, so it has to start from zero here.
    actiontest::StatusActionImp::Executions() = 0;
  }
  void TearDown() override {
    // The current drop is static state that refers to the customers' table, so it and info_ are
    // let go before the base class takes down what they refer to. Otherwise one test's drop would
    // still be current in the next.
    XiBrDropInfoImp::ClearCurrentDrop();
    info_.Clear();
    ListTest::TearDown();
  }

  //! The message of the customers' rows, framed.
  std::vector<uint8_t> Message(std::string* text = nullptr) {
    XiBrDragRowSet set{XiDbTable(customers_.Get())};
    for (int32_t id : {1, 2}) {
      // The lookup goes through the first index, so only the id matters in this key row; the empty
      // texts just fill the other columns. The record is read into a row of its own.
      const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
      const XiDbRow row = XiDbRowImp::MakeForTable(*customers_);
      EXPECT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *row, false));
      set.AddRow(*row);
    }
    std::vector<uint8_t> container;
    XiString rendered;
    EXPECT_TRUE(set.MakeMessage(sink_, container, rendered));
    if (text)
      *text = rendered.GetText();
    // Framing puts a four-byte length word in front, so byte 0 of the container is byte 4 of the
    // message. The tests that spoil bytes count on this offset.
    return XiBrFrameDragData(container);
  }
  //! Reads the drag-and-drop element of the text in the application's scope.
  void ReadInfo(const std::string& text) {
    // The reader must stand on the DragDrop element before the definition is constructed from it,
    // hence the Next. Bind comes last and ties the finished definition to the application's
    // context, the same one the tests later pass to DragOver and Drop.
    reader_ = ParseText(DropDefinition(), text.c_str());
    ASSERT_TRUE(reader_->Next());
    info_ = XiBrDropInfo(new XiBrDropInfoImp(*reader_, XiResVariableContext(application_->GetContext().Get())));
    info_->Bind(*application_->GetContext());
  }
  XiValue Variable(const char* name) const {
    return application_->GetContext()->FindVariable(XiString(name))->GetValue();
  }
  //! The last report to the sink, "<code> <text>", or "".
  std::string Sunk() const {
    return sink_->HasError() ? std::to_string(sink_->GetCode()) + " " + sink_->GetMessage().GetText() : "";
  }

  XiError sink_{new XiErrorImp()};
  XiBrDropInfo info_;
};

TEST_F(XiBrDragRowsTest, TheRowsTravelAsAContainerAndAsText) {
  std::string text;
  const std::vector<uint8_t> message = Message(&text);
  // Tabs part the fields and a line feed parts the rows, with none after the last row.
  EXPECT_EQ(text, "1\tAnn\tBern\n2\tBob\tZug");
  XiBrDraggedTable described;
  ASSERT_TRUE(ReadDraggedTable(message, sink_, described));
  EXPECT_STREQ(described.name.GetText(), "Customers");
  ASSERT_EQ(described.fields.size(), 3U);
  EXPECT_STREQ(described.fields[2].GetText(), "City");
  // The dropped rows are read into a memory table of the same name, with copies of the customers'
  // fields and first key, so that the values have matching columns to go to and the original table
  // stays untouched.
  const XiDbTable copy(new XiDbMemoryTableImp(XiString("Customers"), shop_.Get()));
  for (int32_t index = 0; index < customers_->GetFieldCount(); ++index)
    (void)copy->AddField(XiDbFieldImp::MakeCopy(*customers_->FieldAt(index)), false);
  (void)copy->AddKey(XiDbKeyImp::MakeCopy(*customers_->KeyAt(0), *copy));
  ASSERT_TRUE(shop_->BeginLocalTransaction(false));
  // The result is the number of rows read, here both that Message() put in.
  EXPECT_EQ(ReadDraggedRows(message, sink_, *copy), 2);
  (void)shop_->EndLocalTransaction(true);
  EXPECT_EQ(listtest::Records(copy), (Rows{"1/Ann/Bern", "2/Bob/Zug"}));
  EXPECT_EQ(Sunk(), "");
}

// With no row added, MakeMessage and StartDrag both answer false, and a caller can rely on that
// instead of checking for an empty selection first.
TEST_F(XiBrDragRowsTest, AnEmptySetStartsNoDrag) {
  XiBrDragRowSet set{XiDbTable(customers_.Get())};
  std::vector<uint8_t> container;
  XiString text;
  EXPECT_FALSE(set.MakeMessage(sink_, container, text));
  EXPECT_FALSE(set.StartDrag());
}

TEST(XiBrDragTypeKeywordTest, EachTypeHasItsKeyword) {
  using namespace xi_br_drag;
  // The mapping is not reversible: eleven type codes share six keywords. ShortInt and LongInt both
  // give 2002, for example, so a keyword alone does not tell which of the two a field had.
  const std::pair<XiTypeCode, int32_t> cases[] = {
      {XiTypeCode::String, 2009},  {XiTypeCode::VarString, 2009}, {XiTypeCode::Object, 2009},
      {XiTypeCode::ShortInt, 2002}, {XiTypeCode::LongInt, 2002},  {XiTypeCode::Double, 2004},
      {XiTypeCode::Numeric, 2004}, {XiTypeCode::Date, 2005},      {XiTypeCode::Time, 2005},
      {XiTypeCode::Boolean, 2008}, {XiTypeCode::Binary, 2218}};
  for (const auto& [code, keyword] : cases)
    EXPECT_EQ(TypeKeyword(code), keyword) << static_cast<int>(code);
}

TEST(XiResBinaryMemTest, AWriteBeyondTwiceTheCapacityStillFits) {
  const XiError sink(new XiErrorImp());
  const XiResBinaryMem data(new XiResBinaryMemImp(sink));
  ASSERT_TRUE(data->Open(XiResBinaryMode::Create));
  // The size is chosen so that a single doubling is not enough: 1024 grows to 2048, 4096 and then
  // 8192, the first capacity that holds 5000 bytes and the header.
  const std::vector<uint8_t> big(5000, 0x41);
  ASSERT_TRUE(data->Seek(XiResBinaryDataImp::kFileHeaderSize, true));
  ASSERT_TRUE(data->WriteBytes(big.data(), static_cast<uint32_t>(big.size())));
  EXPECT_EQ(data->GetCapacity(), 8192U); // 1024 doubled until it holds the header and the bytes
  EXPECT_EQ(data->GetBuffer().size(), XiResBinaryDataImp::kFileHeaderSize + big.size());
  EXPECT_FALSE(data->Seek(static_cast<uint32_t>(data->GetBuffer().size() + 1), true)); // beyond the length
  // This stands in for a file name, and it is the name that ends the report "Binary resource is
  // invalid: Memory." expected for spoiled drops.
  EXPECT_STREQ(data->GetFileName().GetText(), "Memory");
}

//! A way dropped bytes can be wrong, and whether the container code reports it.
struct BadDrop {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  void (*spoil)(std::vector<uint8_t>& bytes);
  bool framed; //!< the length word fits the bytes
};

// Bytes 0 to 3 are the length word and the container starts at byte 4. Flipping byte 4 therefore
// spoils the magic but leaves the length right, while 0x7F in byte 1 claims at least 32512 bytes
// in either byte order, more than the message has. Cutting the message in half leaves the old
// length in place, and three bytes cannot even hold the word.
const BadDrop kBadDrops[] = {
    {"WrongMagic", [](std::vector<uint8_t>& bytes) { bytes[4] ^= 0xFF; }, true},
    {"LengthBeyondTheBytes", [](std::vector<uint8_t>& bytes) { bytes[1] = 0x7F; }, false},
    {"CutShort", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }, false},
    {"NoLengthWord", [](std::vector<uint8_t>& bytes) { bytes.resize(3); }, false},
    {"DirectoryBeyondTheContainer",
     [](std::vector<uint8_t>& bytes) {
       // Overwrites the directory's offset, at byte 8 of the container, with 16777200. The length
       // word still fits, so only a bounds check on the offset itself can catch this case.
       const uint32_t offset = 0x00FFFFF0;
       std::memcpy(bytes.data() + 4 + 8, &offset, 4);
     },
     true},
};

class XiBrDroppedBytesTest : public XiBrDragRowsTest, public ::testing::WithParamInterface<BadDrop> {};

TEST_P(XiBrDroppedBytesTest, GiveNoReaderAndNothingDropped) {
  std::vector<uint8_t> message = Message();
  GetParam().spoil(message);
  const XiResVariableContext scope(new XiResVariableContextImp());
  EXPECT_FALSE(OpenDraggedResource(message, XiString("Def"), sink_, scope));
  // Checked before the next read, so the report is known to come from OpenDraggedResource. Every
  // way of spoiling the bytes gives the same code and text.
  EXPECT_EQ(Sunk(), "101 Binary resource is invalid: Memory.");
  XiBrDraggedTable described;
  EXPECT_FALSE(ReadDraggedTable(message, sink_, described));
  // The target would accept the unspoiled message, so a refusal below is due to the bytes and not
  // to a table that does not match.
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) DropActions { Status( 0 ) } } }");
  XiDragEvent event;
  // The native layer hands on only a block that holds what its length word says.
  event.data = GetParam().framed ? message.data() : nullptr;
  EXPECT_FALSE(info_->DragOver(event, *application_->GetContext()));
  info_->Drop(event, *application_->GetContext());
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drops, XiBrDroppedBytesTest, ::testing::ValuesIn(kBadDrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrDragRowsTest, ADirectoryOfOtherRecordsOrOtherLetterCaseGivesNoReader) {
  const XiResNodeWriter description = Description("Customers", {"Id", "Name", "City"});
  const XiBrDragResource resources[] = {{"DEF", &description}};
  std::vector<uint8_t> container;
  ASSERT_TRUE(XiBrWriteDragContainer(sink_, resources, container));
  const XiResVariableContext scope(new XiResVariableContextImp());
  // Resource names are compared with regard to letter case: an entry "DEF" is not found as "Def".
  // Table and field names, by contrast, match in any case.
  EXPECT_FALSE(OpenDraggedResource(XiBrFrameDragData(container), XiString("Def"), sink_, scope));
  EXPECT_TRUE(OpenDraggedResource(XiBrFrameDragData(container), XiString("DEF"), sink_, scope));
  XiResNodeWriter stray = NewTree(); // a directory record that is not an entry
  (void)stray.Begin(26, XiResKind::Composite);
  (void)stray.Begin(2, XiResKind::String);
  (void)stray.AddValue(XiValue::InitFromText("Def"));
  (void)stray.End(26);
  const XiBrDragResource named[] = {{"Def", &description}};
  ASSERT_TRUE(XiBrWriteDragContainer(sink_, named, container, &stray));
  EXPECT_FALSE(OpenDraggedResource(XiBrFrameDragData(container), XiString("Def"), sink_, scope));
  // A name that is not found is no error: the container itself is valid, so the sink stays empty,
  // unlike for spoiled bytes.
  EXPECT_EQ(Sunk(), "");
}

TEST_F(XiBrDragRowsTest, StoredValuesAreReadAsLiteralsOnly) {
  const XiResNodeWriter description = Description("Customers", {"Id", "Name", "City"});
  XiResNodeWriter rows = NewTree();
  (void)rows.Begin(3148, XiResKind::Composite);
  // Values go to the columns by position: 9 to Id, the expression to Name, "Thun" to City. The
  // expression leaves its column null rather than giving Upper's 7, and still takes up its place,
  // so "Thun" does not slip into Name. The fourth value has no column and is dropped.
  rows.WriteValueElement(3028, XiValue::InitFromLong(9));
  (void)rows.Begin(3028, XiResKind::Expression); // an expression naming a variable is not run
  (void)rows.SetExpression(XiExprFactory::MakeIdentifier(XiString("Upper")));
  rows.WriteValueElement(3028, XiValue::InitFromText("Thun"));
  rows.WriteValueElement(3028, XiValue::InitFromText("beyond the last column"));
  (void)rows.End(3148);
  const XiBrDragResource resources[] = {{"Def", &description}, {"Data", &rows}};
  std::vector<uint8_t> container;
  ASSERT_TRUE(XiBrWriteDragContainer(sink_, resources, container));
  std::vector<uint8_t> message = XiBrFrameDragData(container);
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) } }");
  XiDragEvent event;
  event.data = message.data();
  // This has to come before GetDroppedRows: the drag-over checks the description in "Def" and
  // makes the drop current, and the rows in "Data" are then read from that current drop.
  ASSERT_TRUE(info_->DragOver(event, *application_->GetContext()));
  const XiDbTable dropped = XiBrDropInfoImp::GetDroppedRows();
  ASSERT_TRUE(dropped);
  EXPECT_EQ(listtest::Records(dropped), (Rows{"9/null/Thun"}));
}

TEST_F(XiBrDragRowsTest, TheDefinitionReadsItsTargetsAndReportsStrayElements) {
  ReadInfo("DragDrop { Condition( Upper > 3 ) Stray( 1 ) Target { Table( Shop.Customers ) Effect( 1 ) Stored( 1 ) } "
           "Target { Table( Nowhere ) } }");
  // The target whose table cannot be found is still counted and keeps its place; it merely has no
  // accepted table, as the check of target 1 shows.
  ASSERT_EQ(info_->GetTargetCount(), 2);
  EXPECT_TRUE(info_->GetDragCondition());
  EXPECT_EQ(info_->TargetAt(0).accepted.Get(), customers_.Get());
  EXPECT_EQ(info_->TargetAt(0).dropEffect, 1);
  EXPECT_EQ(info_->TargetAt(0).stored, 1);
  EXPECT_FALSE(info_->TargetAt(1).accepted);
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
  EXPECT_NE(Reported().find("602"), std::string::npos) << Reported();
  const XiBrDropInfo clone = info_->Clone();
  ASSERT_EQ(clone->GetTargetCount(), 2);
  EXPECT_EQ(clone->TargetAt(0).accepted.Get(), customers_.Get());
  EXPECT_TRUE(clone->GetDragCondition());
}

TEST_F(XiBrDragRowsTest, TargetsMatchTheTableAndFieldsWhateverTheLetterCase) {
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) } }");
  // A description matches when the table's name, the number of fields and the name at each
  // position agree. One field too few, one too many, or the same fields in another order is
  // refused.
  const XiBrDropTarget& target = info_->TargetAt(0);
  EXPECT_TRUE(target.Accepts({XiString("CUSTOMERS"), {XiString("id"), XiString("NAME"), XiString("City")}}));
  EXPECT_FALSE(target.Accepts({XiString("Customers"), {XiString("Id"), XiString("Name")}}));
  EXPECT_FALSE(target.Accepts(
      {XiString("Customers"), {XiString("Id"), XiString("Name"), XiString("City"), XiString("Zip")}}));
  EXPECT_FALSE(target.Accepts({XiString("Customers"), {XiString("Name"), XiString("Id"), XiString("City")}}));
  EXPECT_FALSE(target.Accepts({XiString("Orders"), {XiString("Id"), XiString("Name"), XiString("City")}}));
}

TEST_F(XiBrDragRowsTest, ADragOverAnswersFromTheFirstTargetAndADropRunsEveryMatch) {
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) Effect( 1 ) Position( Upper ) AcceptActions { Status( 0 ) } } "
           "Target { Table( Shop.Customers ) DropActions { Status( 0 ) } Keys( Upper ) } "
           "Target { Table( Shop.Customers ) DropActions { Status( 0 ) } } }");
  std::vector<uint8_t> message = Message();
  XiDragEvent event;
  event.data = message.data();
  // The last argument is the position flag. Position( Upper ) receives its negation, so true here
  // leaves Upper false. Only the first target's accept actions run, and its Effect( 1 ) becomes
  // answer2.
  EXPECT_TRUE(info_->DragOver(event, *application_->GetContext(), true)); // no return: accepted
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_EQ(event.answer2, 1);
  EXPECT_FALSE(Variable("Upper").AsBool()); // told the negation of the position flag
  EXPECT_EQ(XiBrDropInfoImp::GetCurrentDropDefinition().Get(), customers_.Get());
  // The current drop keeps its own copy of the bytes: the event's may go.
  std::fill(message.begin(), message.end(), 0);
  const XiDbTable dropped = XiBrDropInfoImp::GetDroppedRows();
  ASSERT_TRUE(dropped);
  EXPECT_EQ(listtest::Records(dropped), (Rows{"1/Ann/Bern", "2/Bob/Zug"}));
  // Asking again gives the very same table object, so the bytes are not read a second time for one
  // drop.
  EXPECT_EQ(XiBrDropInfoImp::GetDroppedRows().Get(), dropped.Get()); // read once
  // The old bytes were zeroed above, so the message is built anew, and the event must be pointed
  // at the new buffer.
  message = Message();
  event.data = message.data();
  event.copy = 1;
  actiontest::StatusActionImp::Executions() = 0;
  info_->Drop(event, *application_->GetContext(), false);
  // All three targets match, but the first has no drop actions, so two executions are counted.
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 2);
  EXPECT_TRUE(Variable("Upper").AsBool()); // the key state of the second target's argument
  // The same event still held 1 from the drag-over, so the 0 shows that Drop wrote the answer
  // itself; the last target gives no Effect.
  EXPECT_EQ(event.answer2, 0);             // the last target's effect
}

TEST_F(XiBrDragRowsTest, ADropStaysCurrentUntilADragOverFindsNoTarget) {
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) DropActions { Status( 0 ) } } }");
  std::vector<uint8_t> message = Message();
  XiDragEvent event;
  event.data = message.data();
  // No drag-over comes first here: Drop by itself makes the drop current and keeps its own copy of
  // the bytes.
  info_->Drop(event, *application_->GetContext(), true);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  std::fill(message.begin(), message.end(), 0); // the event's bytes go with it
  EXPECT_EQ(XiBrDropInfoImp::GetCurrentDropDefinition().Get(), customers_.Get()) << "the accepted table stays";
  const XiDbTable dropped = XiBrDropInfoImp::GetDroppedRows();
  ASSERT_TRUE(dropped);
  EXPECT_EQ(listtest::Records(dropped), (Rows{"1/Ann/Bern", "2/Bob/Zug"}));
  XiDragEvent empty;
  EXPECT_FALSE(info_->DragOver(empty, *application_->GetContext()));
  EXPECT_EQ(XiBrDropInfoImp::GetCurrentDropDefinition().Get(), customers_.Get()) << "no data: nothing asked";
  // A readable description of a table that no target accepts is what ends the current drop; after
  // it, both the definition and the rows are gone. An event without data, as above, changes
  // nothing.
  const XiResNodeWriter other = Description("Orders", {"Id"});
  const XiBrDragResource resources[] = {{"Def", &other}};
  std::vector<uint8_t> container;
  ASSERT_TRUE(XiBrWriteDragContainer(sink_, resources, container));
  std::vector<uint8_t> orders = XiBrFrameDragData(container);
  XiDragEvent foreign;
  foreign.data = orders.data();
  EXPECT_FALSE(info_->DragOver(foreign, *application_->GetContext()));
  EXPECT_FALSE(XiBrDropInfoImp::GetCurrentDropDefinition());
  EXPECT_FALSE(XiBrDropInfoImp::GetDroppedRows());
}

TEST_F(XiBrDragRowsTest, AnAcceptReturningRefusesAndNoMatchClearsTheCurrentDrop) {
  ReadInfo("DragDrop { Target { Table( Shop.Customers ) AcceptActions { Status( 4 ) } } }");
  std::vector<uint8_t> message = Message();
  XiDragEvent event;
  event.data = message.data();
  // Status( 4 ) makes the accept actions return early, yet the table still becomes current, as the
  // next check shows.
  EXPECT_TRUE(info_->DragOver(event, *application_->GetContext())); // returned with the preset true
  ASSERT_TRUE(XiBrDropInfoImp::GetCurrentDropDefinition());
  const XiResNodeWriter other = Description("Orders", {"Id"});
  const XiBrDragResource resources[] = {{"Def", &other}};
  std::vector<uint8_t> container;
  ASSERT_TRUE(XiBrWriteDragContainer(sink_, resources, container));
  std::vector<uint8_t> orders = XiBrFrameDragData(container);
  event.data = orders.data();
  EXPECT_FALSE(info_->DragOver(event, *application_->GetContext()));
  EXPECT_FALSE(XiBrDropInfoImp::GetCurrentDropDefinition());
  XiDragEvent empty;
  EXPECT_FALSE(info_->DragOver(empty, *application_->GetContext()));
}

} // namespace XiBrDragRowsTest
