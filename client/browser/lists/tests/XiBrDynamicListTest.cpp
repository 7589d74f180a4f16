// The dynamic list in a real offscreen window over the file database "Shop"
// (Customers with three fields, Items with two): the table its source names,
// the columns made for the table's fields, the template column's settings in
// every generated column, the rebuild when the name changes and nothing else
// when it stays.
#include "client/browser/lists/XiBrDynamicList.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrDynamicListTest {

using listtest::Rows;

//! The window definition: Window (4000) with a DynamicList (3857) and a Field (3122).
const XiResCompositeProperty& DynamicDefinition() {
  // Built on the first call and shared by every later one, so a test must leave the tree as it
  // finds it.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "DynamicList", 3857);
    listtest::AddPlacement(list);
    value(list, "Source", 3340, XiResKind::Expression);
    value(list, "Fixed", 1611, XiResKind::Short);
    value(list, "RecordName", 3350, XiResKind::Name);
    // Stray is declared so that a window text can name it; the stray-property test then expects a
    // report containing 618 and a list that fills all the same.
    value(list, "Stray", 3999, XiResKind::Short);
    // NewRow takes a keyword instead of a value, so it is put together by hand. Top is the one
    // keyword it gets, which lets a test write NewRow( Top ).
    const XiResKeywordProperty newRow(new XiResKeywordPropertyImp("NewRow", 3973));
    (void)newRow->AddKeyword(XiResKeyword(new XiResKeywordImp("Top", 1513)));
    (void)list->AddChild(newRow, true);
    // The template column: a window text can set its heading and its width, and no field, since
    // the fields come from the table the source names.
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Text", 1065, XiResKind::Expression);
    value(column, "Width", 1555, XiResKind::Short);
    return top;
  }();
  return root;
}

// Adds to the base fixture a second table, Items, and the variable Wanted, by which a test changes
// the source of an open list. A test calls OpenDynamic first, then Want for each new table name,
// and reads the outcome from the columns (Headings) and from the list manager's cells (ShownRows).
class XiBrDynamicListTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    // Errors go to readErrors_ from here until TearDown puts an empty sink in its place.
    application_->SetErrorSink(readErrors_);
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    ASSERT_TRUE(shop_->BeginTransaction(false));
    // The first element spells out std::pair and so fixes the element type; the braces after it
    // have no type of their own.
    for (const auto& [id, name] : {std::pair{7, "Lamp"}, {8, "Desk"}, {9, "Chair"}}) {
      const XiDbRow row = dbtest::Row(*items_, {dbtest::Long(id), dbtest::Text(name)});
      ASSERT_TRUE(items_->InsertRow(*row, false));
    }
    ASSERT_TRUE(shop_->CommitTransaction(true));
    // Wanted exists before a test builds its window, so Source( Wanted ) has a variable to refer
    // to.
    AddVariable("Wanted", XiValue::InitFromString(XiString("")));
  }
  void TearDown() override {
    // One test sets the global scope. Clearing it here, whatever test ran, keeps that database
    // from reaching the next one, even after a failed assertion.
    SetGlobalDatabaseScope(XiDbDatabase());
    application_->SetErrorSink(XiError());
    // The window is unset when a test stops before building it. The window and the table handle
    // are let go before the base takes down its own part.
    if (window_)
      (void)window_->Close(true);
    window_.Clear();
    items_.Clear();
    ListTest::TearDown();
  }
  // Has to have run by the time ListTest::SetUp returns, because SetUp inserts rows into items_
  // right after it.
  void AddTables() override {
    items_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Items",
                                                      {{"Number", XiTypeCode::LongInt}, {"Label", XiTypeCode::VarString}});
  }

  // Takes only the properties of the list: placement, the id 20 that Dynamic looks for, and both
  // closing braces are supplied here. A failed ASSERT_TRUE in this helper leaves the helper and
  // not the test that called it.
  void OpenDynamic(const std::string& list) {
    Build(DynamicDefinition(), "Window { Title( \"Any table\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
                               "DynamicList { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 560 ) " +
                                   list + " } }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrDynamicListImp& Dynamic() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    EXPECT_TRUE(control && control->IsKindOf(XiBrDynamicListImp::StaticClassId())) << "no dynamic list";
    return static_cast<XiBrDynamicListImp&>(*control);
  }
  //! The headings of the shown columns, joined by "|".
  std::string Headings() const {
    std::string headings;
    // The children are the shown columns, in display order; the definitions are a separate
    // sequence, read with ColumnDefinitionAt. Columns Id, Name and City give "Id|Name|City", the
    // bar being added before each column but the first.
    for (int32_t index = 0; index < Dynamic().ChildCount(); ++index) {
      auto& column = static_cast<XiBrAbstractColumnImp&>(*Dynamic().GetChild(index));
      headings += (index ? "|" : "") + std::string(column.GetHeading().GetText());
    }
    return headings;
  }
  //! The variable Wanted names the table, and the window hears of it.
  void Want(const char* name) {
    const XiResVariable variable = application_->GetContext()->FindVariable("Wanted");
    ASSERT_TRUE(variable);
    // The value is overwritten in place, so the variable that the list's source refers to stays
    // the same object.
    ASSERT_TRUE(variable->GetValue()->AssignFrom(*XiValue::InitFromString(XiString(name))));
    XiVariableList changes;
    changes.Append(XiVariable(variable.Get()));
    // The window is told which variables changed, here Wanted alone, and the pump after it lets
    // pending events run before the test looks at the list.
    static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).Refresh(changes);
    browsertest::Pump();
  }
  //! The rows shown in the list manager's own rows (the list's Shown reads list 20 as a plain list).
  Rows ShownRows() const {
    Rows rows;
    XI_OBJ* object = Dynamic().GetXiObject();
    LM_RECORD* lm = object ? object->v.list->lm : nullptr;
    // This start describes an empty range. A list without its XI object, or with no visible row,
    // gives an empty result instead of a failure, which the test of an unknown table name relies
    // on.
    int32_t first = 0, last = -1;
    if (!lm || lm_get_visible_rows(lm, &first, &last) <= 0)
      return rows;
    // Both ends are included: first 0 and last 2 read three rows.
    for (int32_t row = first; row <= last; ++row) {
      std::string line;
      for (int32_t column = 0; column < lm->nbr_columns; ++column) {
        char text[256];
        // The text is copied into a string at once, since the buffer is used again for the next
        // cell.
        line += (column ? "|" : "") + std::string(lm_get_text(lm, text, sizeof text, row, column, 0));
      }
      rows.push_back(line);
    }
    return rows;
  }

  XiHandle<XiDbCDM2TableImp> items_;
};

