// What the list checks of its view: a selection field of a row joined to the
// main row is refused (the selection lives in the main table), and a view
// whose range cannot tell record positions leaves the scroll position where
// it is, while an ordinary view's percentage follows the row; a search column
// given by id and then by position keeps the id.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbKey.h"

namespace XiBrListViewChecksTest {

namespace {

//! A window with a list of an inline view that may join a second access row, a selection field and columns.
const XiResCompositeProperty& JoinedViewDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "List", 3121);
    listtest::AddPlacement(list);
    listtest::AddJoinedView(list);
    value(list, "SelectionField", 3407, XiResKind::Name);
    const XiResCompositeProperty typeAhead = composite(list, "TypeAhead", 1723);
    value(typeAhead, "ColumnId", 1724, XiResKind::Short);
    value(typeAhead, "ColumnPosition", 1725, XiResKind::Short);
    value(composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
    return top;
  }();
  return root;
}

class ListViewChecksTest : public listtest::ListTest {
protected:
  void OpenJoined(const std::string& selection) {
    Build(JoinedViewDefinition(),
          "Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) View { Name( Clients ) Table( Shop.Customers ) AccessRow { "
          "Name( Twin ) Table( Shop.Customers ) Condition( Twin.Id == Clients.Id ) } } " +
              selection + " Column { Value( Clients.Name ) } } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
};

TEST_F(ListViewChecksTest, ASelectionFieldOfAJoinedRowIsRefusedWith3056) {
  Insert(1, "Ada", "London");
  OpenJoined("SelectionField( Twin.City )");
  const std::string reported = Reported();
  EXPECT_NE(reported.find("3056"), std::string::npos) << reported;
  EXPECT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::None);
  ASSERT_TRUE(List().GetView());
  EXPECT_EQ(Shown(), (listtest::Rows{"Ada"})) << "the list keeps its view";
}

TEST_F(ListViewChecksTest, TheJoinedViewWithoutASelectionFieldIsTakenSilently) {
  Insert(1, "Ada", "London");
  OpenJoined("");
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Shown(), (listtest::Rows{"Ada"}));
}

struct SearchColumnCase {
  const char* name;
  const char* typeAhead;
  bool reported;
};

const SearchColumnCase kSearchColumnCases[] = {
    {"APositionAfterTheIdIsReportedWith672", "TypeAhead { ColumnId( 1 ) ColumnPosition( 1 ) }", true},
    {"APositionBeforeTheIdIsTaken", "TypeAhead { ColumnPosition( 1 ) ColumnId( 1 ) }", false},
    {"AnIdAloneIsTaken", "TypeAhead { ColumnId( 1 ) }", false},
};

class ListSearchColumnReadingTest : public ListViewChecksTest,
                                    public ::testing::WithParamInterface<SearchColumnCase> {};

TEST_P(ListSearchColumnReadingTest, TheSearchColumnGivenTwice) {
  OpenJoined(GetParam().typeAhead);
  EXPECT_EQ(Reported().find("672") != std::string::npos, GetParam().reported) << Reported();
}

INSTANTIATE_TEST_SUITE_P(Lists, ListSearchColumnReadingTest, ::testing::ValuesIn(kSearchColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A memory range that cannot tell record positions, and a table whose ranges are such.
class UnplacedRange : public XiDbMemoryTableRangeImp {
public:
  using XiDbMemoryTableRangeImp::XiDbMemoryTableRangeImp;
  bool PositionsUnavailable() const override { return true; }
};

class UnplacedTable : public XiDbMemoryTableImp {
public:
  UnplacedTable(bool placed) : XiDbMemoryTableImp(XiString("Places"), nullptr), placed_(placed) {
    (void)AddField(dbtest::Field("Id", XiTypeCode::LongInt), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(FieldAt(0), false)));
    (void)AddKey(key);
    for (int32_t id = 1; id <= 5; ++id)
      (void)InsertRow(*dbtest::Row(*this, {dbtest::Long(id)}), false);
  }
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override {
    return placed_ ? XiDbMemoryTableImp::MakeRange(arguments) : XiDbRange(new UnplacedRange(*this, arguments));
  }

private:
  bool placed_;
};

struct PercentCase {
  const char* name;
  bool placed;
  bool unavailable;
  int16_t percent; //!< for the second of five rows (preset 50)
  int32_t rowNumber; //!< the request's row number (preset 0)
};

const PercentCase kPercentCases[] = {
    {"AnOrdinaryViewAnswersTheRowsShare", true, false, 40, 2},
    {"AViewWithoutPositionsLeavesThePreset", false, true, 50, 0},
};

class ListPercentTest : public listtest::ListTest, public ::testing::WithParamInterface<PercentCase> {
protected:
  XiDbTable table_; //!< outlives the window, whose list's view reads it
};

TEST_P(ListPercentTest, PercentOfTheSecondRow) {
  Open("Column { Value( 1 ) }");
  table_ = XiDbTable(new UnplacedTable(GetParam().placed));
  const XiDbView view(new XiDbViewImp(*table_));
  EXPECT_FALSE(view->ArePositionsUnavailable()) << "no range before the view opens";
  List().SetView(view, XiResErrorReference());
  List().Refresh();
  ASSERT_EQ(List().RowCount(), 5);
  EXPECT_EQ(view->ArePositionsUnavailable(), GetParam().unavailable);
  XiPercentRequest percent;
  percent.reference = List().GetRowRecord(1);
  ASSERT_NE(List().RecordOf(percent.reference), nullptr);
  List().OnListPercent(XiControl(), percent);
  EXPECT_EQ(percent.percent, GetParam().percent);
  EXPECT_EQ(percent.result, GetParam().rowNumber);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListPercentTest, ::testing::ValuesIn(kPercentCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace XiBrListViewChecksTest
