// The fixture of the list tests: an offscreen host, a browser application
// with the file database "Shop" (in a temporary folder) holding Customers
// (Id, the key; Name; City), and a window read from the text form whose list
// and columns the tests give.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbValidateDef.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "framework/XiResControlRegistration.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ActionTestSupport.h"
#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiQuery.h"
#include "xi/XiEvent.h"
#include "xi/XiListCalls.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace listtest {

using Rows = std::vector<std::string>;

//! The statements of the test windows' action groups: Status. The includes of a definition keep no
//! reference, so the statements live for the program.
inline const XiResCompositeProperty& TestStatements() {
  static const XiResCompositeProperty statements = [] {
    const XiResCompositeProperty made(new XiResCompositePropertyImp("Statements", -1));
    const XiResProperty status(new XiResPropertyImp("Status", actiontest::StatusActionImp::kId, XiResKind::Expression));
    status->SetMultiple(true);
    (void)made->AddChild(status, true);
    return made;
  }();
  return statements;
}

//! Id, Top, Left, Bottom and Right of a placed element.
inline void AddPlacement(const XiResCompositeProperty& owner) {
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    browsertest::AddValueProperty(owner, name, id, XiResKind::Short);
}

//! A Window (4000) under the root, with its title and its placement.
inline XiResCompositeProperty AddPlacedWindow(const XiResCompositeProperty& root) {
  const XiResCompositeProperty window = browsertest::AddCompositeProperty(root, "Window", 4000);
  browsertest::AddValueProperty(window, "Title", 1572, XiResKind::String);
  AddPlacement(window);
  return window;
}

//! An inline View (3152) of the list with its Name and Table, joined to one AccessRow (2130) of a
//! Name, a Table and a join Condition.
inline void AddJoinedView(const XiResCompositeProperty& list) {
  const XiResCompositeProperty view = browsertest::AddCompositeProperty(list, "View", 3152);
  browsertest::AddValueProperty(view, "Name", 2011, XiResKind::Name);
  browsertest::AddValueProperty(view, "Table", 2033, XiResKind::Name);
  const XiResCompositeProperty joined = browsertest::AddCompositeProperty(view, "AccessRow", 2130);
  browsertest::AddValueProperty(joined, "Name", 2011, XiResKind::Name);
  browsertest::AddValueProperty(joined, "Table", 2033, XiResKind::Name);
  browsertest::AddValueProperty(joined, "Condition", 2102, XiResKind::Expression);
}

