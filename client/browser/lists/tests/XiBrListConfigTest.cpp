// A list's configuration written as a node tree and read back: the sort
// order, the columns' layouts, the filter, the fixed columns and what a
// configuration from elsewhere may hold.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "xi/lm/LmSelect.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrListConfigTest {

using listtest::Rows;

// The list shows two of the record's three columns. Name and City are definitions 0 and 1 here but
// columns 1 and 2 of the record, whose column 0 is the key. SortByColumn takes the definition,
// while a configuration's sort column holds the record's index.
constexpr char kList[] = "Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }";

// Each call makes a root of its own, so a tree written by one test holds nothing from another.
XiResNodeWriter NewTree() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

void Short(XiResNodeWriter& tree, int32_t id, int16_t number) {
  (void)tree.Begin(id, XiResKind::Short);
  (void)tree.AddValue(XiValue::InitFromShort(number));
}

//! A sort column entry of a configuration.
void SortColumn(XiResNodeWriter& tree, int16_t row, int16_t column, bool descending) {
  (void)tree.Begin(XiBrListImp::kConfigSortColumnId, XiResKind::Composite);
  // A sort column is named by two indexes, the access row and the column within it, and not by a
  // column id. The tests use row 0 for Customers.
  Short(tree, XiBrListImp::kConfigRowIndexId, row);
  Short(tree, XiBrListImp::kConfigColumnIndexId, column);
  (void)tree.Begin(XiBrListImp::kConfigDescendingId, XiResKind::Bool);
  (void)tree.AddValue(XiValue::InitFromBool(descending ? 1 : 0));
  (void)tree.End(XiBrListImp::kConfigSortColumnId);
}

// Common ground for the configuration tests: three known records and a way to read a tree back
// with its messages caught apart from the application's.
class XiBrListConfigTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    // The records come out in a different order for each way of sorting: Bob, Ann, Cy by key; Ann,
    // Bob, Cy by name; Ann, Cy, Bob by city. What Shown() returns therefore tells which order is
    // in force.
    Insert(1, "Bob", "Zug");
    Insert(2, "Ann", "Bern");
    Insert(3, "Cy", "Thun");
  }
  //! Reads the tree's configuration element into the list; the messages reported go to reported_.
  void Read(const XiResNodeWriter& tree, bool applySortOrder) {
    // A sink made for this one read keeps earlier messages out of reported_.
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(tree.GetRoot(), sink));
    // ReadConfig expects the reader to stand on the configuration element already, so the step
    // onto it is made here.
    ASSERT_TRUE(reader->Next());
    List().ReadConfig(*reader, XiBrListImp::ConfigOptions{applySortOrder});
    // The text is replaced at each read, so "" means that the latest read reported nothing.
    reported_ = sink->HasError() ? std::to_string(sink->GetCode()) + " " + sink->GetMessage().GetText() : "";
  }

  std::string reported_;
};

TEST_F(XiBrListConfigTest, TheSortOrderAndFixedColumnsComeBackAsWritten) {
  Open(kList);
  List().SortByColumn(List().ColumnDefinitionAt(1), true); // City, descending
  List().SetFixedColumns(1);
  const Rows byCityDown{"Bob|Zug", "Cy|Thun", "Ann|Bern"};
  ASSERT_EQ(Shown(), byCityDown);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  // Both settings are changed after writing; otherwise the list would look right even if the
  // configuration were not read at all.
  List().SortByColumn(List().ColumnDefinitionAt(0), false);
  List().SetFixedColumns(0);
  const Rows byName{"Ann|Bern", "Bob|Zug", "Cy|Thun"};
  ASSERT_EQ(Shown(), byName);
  Read(written, false); // not asked to sort: the order stays
  EXPECT_EQ(Shown(), byName);
  // The fixed columns come back although the sort order was not asked for: the option holds back
  // the order alone.
  EXPECT_EQ(List().GetFixedColumns(), 1);
  Read(written, true);
  EXPECT_EQ(reported_, "");
  EXPECT_EQ(Shown(), byCityDown);
  const XiDbSortOrder order = List().GetView()->GetSortOrderRef();
  // The order may hold more than the one column asked for, so the count is checked as a minimum.
  ASSERT_GE(order->ColumnCount(), 1);
  EXPECT_EQ(order->ColumnAt(0)->GetPosition()->GetColumnIndex(), 2); // City, then the key that makes it unique
  EXPECT_TRUE(order->ColumnAt(0)->IsDescending());
}

