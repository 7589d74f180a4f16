// The run-time list on the self-drawn engine in a real offscreen window over
// the file database "Shop": its view's records as the engine's rows, the
// record source's navigation, order and count, the columns' field texts and
// fonts, and the faults of its resource.
#include "client/browser/lists/XiBrListV2.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListV2Test {

using listtest::Rows;

//! The window definition: Window (4000) with a ListV2 (3987) of columns (3123) over a view (3152).
const XiResCompositeProperty& ListV2Definition() {
  // The tree is built on the first call and then shared by the tests of this file, so nothing may
  // change it after it is returned.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "ListV2", 3987);
    listtest::AddPlacement(list);
    // Declaring the stray property here, and once more in the column, lets the resource text
    // contain it, so that its report can be tested.
    value(list, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty view = composite(list, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    value(view, "Condition", 2076, XiResKind::Expression);
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Value", 3022, XiResKind::Expression);
    value(column, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty font = composite(column, "Font", 3047);
    // The number 3022 stands for Value directly in a column and for Condition in a font; the
    // enclosing composite keeps the two apart.
    value(font, "Condition", 3022, XiResKind::Expression);
    value(composite(font, "Definition", 3048), "Size", 1518, XiResKind::Short);
    return top;
  }();
  return root;
}

class XiBrListV2Test : public listtest::ListTest {
protected:
  // During a test the application reports into readErrors_, so faults met while the window opens
  // or draws are collected as well.
  void SetUp() override {
    ListTest::SetUp();
    application_->SetErrorSink(readErrors_);
  }
  void TearDown() override {
    // Only the test of the unqualified table sets a global database. Clearing it after each test
    // keeps it from resolving table names in the next one.
    SetGlobalDatabaseScope(XiDbDatabase());
    application_->SetErrorSink(XiError());
    ListTest::TearDown();
  }
  void Fill() {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Insert(3, "Carl", "Brunswick");
  }
  // The argument is the text of the list's own children, put in after its placement. The id 20
  // written here is the one ListV2() looks for. A failed assertion leaves only this function, not
  // the calling test.
  void OpenV2(const std::string& list) {
    Build(ListV2Definition(), "Window { Title( \"Second engine\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
                              "ListV2 { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 560 ) " +
                                  list + " } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrListV2Imp& ListV2() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    // The function returns a value, so a fatal assertion cannot be used here; a missing or
    // different control is recorded as a failure with EXPECT.
    EXPECT_TRUE(control && control->IsKindOf(XiBrListV2Imp::StaticClassId())) << "no second-engine list";
    return static_cast<XiBrListV2Imp&>(*control);
  }
  // This needs a list that has a view. The test of a list without one asks GetRecordSource()
  // directly.
  XiRecordSourceImp& Source() const { return *ListV2().GetRecordSource(); }
  //! The texts of the row's cells, each fetched as the engine fetches it, joined by "|".
  static std::string Cells(const XiRowV2& row, XiListV2Imp& list) {
    if (!row)
      return "<none>";
    // A row straight from the source may have no cells yet. It gets one for each column, in column
    // order, so that a cell's index is also its column's index. Rows that already have cells keep
    // them.
    if (row->cells.empty())
      row->CreateCells(std::vector<XiCellSource>(ColumnsOf(list)));
    std::string line;
    for (int32_t index = 0; index < int32_t(row->cells.size()); ++index) {
      row->FetchCell(index, *list.ColumnAt(index));
      // The bar is put before each cell but the first, so an empty cell still shows: a name
      // followed by an empty field reads "Ada|".
      line += (index ? "|" : "") + std::string(row->CellAt(index)->text.GetText());
    }
    return line;
  }
  static std::vector<XiCellSource> ColumnsOf(XiListV2Imp& list) {
    std::vector<XiCellSource> columns;
    for (int32_t index = 0; index < list.ColumnCount(); ++index)
      columns.emplace_back(list.ColumnAt(index));
    return columns;
  }
  //! Every record the source gives from the first on, by the next step.
  Rows Forward() const {
    Rows rows;
    // The first fetch needs no starting row; each later one steps on from the row before. An empty
    // row ends the loop, and the limit of ten ends it too if a source never stops giving rows.
    for (XiRowV2 row = Source().GetRecord(XiRecordSourceImp::kFirst, XiRowV2(), 0); row && rows.size() < 10;
         row = Source().GetRecord(XiRecordSourceImp::kNext, row, 0))
      rows.push_back(Cells(row, ListV2()));
    return rows;
  }
};

// The table is qualified with its database, so these columns need no global database. One field is
// qualified and the other is not, so both ways of naming a field are covered.
constexpr const char* kCustomers =
    "View { Table( Shop.Customers ) } Column { Value( Customers.Name ) } Column { Value( City ) } ";

TEST_F(XiBrListV2Test, TheEngineShowsTheViewsRecordsThroughItsColumns) {
  Fill();
  OpenV2(kCustomers);
  EXPECT_EQ(Reported(), "");
  ASSERT_TRUE(ListV2().GetRecordSource());
  EXPECT_EQ(Source().GetCount(), 3);
  EXPECT_EQ(Forward(), (Rows{"Ada|London", "Blaise|Clermont", "Carl|Brunswick"}));
  // The engine fetched the rows its viewport shows when the window opened; their cells are the records'.
  ASSERT_GE(ListV2().RowCount(), 1);
  EXPECT_EQ(Cells(ListV2().GetRow(0), ListV2()), "Ada|London");
  // A qualified and an unqualified field name both resolve in the view's row group, once.
  for (int32_t index = 0; index < 2; ++index)
    EXPECT_TRUE(static_cast<XiBrColumnV2Imp&>(*ListV2().ColumnAt(index)).GetFieldPosition()) << index;
}

TEST_F(XiBrListV2Test, AViewOfAnUnqualifiedTableReadsTheGlobalDatabase) {
  Fill();
  // Table( Customers ) names no database, so the global one must be set before the window opens
  // and the view looks for its table.
  SetGlobalDatabaseScope(XiDbDatabase(shop_.Get()));
  OpenV2("View { Table( Customers ) } Column { Value( Customers.Name ) } Column { Value( City ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_TRUE(ListV2().GetRecordSource());
  EXPECT_EQ(Forward(), (Rows{"Ada|London", "Blaise|Clermont", "Carl|Brunswick"}));
}

TEST_F(XiBrListV2Test, TheSourceNavigatesComparesAndCountsByTheViewsOrder) {
  Fill();
  OpenV2(kCustomers);
  XiRecordSourceImp& source = Source();
  const XiRowV2 first = source.GetRecord(XiRecordSourceImp::kFirst, XiRowV2(), 0);
  const XiRowV2 last = source.GetRecord(XiRecordSourceImp::kLast, XiRowV2(), 0);
  // Positions count from 0: 1 is the second record, Blaise, and 3, tried further down, lies one
  // past the last.
  const XiRowV2 middle = source.GetRecord(XiRecordSourceImp::kAt, XiRowV2(), 1);
  EXPECT_EQ(Cells(last, ListV2()), "Carl|Brunswick");
  EXPECT_EQ(Cells(middle, ListV2()), "Blaise|Clermont");
  EXPECT_EQ(Cells(source.GetRecord(XiRecordSourceImp::kPrevious, last, 0), ListV2()), "Blaise|Clermont");
  EXPECT_FALSE(source.GetRecord(XiRecordSourceImp::kNext, last, 0)) << "nothing after the last";
  EXPECT_FALSE(source.GetRecord(XiRecordSourceImp::kPrevious, first, 0)) << "nothing before the first";
  EXPECT_FALSE(source.GetRecord(XiRecordSourceImp::kAt, XiRowV2(), 3));
  // 7 is none of the kinds the source knows, and it answers with an empty row instead of falling
  // back to one of them.
  EXPECT_FALSE(source.GetRecord(7, XiRowV2(), 0)) << "no other kind";
  // Two fetches of one record give different row objects, so rows cannot be told equal by address;
  // Compare() answers that by the view's order.
  EXPECT_NE(source.GetRecord(XiRecordSourceImp::kFirst, XiRowV2(), 0).Get(), first.Get()) << "every fetch is a new row";
  EXPECT_EQ(source.Compare(first, first), XiRecordSourceImp::kSame);
  EXPECT_EQ(source.Compare(first, middle), XiRecordSourceImp::kBefore);
  EXPECT_EQ(source.Compare(middle, first), XiRecordSourceImp::kAfter);
  EXPECT_EQ(source.GetPosition(first), 0);
  EXPECT_EQ(source.GetPosition(last), 2);
  // The answer for an empty row is -1, which cannot be mistaken for the first record's 0.
  EXPECT_EQ(source.GetPosition(XiRowV2()), -1);
}

// Nothing is stored here, so the view opens on an empty table. The source exists all the same and
// answers with a count of 0 and empty rows, unlike a list without a view, which has no source.
TEST_F(XiBrListV2Test, AnEmptyViewGivesNoRecordAndCountsNothing) {
  OpenV2(kCustomers);
  EXPECT_EQ(Source().GetCount(), 0);
  EXPECT_FALSE(Source().GetRecord(XiRecordSourceImp::kFirst, XiRowV2(), 0));
  EXPECT_FALSE(Source().GetRecord(XiRecordSourceImp::kLast, XiRowV2(), 0));
  EXPECT_EQ(ListV2().RowCount(), 0);
}

TEST_F(XiBrListV2Test, TheFirstFontItemGivesTheCellsFontAndAnUnknownFieldShowsNothing) {
  Fill();
  OpenV2("View { Table( Shop.Customers ) } Column { Value( Name ) Font { Definition { Size( 20 ) } } "
         "Font { Definition { Size( 8 ) } } } Column { Value( Customers.Nowhere ) }");
  // Neither font has a condition, so both would hold. The count shows that both were read, and the
  // size of 20 below that the first one is used.
  EXPECT_EQ(static_cast<XiBrColumnV2Imp&>(*ListV2().ColumnAt(0)).ItemCount(), 2);
  const XiRowV2 row = Source().GetRecord(XiRecordSourceImp::kFirst, XiRowV2(), 0);
  // This has to come before the checks on the cells, because Cells() creates and fetches them.
  EXPECT_EQ(Cells(row, ListV2()), "Ada|");
  ASSERT_TRUE(row->CellAt(0)->font);
  EXPECT_EQ(row->CellAt(0)->font->GetSize(), 20);
  EXPECT_FALSE(row->CellAt(1)->font) << "a column without items leaves the list's font";
  // The cell of an unknown field counts as fetched although it is empty, which tells it from a
  // cell not yet asked for.
  EXPECT_TRUE(row->CellAt(1)->fetched);
  EXPECT_FALSE(static_cast<XiBrColumnV2Imp&>(*ListV2().ColumnAt(1)).GetFieldPosition());
}

TEST_F(XiBrListV2Test, ASecondViewIsReportedAndWinsAndStrayPropertiesAreReported) {
  Fill();
  OpenV2("View { Table( Shop.Nowhere ) } View { Table( Shop.Customers ) Condition( Customers.Id > 1 ) } "
         "Stray( 1 ) Column { Value( Name ) Stray( 2 ) }");
  const std::string reported = Reported();
  EXPECT_NE(reported.find("3050"), std::string::npos) << reported;
  EXPECT_NE(reported.find("618"), std::string::npos) << reported;
  // The rows prove which view was used: the first names a table that does not exist, and the
  // second's condition Id > 1 leaves out Ada.
  EXPECT_EQ(Forward(), (Rows{"Blaise", "Carl"}));
}

TEST_F(XiBrListV2Test, AListWithoutAViewHasNoRecordSource) {
  OpenV2("Column { Value( Name ) }");
  EXPECT_FALSE(ListV2().GetRecordSource());
  EXPECT_EQ(ListV2().RowCount(), 0);
}

TEST_F(XiBrListV2Test, TheColumnsBindInTheViewsRows) {
  Fill();
  OpenV2("View { Table( Shop.Customers ) } Column { Value( Customers.Name ) } Column { Value( Customers.City ) }");
  // Binding takes the context of the view's row group, where the qualified names Customers.Name
  // and Customers.City can be found.
  EXPECT_TRUE(ListV2().BindColumns(ListV2().GetView()->GetRowGroup()->GetContext())) << Reported();
  EXPECT_EQ(Forward().front(), "Ada|London");
}

TEST_F(XiBrListV2Test, AColumnOfAnUnknownFieldDoesNotBind) {
  Fill();
  OpenV2("View { Table( Shop.Customers ) } Column { Value( Customers.Name ) } Column { Value( Customers.Nowhere ) }");
  // One column that fails makes the whole answer false, even though the column beside it binds and
  // goes on showing its field.
  EXPECT_FALSE(ListV2().BindColumns(ListV2().GetView()->GetRowGroup()->GetContext()));
  EXPECT_EQ(Forward().front(), "Ada|") << "the other column still shows its field";
}

} // namespace XiBrListV2Test