//! The window definition: Window (4000) with a List (3121) of Columns (3123) and a Field (3122).
inline const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty& statements = TestStatements();
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto place = &AddPlacement;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "List", 3121);
    place(list);
    value(list, "Table", 3008, XiResKind::Name);
    value(list, "RecordName", 3350, XiResKind::Name);
    value(list, "PopupMenu", 3627, XiResKind::Name);
    value(list, "ClickedColumn", 3685, XiResKind::Expression);
    value(list, "RowCount", 3375, XiResKind::Expression);
    value(composite(list, "TypeAhead", 1723), "Target", 3763, XiResKind::Expression);
    const XiResCompositeProperty rowDrop = composite(list, "RowDrop", 3408);
    value(rowDrop, "First", 3409, XiResKind::Name);
    value(rowDrop, "Second", 3411, XiResKind::Name);
    value(rowDrop, "Control", 3410, XiResKind::Expression);
    for (const auto& [name, id] : {std::pair{"Flag1", 3412}, {"Flag2", 3413}, {"Flag3", 3170}, {"Flag4", 3416}})
      value(rowDrop, name, id, XiResKind::Expression);
    value(rowDrop, "ClearFirst", 3414, XiResKind::Bool);
    (void)composite(rowDrop, "Actions", 3415)->AddInclude(statements, 0);
    value(list, "Stray", 3999, XiResKind::Short); // no property of a list
    value(list, "SelectionField", 3407, XiResKind::Name);
    value(list, "SelectionInTable", 3625, XiResKind::Bool);
    value(list, "SingleSelection", 1665, XiResKind::Bool);
    value(list, "SelectedCount", 3674, XiResKind::Expression);
    value(list, "SelectionName", 3770, XiResKind::Name);
    const XiResCompositeProperty drop = composite(list, "DragDrop", 3687);
    value(drop, "Condition", 3688, XiResKind::Expression);
    const XiResCompositeProperty target = composite(drop, "Target", 3689);
    value(target, "Table", 3008, XiResKind::Name);
    (void)composite(target, "DropActions", 3415)->AddInclude(statements, 0);
    value(target, "Effect", 3690, XiResKind::Bool);
    value(target, "Position", 3691, XiResKind::Expression);
    value(target, "Keys", 3693, XiResKind::Expression);
    (void)composite(target, "AcceptActions", 3694)->AddInclude(statements, 0);
    const XiResCompositeProperty preselection = composite(list, "Preselection", 3499);
    value(preselection, "Key", 3495, XiResKind::Expression);
    value(preselection, "Stray", 3999, XiResKind::Short);
    // A memory table defined inside the list.
    const XiResCompositeProperty memory = composite(list, "MemoryTable", 2078);
    value(memory, "Name", 2011, XiResKind::Name);
    const XiResCompositeProperty memoryField = composite(memory, "Field", 2026);
    value(memoryField, "Name", 2011, XiResKind::Name);
    const XiResKeywordProperty fieldType(new XiResKeywordPropertyImp("Type", 2012));
    (void)fieldType->AddKeyword(XiResKeyword(new XiResKeywordImp("Long", 2002)));
    (void)memoryField->AddChild(fieldType, true);
    value(composite(memory, "Key", 2041), "Field", 2026, XiResKind::Name);
    value(composite(memory, "Row", 2044), "Value", 2043, XiResKind::Expression);
    (void)composite(list, "Selected", 3456)->AddInclude(statements, 0);
    (void)composite(list, "SelectionDone", 3470)->AddInclude(statements, 0);
    const XiResKeywordProperty newRow(new XiResKeywordPropertyImp("NewRow", 3973));
    for (const auto& [keyword, number] : {std::pair{"Top", 1513}, {"Bottom", 1515}, {"None", 3629}, {"Odd", 3999}})
      (void)newRow->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    newRow->SetMultiple(true);
    (void)list->AddChild(newRow, true);
    (void)composite(list, "EnterRow", 3296)->AddInclude(statements, 0);
    (void)composite(list, "LeaveRow", 3295)->AddInclude(statements, 0);
    (void)composite(list, "ChangedRow", 3314)->AddInclude(statements, 0);
    (void)composite(list, "DoubleClick", 3026)->AddInclude(statements, 0);
    (void)composite(list, "Activate", 3163)->AddInclude(statements, 0);
    for (const auto& [name, id] : {std::pair{"WhenEmpty", 3179}, {"WhenRows", 3180}}) {
      const XiResCompositeProperty rule = composite(list, name, id);
      value(rule, "Control", 3004, XiResKind::Short);
      value(rule, "MenuItem", 3003, XiResKind::Short);
      value(rule, "Stray", 3999, XiResKind::Short);
    }
    value(list, "NoPositionKeeping", 3891, XiResKind::Bool);
    value(list, "FirstRowCurrent", 3893, XiResKind::Bool);
    (void)composite(list, "DefaultActions", 3591)->AddInclude(statements, 0);
    const XiResCompositeProperty view = composite(list, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    value(view, "Filter", 2197, XiResKind::Expression);
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Id", 1050, XiResKind::Short);
    value(column, "Value", 3022, XiResKind::Expression);
    value(column, "Text", 1065, XiResKind::Expression);
    value(column, "Hidden", 1510, XiResKind::Bool);
    value(column, "Width", 1555, XiResKind::Short);
    value(column, "MultiLine", 1666, XiResKind::Bool);
    value(column, "NoFocus", 1618, XiResKind::Bool);
    value(column, "RowNumber", 3037, XiResKind::Bool);
    value(column, "HeadingMenu", 3627, XiResKind::Name);
    value(column, "CellMenu", 3641, XiResKind::Name);
    value(column, "EmptyIsNull", 3330, XiResKind::Bool);
    value(column, "Type", 2039, XiResKind::Name);
    value(column, "Sortable", 3434, XiResKind::Bool);
    value(column, "SortField", 3438, XiResKind::Name);
    value(column, "AscendingIcon", 3436, XiResKind::Long);
    value(column, "DescendingIcon", 3437, XiResKind::Long);
    (void)composite(column, "HeadingActions", 3417)->AddInclude(statements, 0);
    value(column, "SecondText", 3760, XiResKind::Expression);
    value(column, "EvenRows", 4002, XiResKind::Expression);
    value(column, "OddRows", 4003, XiResKind::Expression);
    value(column, "NewRowBack", 4004, XiResKind::Expression);
    value(column, "NewRowText", 4005, XiResKind::Expression);
    value(column, "Picture", 2068, XiResKind::Expression);
    value(column, "Template", 2067, XiResKind::Expression);
    const XiResCompositeProperty leave = composite(column, "LeaveCheck", 3810);
    value(leave, "Code", 3495, XiResKind::Expression);
    (void)composite(leave, "Actions", 3294)->AddInclude(statements, 0);
    value(column, "ReadOnly", 1548, XiResKind::Expression);
    const XiResCompositeProperty button = composite(column, "Button", 3031);
    const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", 3325));
    for (const auto& [keyword, number] : {std::pair{"Plain", 3033}, {"Side", 3034}, {"Full", 3493}, {"Odd", 3999}})
      (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    kind->SetMultiple(true);
    (void)button->AddChild(kind, true);
    value(button, "Icon", 3027, XiResKind::Short);
    value(button, "Flag", 3032, XiResKind::Bool);
    value(button, "Keys", 3986, XiResKind::Bool);
    value(button, "Stray", 3999, XiResKind::Short);
    (void)composite(button, "Actions", 3294)->AddInclude(statements, 0);
    const XiResCompositeProperty icon = composite(column, "ValueIcon", 3036);
    value(icon, "Icon", 3027, XiResKind::Short);
    value(icon, "Value", 3028, XiResKind::Expression);
    const XiResCompositeProperty bitmap = composite(column, "ExpressionBitmap", 3606);
    value(bitmap, "Icon", 3027, XiResKind::Short);
    value(bitmap, "Condition", 3022, XiResKind::Expression);
    const XiResCompositeProperty color = composite(column, "Color", 3045);
    value(color, "Condition", 3022, XiResKind::Expression);
    value(color, "Fore", 3046, XiResKind::Expression);
    value(color, "Back", 3208, XiResKind::Expression);
    const XiResCompositeProperty font = composite(column, "Font", 3047);
    value(font, "Condition", 3022, XiResKind::Expression);
    value(composite(font, "Definition", 3048), "Size", 1518, XiResKind::Short);
    const XiResCompositeProperty validation = composite(column, "Validation", 3139);
    (void)composite(validation, "Actions", 3294)->AddInclude(statements, 0);
    value(validation, "OldValue", 3500, XiResKind::Expression);
    value(validation, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty sync = composite(window, "SyncLists", 3866);
    value(sync, "List", 3166, XiResKind::Short);
    value(sync, "Columns", 3483, XiResKind::Bool);
    value(sync, "Rows", 3484, XiResKind::Bool);
    value(sync, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    place(field);
    value(field, "Width", 1555, XiResKind::Short);
    value(field, "Value", 3495, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! Clicks the button of the next question box whose text holds the word; the texts it showed go to shown.
//! The timer goes with the test's application when no question comes.
inline void ClickOnNextQuestion(const QString& word, QString* shown) {
  auto* timer = new QTimer(QApplication::instance());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, word, shown] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    timer->stop();
    timer->deleteLater();
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
      if (shown)
        *shown += button->text() + QStringLiteral("|");
    for (QAbstractButton* button : buttons) {
      if (button->text().contains(word)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
  });
  timer->start();
}

//! The table's records in key order, their values joined by "/" ("null" for a null).
inline Rows Records(const XiDbTable& table) {
  Rows records;
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table->MakeRange(*arguments);
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  for (bool found = range->First(*row); found; found = range->Next(*row)) {
    std::string line;
    for (int32_t column = 0; column < row->GetColumnCount(); ++column) {
      const XiValue value = row->ColumnAt(column)->GetValue();
      line += (column ? "/" : "") + std::string(value->IsNull() ? "null" : value.AsString().GetText());
    }
    records.push_back(line);
  }
  return records;
}

//! The application; the notes it would show are kept instead.
class ListApplication : public XiBrApplication {
public:
  void ShowNote(const char* format, ...) override {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    notes.emplace_back(text);
  }
  //! The project the application reads its resources (pop-up menus among them) from.
  void UseProject(const XiResProject& project) { mainProject = project; }
  //! Counted: the application's pending work done.
  void Refresh() override {
    ++refreshes;
    XiBrApplication::Refresh();
  }
  std::vector<std::string> notes;
  int32_t refreshes = 0;
};

//! On a started offscreen host, the application with the file database "Shop" (in a temporary
//! folder) holding Customers (Id, the key; Name; City).
class ListTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    application_ = std::make_unique<ListApplication>();
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    ClearResClassFactories();
    ClearListColumnMakers();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    ClearValidateMakers();
    RegisterValidateKinds();
    shop_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Shop"), application_->GetContext().Get()));
    customers_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Customers",
        {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"City", XiTypeCode::VarString}});
    AddTables();
    ASSERT_TRUE(shop_->Create(XiString((dir_.Path() + "/shop").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(XiBrContextImp::FindDatabase(application_->GetContext().Get(), XiString("Shop")));
  }
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    customers_.Clear();
    if (shop_ && shop_->IsOpen())
      (void)shop_->Close(false);
    shop_.Clear();
    application_.reset();
    ClearResClassFactories();
    ClearListColumnMakers();
    ClearValidateMakers();
    ActionTest::TearDown();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    browsertest::StopHost(host_);
  }

  //! Further tables of "Shop", made before it is created.
  virtual void AddTables() {}

  //! An application variable of the value, which the window's expressions can name.
  void AddVariable(const char* name, const XiValue& value) {
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), value)), true));
  }

  void Insert(int32_t id, const char* name, const char* city) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)});
    ASSERT_TRUE(customers_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void Update(int32_t id, const char* name, const char* city) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
    const XiDbRow old = XiDbRowImp::MakeForTable(*customers_);
    ASSERT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *old, false));
    const XiDbRow changed = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)});
    ASSERT_TRUE(customers_->UpdateRow(*old, *changed)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  void Delete(int32_t id) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow key = dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(""), dbtest::Text("")});
    const XiDbRow old = XiDbRowImp::MakeForTable(*customers_);
    ASSERT_TRUE(customers_->ReadByKey(*customers_->IndexAt(0), *key, *old, false));
    ASSERT_TRUE(customers_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  //! The window read from the text (its Window element), its context given to its controls.
  void Build(const std::string& text) { Build(WindowDefinition(), text); }
  //! The window read from the text by another window definition.
  void Build(const XiResCompositeProperty& definition, const std::string& text) {
    reader_ = ParseText(definition, text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
  }
  //! A window of the list's text (its columns and view) at a size that shows every row, with further controls.
  void Open(const std::string& list, const std::string& more = "") {
    Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) " +
          list + " } " + more + " }");
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! The first `count` of the customers Ada (London), Blaise (Clermont), Carl (Brunswick) and Blanche (Amiens),
  //! their ids 1 up.
  void InsertCustomers(int32_t count) {
    static const struct {
      const char* name;
      const char* city;
    } kCustomers[] = {{"Ada", "London"}, {"Blaise", "Clermont"}, {"Carl", "Brunswick"}, {"Blanche", "Amiens"}};
    for (int32_t index = 0; index < count && index < int32_t(std::size(kCustomers)); ++index)
      Insert(index + 1, kCustomers[index].name, kCustomers[index].city);
  }
  //! Open's window of the list's text beside a second list (21) over the customers whose rows are "Others",
  //! with a field (30) below.
  void OpenBesideOthers(const std::string& list) {
    Open(list, "List { Id( 21 ) Top( 8 ) Left( 410 ) Bottom( 300 ) Right( 480 ) Table( Shop.Customers ) "
               "RecordName( Others ) Column { Value( Others.Name ) } } "
               "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
  }
  XiBrListImp& List() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    EXPECT_TRUE(control && control->IsKindOf(XiBrListImp::StaticClassId())) << "no list";
    return static_cast<XiBrListImp&>(*control);
  }
  LM_RECORD* Lm() const { return List().GetXiObject() ? List().GetXiObject()->v.list->lm : nullptr; }
  //! A real click (with the modifiers) in the middle of the visible row's cell of the column.
  void Click(int32_t row, int32_t column, Qt::KeyboardModifiers modifiers = {}) { ClickCell(row, column, modifiers, false); }
  //! A real double click in the middle of the visible row's cell of the column.
  void DoubleClick(int32_t row, int32_t column) { ClickCell(row, column, {}, true); }
  void ClickCell(int32_t row, int32_t column, Qt::KeyboardModifiers modifiers, bool twice) {
    XinRect rect{};
    ASSERT_TRUE(lm_get_cell_rect(&rect, Lm(), row, column, 0, 1));
    QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    const QPoint middle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    if (twice)
      QTest::mouseDClick(input, Qt::LeftButton, modifiers, middle);
    else
      QTest::mouseClick(input, Qt::LeftButton, modifiers, middle);
    browsertest::Pump();
  }
  //! Every row the list shows, its cells joined by "|" (the list manager may hold more, such as the focus row).
  Rows Shown() const {
    Rows rows;
    LM_RECORD* lm = Lm();
    if (!lm)
      return {"<no list manager>"};
    int32_t first = 0, last = -1;
    if (lm_get_visible_rows(lm, &first, &last) <= 0)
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
  //! The interface layer's double click in the cell of a loaded row.
  void SecondClickInCell(int32_t row, int32_t column) const {
    XI_OBJ cell{};
    cell.type = XIT_CELL;
    cell.itf = window_->GetInterface()->GetXiObject();
    cell.parent = List().GetXiObject();
    cell.v.cell.row = row;
    cell.v.cell.column = column;
    XiHandle<XiCellImp> made;
    static_cast<XiColumnImp&>(*List().GetChild(column)).MakeCellControl(made, &cell);
    ASSERT_TRUE(made);
    made->OnSecondClick(XiControl(made.Get()));
  }
  //! The name of the list's current record; "<none>" without one.
  std::string CurrentName() const {
    const XiBrListRow* record = List().GetCurrentRecord();
    if (!record || !record->position)
      return "<none>";
    return record->position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
  }
  //! The reports, a line of code and message each.
  static std::string Lines(const std::vector<actiontest::Report>& reports) {
    std::string text;
    for (const actiontest::Report& report : reports)
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }
  //! What reading the window reported, and what its actions reported.
  std::string Reported() const { return Lines(ReadErrors()); }
  std::string ActionReported() const { return Lines(ActionErrors()); }
  //! The window's context, which its actions run in.
  XiBrContextImp& Context() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext(); }

  std::unique_ptr<CROVEDOApp> host_;
  dbtest::TempDirectory dir_;
  std::unique_ptr<ListApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> shop_;
  XiHandle<XiDbCDM2TableImp> customers_;
  XiResWindow window_;
};

} // namespace listtest