// Bad entries are put before the good one, so the test also shows that dropping an entry does not
// end the reading of the sort order.
TEST_F(XiBrListConfigTest, ASortColumnBeyondTheRowsColumnsIsDroppedAndStrayElementsReported) {
  Open(kList);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)tree.Begin(XiBrListImp::kConfigSortOrderId, XiResKind::Composite);
  SortColumn(tree, 0, 99, false); // no such column
  SortColumn(tree, 5, 0, false);  // no such access row
  // The valid entry comes third in the tree but must end up as the first sort key, with no gaps
  // left for the two that were dropped.
  SortColumn(tree, 0, 2, false);  // City
  (void)tree.End(XiBrListImp::kConfigSortOrderId);
  Short(tree, 3999, 1); // no property of a configuration
  (void)tree.End(XiBrListImp::kConfigId);
  Read(tree, true);
  const XiDbSortOrder order = List().GetView()->GetSortOrderRef();
  ASSERT_GE(order->ColumnCount(), 1);
  EXPECT_EQ(order->ColumnAt(0)->GetPosition()->GetColumnIndex(), 2);
  EXPECT_FALSE(order->ColumnAt(0)->IsDescending());
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Cy|Thun", "Bob|Zug"}));
  // The code at the start of the message is compared, and the wording is left open. The full text
  // is printed if the check fails.
  EXPECT_EQ(reported_.substr(0, 3), "101") << reported_;
}

TEST_F(XiBrListConfigTest, TheColumnsLayoutsComeBeforeTheFilterAndTheFixedColumns) {
  Open(kList);
  List().SortByColumn(List().ColumnDefinitionAt(1), true);
  // Column 0 of the record is the key, which the list does not show. It can be filtered on all the
  // same.
  const XiDbColumn id = List().GetView()->GetRowGroup()->GetMainRow()->GetColumn(0);
  List().SetFilter(id.MakeVariableExpression().MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(1))));
  List().SetFixedColumns(1);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  const XiError sink(new XiErrorImp());
  const XiResource reader(new XiResourceImp(written.GetRoot(), sink));
  std::string ids;
  ASSERT_TRUE(reader->Next());
  while (reader->Next()) {
    ids += std::to_string(reader->GetPropertyId()) + " ";
    // Composite elements are passed over as a whole, so that the ids inside a sort order or a
    // column layout do not get into the list of top-level ids.
    if (reader->IsComposite())
      reader->StepOver();
  }
  // The 1637 appears twice, once for each column of the list, and stands before the last two, the
  // filter and the fixed columns.
  EXPECT_EQ(ids, "1050 3052 1637 1637 3142 1611 ");
}

// WriteConfig puts the column layouts before the filter. This tree is built by hand with the
// layouts at the end, so the reader must not rely on their place.
TEST_F(XiBrListConfigTest, AConfigurationStoredWithTheLayoutsLastReadsBackAlike) {
  Open(kList);
  const XiDbColumn id = List().GetView()->GetRowGroup()->GetMainRow()->GetColumn(0);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  // 20 is the id of the tests' list, the same one the list writes for itself in the states below.
  Short(tree, 1050, 20);
  (void)tree.Begin(XiBrListImp::kConfigSortOrderId, XiResKind::Composite);
  SortColumn(tree, 0, 2, true); // City, descending
  (void)tree.End(XiBrListImp::kConfigSortOrderId);
  ASSERT_TRUE(tree.Begin(XiBrListImp::kConfigFilterId, XiResKind::Expression));
  (void)tree.SetExpression(id.MakeVariableExpression().MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(1))));
  Short(tree, XiBrListImp::kConfigFixedColumnsId, 1);
  // The layouts are written by the shown columns themselves, so this part of the tree has the form
  // the list really produces.
  for (int32_t index = 0; index < List().ChildCount(); ++index)
    static_cast<XiBrColumnImp&>(*List().GetChild(index)).SaveState(tree);
  (void)tree.End(XiBrListImp::kConfigId);
  Read(tree, true);
  EXPECT_EQ(reported_, "");
  EXPECT_EQ(Shown(), (Rows{"Cy|Thun", "Ann|Bern"})); // Bob (1) filtered out, by City descending
  EXPECT_EQ(List().GetFixedColumns(), 1);
}