TEST_F(XiBrDynamicListTest, AConstantSourceShowsEveryFieldOfItsTableInFieldOrder) {
  OpenDynamic("Source( \"Shop.Customers\" )");
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Dynamic().GetCurrentTableName(), XiString("Shop.Customers"));
  EXPECT_EQ(Headings(), "Id|Name|City");
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
  ASSERT_EQ(Dynamic().ColumnDefinitionCount(), 3);
  // The ids come from the window's id list in field order, the shown copies under their definitions' ids.
  const int32_t first = Dynamic().ColumnDefinitionAt(0).GetId();
  EXPECT_GT(first, 0);
  // Checks two things for each position: the shown copy has its definition's id, and the ids rise
  // strictly. The first definition has none before it to compare with.
  for (int32_t index = 0; index < 3; ++index) {
    EXPECT_EQ(Dynamic().ColumnDefinitionAt(index).GetId(), Dynamic().GetChild(index)->GetId());
    if (index > 0) {
      EXPECT_GT(Dynamic().ColumnDefinitionAt(index).GetId(), Dynamic().ColumnDefinitionAt(index - 1).GetId());
    }
  }
  // A default column is as wide as its field's display width or its heading, 8 pixels a character.
  const XiValueType& type = customers_->FieldAt(1)->GetType();
  // Field 1, counted from 0, is Name, and 4 is the length of that heading. A display width of 2
  // would give 4 characters, one of 20 would give 20.
  const int32_t characters = std::max(type->GetDisplayWidth(), 4);
  EXPECT_EQ(static_cast<XiColumnImp&>(Dynamic().ColumnDefinitionAt(1)).GetWidth(), characters);
}

TEST_F(XiBrDynamicListTest, AnUnqualifiedNameIsATableOfTheGlobalDatabase) {
  // Set before the window opens, because a constant source is looked up during opening and nothing
  // announces a change later.
  SetGlobalDatabaseScope(XiDbDatabase(shop_.Get()));
  OpenDynamic("Source( \"Customers\" )");
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Headings(), "Id|Name|City");
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
}

TEST_F(XiBrDynamicListTest, AVariableSourceBuildsNothingAtOpenAndFollowsTheNameItGives) {
  OpenDynamic("Source( Wanted )");
  EXPECT_EQ(Reported(), "") << "a list without a view is normal here";
  EXPECT_EQ(Dynamic().ChildCount(), 0);
  EXPECT_FALSE(Dynamic().GetView());
  // The columns go from none to two, and then from two to three with the next name, so both a
  // first build and a replacement are covered.
  Want("Shop.Items");
  EXPECT_EQ(Headings(), "Number|Label");
  EXPECT_EQ(ShownRows(), (Rows{"7|Lamp", "8|Desk", "9|Chair"}));
  Want("Shop.Customers");
  EXPECT_EQ(Headings(), "Id|Name|City");
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
}

