// The editing list in an ordinary window: every one reports that its window
// carries no editing import definition, one without a view reports that too,
// and otherwise it reads and shows as a browser list with its own numbers,
// font and editing import columns.
#include "client/browser/files/tests/EditingListTestSupport.h"
#include "script/XiResScriptCommon.h"

namespace XiBrEditingListTest {

namespace {

class XiBrEditingListFixture : public listtest::ListTest {
protected:
  //! A window of the editing list's text, opened.
  void OpenWith(const std::string& list) {
    Build(editingtest::WindowDefinition(),
          "Window { Title( \"Import\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
          "EditingList { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) " +
              list + " } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrEditingListImp& Editing() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    EXPECT_TRUE(control && control->IsKindOf(XiBrEditingListImp::StaticClassId())) << "no editing list";
    return static_cast<XiBrEditingListImp&>(*control);
  }
  //! How often the message's number starts a line of the reported text.
  int32_t CountOf(int32_t message) const {
    const std::string reported = Reported();
    const std::string number = std::to_string(message);
    int32_t count = 0;
    for (size_t at = reported.find(number); at != std::string::npos; at = reported.find(number, at + 1))
      ++count;
    return count;
  }
};

struct ReadingCase {
  const char* name;
  const char* list;
  int32_t noDefinition; //!< how often 3059 is reported
  int32_t noView;       //!< how often 2038 is reported
  int32_t unexpected;   //!< how often 618 is reported
};

class XiBrEditingListReadingTest : public XiBrEditingListFixture, public ::testing::WithParamInterface<ReadingCase> {};

const ReadingCase kReadingCases[] = {
    {"AListOverATableReportsOnlyTheMissingDefinition", "Table( Shop.Customers )", 1, 0, 0},
    {"AListWithoutAViewReportsBoth", "First( 3 )", 1, 1, 0},
    {"AnEmptyListReportsBoth", "", 1, 1, 0},
    {"AStrayPropertyIsUnexpected", "Table( Shop.Customers ) Stray( 4 )", 1, 0, 1},
    {"AnEditingColumnWithoutAViewReportsBoth", "EditColumn { Id( 30 ) }", 1, 1, 0},
};

TEST_P(XiBrEditingListReadingTest, Reported) {
  OpenWith(GetParam().list);
  EXPECT_EQ(CountOf(XiBrEditingListImp::kMsgNoDefinition), GetParam().noDefinition) << Reported();
  EXPECT_EQ(CountOf(XiBrListImp::kMsgNoView), GetParam().noView) << Reported();
  EXPECT_EQ(CountOf(618), GetParam().unexpected) << Reported();
  // The missing definition is reported while the list is set up, before its properties and view.
  const std::string reported = Reported();
  if (GetParam().noView) {
    EXPECT_LT(reported.find("3059"), reported.find("2038")) << reported;
  }
  // The list stays in the window and opens.
  EXPECT_TRUE(Editing().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(EditingLists, XiBrEditingListReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrEditingListFixture, TheNumbersAndTheFontAreKeptWithTheirFlags) {
  OpenWith("Table( Shop.Customers ) Second( -7 ) Font { Size( 14 ) Bold( TRUE ) }");
  XiBrEditingListImp& list = Editing();
  EXPECT_FALSE(list.HasFirstNumber());
  EXPECT_EQ(list.GetFirstNumber(), 0);
  EXPECT_TRUE(list.HasSecondNumber());
  EXPECT_EQ(list.GetSecondNumber(), -7);
  ASSERT_TRUE(list.GetEditingFont());
  EXPECT_EQ(list.GetEditingFont()->GetSize(), 14);
  EXPECT_TRUE(list.GetEditingFont()->IsBold());
}

TEST_F(XiBrEditingListFixture, EditingColumnsAreShownAsBrowserColumnsOfTheirOwnKind) {
  Insert(1, "Ada", "London");
  Insert(2, "Bea", "Paris");
  OpenWith("Table( Shop.Customers ) EditColumn { Id( 30 ) Value( Customers.Name ) } "
           "Column { Id( 31 ) Value( Customers.City ) }");
  XiBrEditingListImp& list = Editing();
  ASSERT_EQ(list.ColumnDefinitionCount(), 2);
  EXPECT_TRUE(XiIsOfExactClass<XiBrEditingImportColumnImp>(list.ColumnDefinitionAt(0)));
  EXPECT_TRUE(XiIsOfExactClass<XiBrColumnImp>(list.ColumnDefinitionAt(1)));
  const XiControl shown = list.FindChildById(30);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(XiIsOfExactClass<XiBrEditingImportColumnImp>(*shown)) << "the shown copy keeps the kind";
  EXPECT_EQ(Shown(), (listtest::Rows{"Ada|London", "Bea|Paris"}));
  XI_OBJ cell{};
  cell.type = XIT_CELL;
  cell.itf = window_->GetInterface()->GetXiObject();
  cell.parent = list.GetXiObject();
  cell.v.cell.row = 1;
  cell.v.cell.column = 0;
  auto& column = static_cast<XiBrEditingImportColumnImp&>(*shown);
  XiHandle<XiCellImp> made;
  column.MakeCellControl(made, &cell);
  ASSERT_TRUE(made);
  EXPECT_TRUE(XiIsOfExactClass<XiBrEditingImportCellImp>(*made));
  EXPECT_EQ(made->GetOwner().Get(), &list);
  column.MakeCellControl(made, nullptr);
  EXPECT_FALSE(made);
}

} // namespace

} // namespace XiBrEditingListTest