TEST_F(XiBrListConfigTest, AListWithoutAViewWritesItsIdAndFixedColumns) {
  // The column shows a constant and no table is named, so there is no view. The sort order, the
  // filter and the column layouts are then all left out.
  Open("Column { Value( 1 ) }");
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  const XiError sink(new XiErrorImp());
  const XiResource reader(new XiResourceImp(written.GetRoot(), sink));
  std::string ids;
  ASSERT_TRUE(reader->Next());
  EXPECT_EQ(reader->GetPropertyId(), XiBrListImp::kConfigId);
  // Nothing is stepped over here, so an unexpected composite would show up through the ids inside
  // it.
  while (reader->Next())
    ids += std::to_string(reader->GetPropertyId()) + " ";
  EXPECT_EQ(ids, "1050 1611 ");
}

TEST_F(XiBrListConfigTest, TheWindowsSavedLayoutBringsTheListsConfigurationBack) {
  Open(kList);
  List().SortByColumn(List().ColumnDefinitionAt(1), true); // City, descending
  List().SetFixedColumns(1);
  const Rows byCityDown{"Bob|Zug", "Cy|Thun", "Ann|Bern"};
  ASSERT_EQ(Shown(), byCityDown);
  // The layout's definition knows the window's sides; the list's configuration brings its own.
  const XiResCompositeProperty layout(new XiResCompositePropertyImp("Layout", -1));
  // A property is defined for each side of the window before the state is written through this
  // layout.
  for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    browsertest::AddValueProperty(layout, name, id, XiResKind::Short);
  XiResNodeWriter written{XiResBaseProperty(layout.Get())};
  auto& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
  itf.SaveState(written);
  List().SortByColumn(List().ColumnDefinitionAt(0), false);
  List().SetFixedColumns(0);
  // This proves that the list has really moved away from the saved order before the restore.
  ASSERT_NE(Shown(), byCityDown);
  const XiError sink(new XiErrorImp());
  const XiResource reader(new XiResourceImp(written.GetRoot(), sink));
  XiBrInterfaceImp::StateOptions options;
  options.size = 0;
  options.position = 0;
  // The reader is handed over before its first element, unlike in Read(), which steps onto the
  // configuration before calling ReadConfig.
  itf.RestoreState(*reader, options);
  EXPECT_FALSE(sink->HasError()) << sink->GetMessage().GetText();
  EXPECT_EQ(Shown(), byCityDown);
  EXPECT_EQ(List().GetFixedColumns(), 1);
}

//! A configuration of the list's id and a property no configuration takes, reported while it is read.
XiResNodeWriter ConfigWithStrayProperty() {
  // The stray property makes ReadConfig report exactly one message in the middle of its work. The
  // tests below use that moment to look at the list while it is being read.
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  Short(tree, 1050, 20);
  Short(tree, 3999, 1);
  (void)tree.End(XiBrListImp::kConfigId);
  return tree;
}

//! A sink that notes whether the list was shown when each message was reported.
class ShownAtReportSink : public XiErrorImp {
public:
  // The sink keeps a reference, so the list has to outlive it.
  explicit ShownAtReportSink(const XiBrListImp& list) : list_(list) {}
  bool Report(int32_t code, const XiString& message) override {
    // The words are appended, so the text also tells how often something was reported: "hidden "
    // on its own means one message.
    shown += list_.IsShown() ? "shown " : "hidden ";
    // The list is held as const, and the cast is there for the call to HasFocusInList.
    focused += const_cast<XiBrListImp&>(list_).HasFocusInList() ? "in the list " : "elsewhere ";
    // The message is passed on, so the sink still records errors like a plain one.
    return XiErrorImp::Report(code, message);
  }
  std::string shown;
  std::string focused;

private:
  const XiBrListImp& list_;
};

