// The drop-down selection window's list (id 100) in a real offscreen window
// over the customers of the file database "Shop": an entry with a first
// number brings the list's column 4 in front of the columns it shows, before
// and after the window opened; a list that shows column 4 already stays.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/windows/XiBrDDLWindow.h"

namespace XiBrDDLWindowColumnTest {

using listtest::Rows;

class XiBrDDLWindowColumnTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
  }
  void TearDown() override {
    if (ddl_ && !ddl_->IsClosed())
      (void)ddl_->Close(true);
    browsertest::Pump();
    ddl_.Clear();
    ListTest::TearDown();
  }
  //! The drop-down window over the list's columns (id 3 the name, 4 the id, 5 the city).
  XiBrDDLWindowImp& Make(const std::string& columns) {
    ddl_ = XiBrWindow(new XiBrDDLWindowImp(XiWindow(), XiString("DropDownList"), XiResAction(), XiResAction(),
                                              XiString("Ada")));
    const std::string text = "Window { Title( \"Pick\" ) Top( 10 ) Left( 10 ) Bottom( 300 ) Right( 500 ) List { Id( 100 ) "
                             "Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 460 ) Table( Shop.Customers ) " +
                             columns + " } }";
    reader_ = ParseText(listtest::WindowDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    static_cast<XiBrDDLWindowImp&>(*ddl_).ReadWindow(*reader_);
    return static_cast<XiBrDDLWindowImp&>(*ddl_);
  }
  XiBrListImp& EntryList() const {
    const XiControl control = ddl_->GetInterface()->FindControl(100);
    EXPECT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId())) << "no list";
    return static_cast<XiBrListImp&>(*control);
  }
  //! The ids of the columns the list shows, in order, joined by ",".
  std::string ShownIds() const {
    std::string ids;
    for (int32_t index = 0; index < EntryList().ChildCount(); ++index)
      ids += (index ? "," : "") + std::to_string(EntryList().GetChild(index)->GetId());
    return ids;
  }
  //! The rows as the list manager shows them, cells joined by "|".
  Rows ShownRows() const {
    Rows rows;
    LM_RECORD* lm = EntryList().GetXiObject() ? EntryList().GetXiObject()->v.list->lm : nullptr;
    int32_t first = 0, last = -1;
    if (!lm || lm_get_visible_rows(lm, &first, &last) <= 0)
      return rows;
    for (int32_t row = first; row <= last; ++row) {
      std::string line;
      for (int32_t column = 0; column < lm->nbr_columns; ++column) {
        char text[256];
        line += (column ? "|" : "") + std::string(lm_get_text(lm, text, sizeof text, row, column, 0));
      }
      rows.push_back(line);
    }
    return rows;
  }
  void OpenIt() {
    ASSERT_TRUE(ddl_->OpenWindow());
    browsertest::Pump();
  }

  XiBrWindow ddl_;
};

constexpr const char* kColumns = "Column { Id( 3 ) Value( Customers.Name ) } Column { Id( 4 ) Value( Customers.Id ) "
                                 "Hidden( true ) } Column { Id( 5 ) Value( Customers.City ) }";

TEST_F(XiBrDDLWindowColumnTest, AnEntryWithAFirstNumberShowsColumnFourFirst) {
  XiBrDDLWindowImp& window = Make(kColumns);
  EXPECT_EQ(ShownIds(), "3,5");
  window.AddEntry(XiString("Plain"), 0, 1);
  EXPECT_EQ(ShownIds(), "3,5") << "a first number of 0 changes nothing";
  window.AddEntry(XiString("Numbered"), 7, 1);
  EXPECT_EQ(ShownIds(), "4,3,5");
  OpenIt();
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
}

TEST_F(XiBrDDLWindowColumnTest, AnOpenWindowsListTakesColumnFourInFrontOfItsShownColumns) {
  XiBrDDLWindowImp& window = Make(kColumns);
  OpenIt();
  EXPECT_EQ(ShownRows(), (Rows{"Ada|London", "Blaise|Clermont"}));
  window.AddEntry(XiString("Numbered"), 2, 0);
  browsertest::Pump();
  EXPECT_EQ(ShownIds(), "4,3,5");
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
}

TEST_F(XiBrDDLWindowColumnTest, AListThatShowsColumnFourAlreadyStaysAsItIs) {
  XiBrDDLWindowImp& window =
      Make("Column { Id( 3 ) Value( Customers.Name ) } Column { Id( 4 ) Value( Customers.Id ) }");
  const XiControl first = EntryList().GetChild(0);
  window.AddEntry(XiString("Numbered"), 9, 0);
  EXPECT_EQ(ShownIds(), "3,4");
  EXPECT_EQ(EntryList().GetChild(0).Get(), first.Get());
}

} // namespace XiBrDDLWindowColumnTest