TEST_F(XiBrDynamicListTest, TheSameNameAgainRefillsAndKeepsTheColumnsAndTheView) {
  OpenDynamic("Source( Wanted )");
  Want("Shop.Items");
  // View and column are held for the rest of the test, so a newly made one could not turn up at
  // the same address and pass the pointer comparisons below.
  const XiDbView view = Dynamic().GetView();
  const XiControl firstColumn = Dynamic().GetChild(0);
  ASSERT_TRUE(shop_->BeginTransaction(false));
  ASSERT_TRUE(items_->InsertRow(*dbtest::Row(*items_, {dbtest::Long(10), dbtest::Text("Shelf")}), false));
  ASSERT_TRUE(shop_->CommitTransaction(true));
  // The name is the same as before but is announced again, which has to read the rows without
  // making the columns anew.
  Want("Shop.Items");
  EXPECT_EQ(Dynamic().GetView().Get(), view.Get());
  EXPECT_EQ(Dynamic().GetChild(0).Get(), firstColumn.Get());
  EXPECT_EQ(ShownRows(), (Rows{"7|Lamp", "8|Desk", "9|Chair", "10|Shelf"}));
}

TEST_F(XiBrDynamicListTest, ANameOfNoTableLeavesTheListEmptyAndReportsNothing) {
  OpenDynamic("Source( Wanted )");
  Want("Shop.Customers");
  // Makes sure there were columns to lose; otherwise the empty list below would prove nothing.
  ASSERT_EQ(Dynamic().ChildCount(), 3);
  Want("Shop.Nowhere");
  EXPECT_EQ(Reported(), "");
  // The name is kept although no table has it, while view, columns and definitions are all gone.
  EXPECT_EQ(Dynamic().GetCurrentTableName(), XiString("Shop.Nowhere"));
  EXPECT_FALSE(Dynamic().GetView());
  EXPECT_EQ(Dynamic().ChildCount(), 0);
  EXPECT_EQ(Dynamic().ColumnDefinitionCount(), 0);
  EXPECT_EQ(ShownRows(), Rows{});
  Want("Shop.Items");
  EXPECT_EQ(Headings(), "Number|Label") << "a later name that is a table builds again";
}

TEST_F(XiBrDynamicListTest, TheTemplatesHeadingAndWidthGoToEveryColumnAndTheFixedColumnsApplyAgain) {
  // The template's heading gives it its width (five characters for "Value"), which every column keeps.
  OpenDynamic("Source( Wanted ) Fixed( 1 ) Column { Text( \"Value\" ) }");
  // Read while the list has no columns yet: this is the setting from the window text.
  // GetFixedColumns below is checked after each build, to show that the setting reaches the new
  // columns too.
  EXPECT_EQ(Dynamic().GetFixedColumnCount(), 1);
  ASSERT_TRUE(Dynamic().GetTemplateColumn());
  const int32_t width = static_cast<XiColumnImp&>(*Dynamic().GetTemplateColumn()).GetWidth();
  EXPECT_EQ(width, 5);
  Want("Shop.Customers");
  EXPECT_EQ(Headings(), "Value|Value|Value");
  for (int32_t index = 0; index < Dynamic().ColumnDefinitionCount(); ++index)
    EXPECT_EQ(static_cast<XiColumnImp&>(Dynamic().ColumnDefinitionAt(index)).GetWidth(), width) << index;
  EXPECT_EQ(Dynamic().GetFixedColumns(), 1);
  // A second build with fewer columns, two instead of three, must not lose the fixed column.
  Want("Shop.Items");
  EXPECT_EQ(Headings(), "Value|Value");
  EXPECT_EQ(Dynamic().GetFixedColumns(), 1);
  EXPECT_EQ(ShownRows(), (Rows{"7|Lamp", "8|Desk", "9|Chair"}));
}

TEST_F(XiBrDynamicListTest, AStrayPropertyIsReportedAndTheListStillWorks) {
  // Stray stands before Source, so the test also shows that reading goes on after the report.
  OpenDynamic("Stray( 1 ) Source( \"Shop.Items\" )");
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
  EXPECT_EQ(Headings(), "Number|Label");
}

TEST_F(XiBrDynamicListTest, ANewRowLineIsNotAllowedInADynamicList) {
  OpenDynamic("NewRow( Top ) Source( \"Shop.Customers\" )");
  EXPECT_NE(Reported().find("618"), std::string::npos) << Reported();
  // The keyword itself is valid in the definition; the list reports it and stays without a new-row
  // line, its rows unaffected.
  EXPECT_EQ(Dynamic().GetNewRowMode(), XiBrListImp::NewRowMode::None);
  EXPECT_EQ(ShownRows(), (Rows{"1|Ada|London", "2|Blaise|Clermont"}));
}

} // namespace XiBrDynamicListTest