TEST_F(XiBrListConfigTest, TheListIsHiddenWhileItsConfigurationIsRead) {
  Open(kList);
  ASSERT_TRUE(List().IsShown());
  // The handle keeps the sink's own type, so its notes can be read after the reader has used the
  // same object as an XiError.
  const XiHandle<ShownAtReportSink> sink(new ShownAtReportSink(List()));
  const XiResource reader(new XiResourceImp(ConfigWithStrayProperty().GetRoot(), XiError(sink.Get())));
  ASSERT_TRUE(reader->Next());
  List().ReadConfig(*reader, XiBrListImp::ConfigOptions{true});
  // Exactly one message came, and the list was out of sight at that time.
  EXPECT_EQ(sink->shown, "hidden ");
  EXPECT_TRUE(List().IsShown()) << "shown again once it is read";
}

TEST_F(XiBrListConfigTest, ACellOfTheListGivesUpTheFocusWhileTheConfigurationIsRead) {
  Open(kList);
  // The focus is put on a cell of the second row and not the first, so that a current row which
  // fell back to the start would be noticed.
  ASSERT_TRUE(List().FocusCell(1, 1));
  browsertest::Pump();
  ASSERT_TRUE(List().HasFocusInList());
  const XiHandle<ShownAtReportSink> sink(new ShownAtReportSink(List()));
  const XiResource reader(new XiResourceImp(ConfigWithStrayProperty().GetRoot(), XiError(sink.Get())));
  ASSERT_TRUE(reader->Next());
  List().ReadConfig(*reader, XiBrListImp::ConfigOptions{true});
  browsertest::Pump();
  // This was noted during the read. The checks after it look at the list when the read is over.
  EXPECT_EQ(sink->focused, "elsewhere ");
  EXPECT_EQ(List().GetCurrentRecord(), List().RecordAtRow(1)) << "the current row stays current";
  EXPECT_TRUE(List().HasFocusInList()) << "the focus comes back once the configuration is read";
}

TEST_F(XiBrListConfigTest, AFieldOutsideTheListKeepsTheFocusAcrossTheRead) {
  Open(kList, "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
  // The list has the focus first and the field takes it afterwards. The list is thus left with a
  // current row but without the focus, the state in which a read could wrongly pull the focus
  // back.
  ASSERT_TRUE(List().FocusCell(1, 1));
  browsertest::Pump();
  const XiControl field = window_->GetInterface()->FindControl(30);
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->SetFocus(0));
  browsertest::Pump();
  ASSERT_EQ(window_->GetInterface()->GetFocusControl().Get(), field.Get());
  // The current row must have survived the move to the field; otherwise the test would not cover
  // that case.
  ASSERT_EQ(List().GetCurrentRecord(), List().RecordAtRow(1));
  Read(ConfigWithStrayProperty(), true);
  browsertest::Pump();
  EXPECT_EQ(window_->GetInterface()->GetFocusControl().Get(), field.Get()) << "the field keeps the focus";
  EXPECT_FALSE(List().HasFocusInList());
}

TEST_F(XiBrListConfigTest, EachColumnDefinitionTakesTheShownColumnsEnabledAttribute) {
  Open(kList);
  // The shown column and its definition are two objects with the same id. The test changes the
  // attribute on the shown one and expects it on the definition after the read.
  const XiControl city = List().GetChild(1);
  ASSERT_TRUE(city);
  ASSERT_EQ(city->GetId(), List().ColumnDefinitionAt(1).GetId());
  ASSERT_TRUE(List().ColumnDefinitionAt(1).HasAttribute(XI_ATR_ENABLED));
  city->SetAttribute(XI_ATR_ENABLED, false);
  Read(ConfigWithStrayProperty(), true);
  EXPECT_FALSE(List().ColumnDefinitionAt(1).HasAttribute(XI_ATR_ENABLED));
  // The first column was not touched, so its definition must stay enabled: the attribute is taken
  // column by column.
  EXPECT_TRUE(List().ColumnDefinitionAt(0).HasAttribute(XI_ATR_ENABLED));
}

//! Logs the elements written as "begin 3121", "value 5", "end 3121".
class LoggingWriter : public XiResElementWriter {
public:
  // Each call answers true, so the code that writes goes on to the end and the log holds the whole
  // state.
  bool BeginById(int32_t id) override {
    log += "begin " + std::to_string(id) + "\n";
    return true;
  }
  bool AddValue(const XiValue& value) override {
    // Values are logged in their text form, which is why a boolean appears as TRUE or FALSE in the
    // expected texts.
    log += std::string("value ") + value.AsString().GetText() + "\n";
    return true;
  }
  bool End(int32_t id) override {
    log += "end " + std::to_string(id) + "\n";
    return true;
  }
  std::string log;
};

//! The state's rows of the three customers, the second one marked selected when asked.
std::string StateRows(bool secondSelected) {
  // Each row carries three 1028 elements, for Id, Name and City. The key is among them although
  // the list does not show it. A selected row has an extra 3638 before its values, and that
  // element has no value of its own.
  return "begin 3842\nbegin 3037\nvalue 1\nbegin 1028\nvalue 1\nbegin 1028\nvalue Bob\nbegin 1028\nvalue Zug\nend 3842\n"
         "begin 3842\nbegin 3037\nvalue 2\n" +
         std::string(secondSelected ? "begin 3638\n" : "") +
         "begin 1028\nvalue 2\nbegin 1028\nvalue Ann\nbegin 1028\nvalue Bern\nend 3842\n"
         "begin 3842\nbegin 3037\nvalue 3\nbegin 1028\nvalue 3\nbegin 1028\nvalue Cy\nbegin 1028\nvalue Thun\nend 3842\n";
}

//! The state's columns of the list of names and cities: each column's own elements in a column element.
constexpr char kStateColumns[] =
    "begin 3123\nbegin 1050\nvalue 2\nbegin 1758\nvalue TRUE\n"
    "begin 1065\nvalue Name\nbegin 3022\nvalue Name\nend 3123\n"
    "begin 3123\nbegin 1050\nvalue 3\nbegin 1758\nvalue TRUE\n"
    "begin 1065\nvalue City\nbegin 3022\nvalue City\nend 3123\n";

TEST_F(XiBrListConfigTest, TheStateHoldsTheViewsRowsAndWhichOfThemAreSelected) {
  Open(std::string("SelectionInTable( True ) ") + kList);
  ASSERT_EQ(Reported(), "");
  // The record's position is copied into a row group of its own, which is then what gets selected.
  const XiDbRowGroup second(new XiDbRowGroupImp(*List().RecordAtRow(1)->position));
  ASSERT_TRUE(List().SelectRecord(second, true));
  LM_RECORD* lm = Lm();
  // Otherwise the list manager's selection could add an element of its own after the columns, as
  // the selection cases below show.
  lm->selection_kind = LM_SEL_NONE; // the list manager tracks no selection of its own
  LoggingWriter writer;
  // This goes through the list's hook, whereas the tests below call WriteState directly.
  XiBrHookImp::Of(List())->WriteDescription(writer);
  // No sorting was asked for, and the order still holds one entry: the key Id, column 0, not
  // descending.
  EXPECT_EQ(writer.log, "begin 3121\nbegin 1050\nvalue 20\nbegin 2145\nbegin 3052\n"
                        "begin 3434\nbegin 1004\nvalue Id\nbegin 3037\nvalue 0\nbegin 3172\nvalue 0\nbegin 2031\n"
                        "value FALSE\nend 3434\nend 3052\n" +
                            StateRows(true) + "end 2145\n" + kStateColumns + "end 3121\n");
}

TEST_F(XiBrListConfigTest, TheStateHoldsTheSortOrderByNameAndTheFilterAsText) {
  Open(kList);
  List().SortByColumn(List().ColumnDefinitionAt(1), true); // City, descending
  AddVariable("Limit", XiValue::InitFromLong(2));
  XiResActionArgument filter;
  filter.SetExpression(actiontest::Binary(XiExprOperator::Greater, actiontest::Id("Customers.Id"),
                                          actiontest::Id("Limit")));
  // The filter names a field and a variable, so it has to be bound in the list's context before
  // its expression is handed to the list.
  ASSERT_TRUE(filter.Bind(*List().GetContext()));
  List().SetFilter(filter.GetExpression());
  Lm()->selection_kind = LM_SEL_NONE;
  LoggingWriter writer;
  List().WriteState(writer);
  const std::string& log = writer.log;
  // The log is cut at the first row or at the end of the view, whichever comes first, so the test
  // does not depend on how many rows pass the filter. If one of the two is not found, npos is the
  // largest value and min takes the other.
  EXPECT_EQ(log.substr(0, std::min(log.find("begin 3842"), log.find("end 2145"))),
            "begin 3121\nbegin 1050\nvalue 20\nbegin 2145\nbegin 3052\n"
            "begin 3434\nbegin 1004\nvalue City\nbegin 3037\nvalue 0\nbegin 3172\nvalue 2\nbegin 2031\nvalue TRUE\n"
            "end 3434\n"
            "begin 3434\nbegin 1004\nvalue Id\nbegin 3037\nvalue 0\nbegin 3172\nvalue 0\nbegin 2031\nvalue FALSE\n"
            "end 3434\nend 3052\nbegin 3142\nvalue Customers . Id  greater than  Limit\n");
}

TEST_F(XiBrListConfigTest, TheStateHoldsEachColumnsOwnElementsAfterTheView) {
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
       "Column { Id( 32 ) Value( Customers.City ) }");
  ASSERT_EQ(Reported(), "");
  Lm()->selection_kind = LM_SEL_NONE;
  LoggingWriter writer;
  List().WriteState(writer);
  const std::string& log = writer.log;
  const size_t view = log.find("end 2145\n");
  ASSERT_NE(view, std::string::npos) << log;
  // The text to skip, "end 2145" with its line feed, is 9 characters long. What follows are the
  // columns, with the ids 31 and 32 from the definition; columns without an id appear as 2 and 3
  // in kStateColumns.
  EXPECT_EQ(log.substr(view + 9),
            "begin 3123\nbegin 1050\nvalue 31\nbegin 1758\nvalue TRUE\n"
            "begin 1065\nvalue Name\nbegin 3022\nvalue Name\nend 3123\n"
            "begin 3123\nbegin 1050\nvalue 32\nbegin 1758\nvalue TRUE\n"
            "begin 1065\nvalue City\nbegin 3022\nvalue City\nend 3123\n"
            "end 3121\n");
}

// One selection set directly in the list manager's record, and the element the state must hold for
// it.
struct SelectionCase {
  const char* name;
  int32_t kind;
  int32_t attribute; //!< LM_ROW or LM_COLUMN
  // The indexes to mark, in the order of marking. The state lists them in ascending order: {2, 0}
  // is written as 0, then 2.
  std::vector<int32_t> selected;
  // The expected element, or "" where none may be written. Nothing selected leaves the element out
  // altogether instead of writing an empty one.
  const char* written;
};

class XiBrListStateSelectionTest : public XiBrListConfigTest, public ::testing::WithParamInterface<SelectionCase> {};

const SelectionCase kSelectionCases[] = {
    {"SelectedRowsByIndex", LM_SEL_ROWS, LM_ROW, {2, 0}, "begin 3840\nbegin 3123\nvalue 0\nbegin 3123\nvalue 2\nend 3840\n"},
    {"WholeColumnsByIndex", LM_SEL_COLUMNS, LM_COLUMN, {1}, "begin 3840\nbegin 3148\nvalue 1\nend 3840\n"},
    {"NothingSelectedWritesNoSelection", LM_SEL_ROWS, LM_ROW, {}, ""},
};

TEST_P(XiBrListStateSelectionTest, WrittenAfterTheView) {
  Open(kList);
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm, nullptr);
  // Whatever is already selected after opening is cleared, so the case's own indexes are the whole
  // selection. Masking out the one bit leaves the rows' other attributes as they are.
  for (int32_t row = 0; row < lm_get_nbr_rows(lm); ++row)
    lm_set_attrib(lm, LM_ROW, row, 0, lm_get_attrib(lm, LM_ROW, row, 0) & ~kLmSelected, 0);
  // The kind and the marks must agree: rows go with LM_ROW and columns with LM_COLUMN, as the
  // cases pair them.
  lm->selection_kind = GetParam().kind;
  for (const int32_t index : GetParam().selected)
    lm_set_attrib(lm, GetParam().attribute, index, 0, lm_get_attrib(lm, GetParam().attribute, index, 0) | kLmSelected, 0);
  LoggingWriter writer;
  List().WriteState(writer);
  const std::string& log = writer.log;
  const size_t view = log.find("end 2145\n");
  ASSERT_NE(view, std::string::npos) << log;
  // The selection has its place after the columns and before the end of the list's element.
  EXPECT_EQ(log.substr(view + 9), kStateColumns + std::string(GetParam().written) + "end 3121\n");
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListStateSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of Short for 32-bit values. A simple element needs no End, which is called for
// composites alone.
void Long(XiResNodeWriter& tree, int32_t id, int32_t number) {
  (void)tree.Begin(id, XiResKind::Long);
  (void)tree.AddValue(XiValue::InitFromLong(number));
}

//! A configuration with one column layout: an expression, the id of the column, a setting.
XiResNodeWriter AddedColumnTree(int16_t id) {
  // Within the layout the column's id comes after the expression, so the reader meets an element
  // before it can know which column is meant.
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)tree.Begin(XiBrListImp::kConfigAddColumnId, XiResKind::Composite);
  (void)tree.Begin(3022, XiResKind::Expression);
  (void)tree.SetExpression(XiExpr());
  Long(tree, 1050, id);
  Long(tree, 1555, 12);
  (void)tree.End(XiBrListImp::kConfigAddColumnId);
  // This element follows the layout, so the fixed columns change only if the reader leaves the
  // layout at the right place.
  Short(tree, XiBrListImp::kConfigFixedColumnsId, 1);
  (void)tree.End(XiBrListImp::kConfigId);
  return tree;
}

struct AddedColumnCase {
  const char* name;
  // 31 is the id of the first column in the test's list, and 77 belongs to no column there.
  int16_t id;
  const char* reported; //!< the start of the message, "" for none
};

class XiBrListAddedColumnTest : public XiBrListConfigTest, public ::testing::WithParamInterface<AddedColumnCase> {};

const AddedColumnCase kAddedColumnCases[] = {
    {"AnIdOfNoColumnIsPassedOverSilently", 77, ""},
    {"AShownColumnTakesItsSettings", 31, ""},
};

TEST_P(XiBrListAddedColumnTest, AddsNoColumnAndReadsOn) {
  Open("Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } Column { Value( Customers.City ) }");
  const int32_t columns = List().ColumnDefinitionCount();
  Read(AddedColumnTree(GetParam().id), false);
  // For the expected "" this holds only when nothing at all was reported, since any message would
  // leave at least one character.
  EXPECT_EQ(reported_.substr(0, 3), GetParam().reported) << reported_;
  // Neither case may add a column, not even the one with an unknown id.
  EXPECT_EQ(List().ColumnDefinitionCount(), columns);
  EXPECT_EQ(List().GetFixedColumns(), 1) << "what follows is read";
}

INSTANTIATE_TEST_SUITE_P(Lists, XiBrListAddedColumnTest, ::testing::ValuesIn(kAddedColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrListConfigTest, ReadingAConfigurationShowsTheSortOrderInTheHeadings) {
  // Both columns are sortable and have ids, so the City's column can be found again below to look
  // at its heading.
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Sortable( TRUE ) } "
       "Column { Id( 22 ) Value( Customers.City ) Sortable( TRUE ) }");
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)tree.Begin(XiBrListImp::kConfigSortOrderId, XiResKind::Composite);
  // The 2 is the City's index in the record. In the list it is the second column, with the id 22.
  SortColumn(tree, 0, 2, false); // City
  (void)tree.End(XiBrListImp::kConfigSortOrderId);
  (void)tree.End(XiBrListImp::kConfigId);
  Read(tree, true);
  const XiControl city = List().FindChildById(22);
  ASSERT_TRUE(city);
  // SortByColumn was not called, so the state of the heading can come only from the configuration
  // that was read.
  EXPECT_EQ(static_cast<XiBrColumnImp&>(*city).GetSortState(), XiBrColumnImp::SortState::Ascending);
}

} // namespace XiBrListConfigTest
