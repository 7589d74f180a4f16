// The fixture of the browse tests: the list tests' application and file
// database "Shop" (Customers: Id, Name, City) with Orders (Number, Customer,
// Total), the window tests' project of window resources in the text form, the
// browser's actions, and the view "Clients" (Customers with Orders joined)
// and the view "People" (Customers alone) among the application's current rows.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/browse/XiBrActionBrowserRecords.h"
#include "client/browser/browse/XiBrActionBrowserWindow.h"
#include "client/browser/browse/XiBrActionListWindow.h"
#include "client/browser/browse/XiBrBrowserList.h"
#include "client/browser/browse/XiBrFieldFilter.h"
#include "client/browser/browse/XiBrFieldFilterField.h"
#include "client/browser/browse/XiBrListFilter.h"
#include "client/browser/browse/XiBrMemberList.h"
#include "client/browser/browse/XiBrSortList.h"
#include "client/browser/actions/windows/XiBrActionControlCreate.h"
#include "client/browser/XiBrSection.h"
#include "client/browser/lists/XiBrColumnList.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiErrorGroup.h"
#include "framework/app/XiApplication.h"
#include "resources/tests/ResTestSupport.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResParse.h"
#include "script/actions/XiResActionFlow.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace browsetest {

using listtest::Rows;

//! The statements of the browse windows' scripts.
inline const XiResCompositeProperty& Statements() {
  // Built at the first call and shared by all tests of the process, so a test must not add to it.
  // The same object is included under the window's Button and wrapped by StatementsRoot, which
  // lets one statement be written in a window's script or read alone.
  static const XiResCompositeProperty statements = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty made(new XiResCompositePropertyImp("Statements", -1));
    // These two are plain expression properties instead of composites, and they are marked
    // multiple so that a script may repeat them.
    for (const auto& [name, id] : {std::pair{"Do", XiResActionDoImp::kId}, {"Status", actiontest::StatusActionImp::kId}}) {
      const XiResProperty statement(new XiResPropertyImp(name, id, XiResKind::Expression));
      statement->SetMultiple(true);
      (void)made->AddChild(statement, true);
    }
    // One set of arguments serves all three window actions. The text form therefore accepts, for
    // example, Sort inside OpenWindow as well; what an action does with an argument is decided by
    // its own reader, not here.
    for (const auto& [name, id] : {std::pair{"BrowserWindow", XiBrActionBrowserWindowImp::kId},
                                   {"SearchWindow", XiBrActionSearchWindowImp::kId},
                                   {"OpenWindow", XiBrActionWindowImp::kId}}) {
      const XiResCompositeProperty action = composite(made, name, id);
      value(action, "Name", XiBrActionWindowImp::kNameId, XiResKind::Name);
      value(action, "Source", XiBrActionBrowserWindowImp::kSourceId, XiResKind::Name);
      value(action, "Show", XiBrActionBrowserWindowImp::kShowId, XiResKind::Name);
      value(action, "Hide", XiBrActionBrowserWindowImp::kHideId, XiResKind::Name);
      // Ascending and Descending sit inside Sort as separate names, so the direction of a column
      // is given by the property that names it, not by a flag.
      const XiResCompositeProperty sort = composite(action, "Sort", XiBrActionBrowserWindowImp::kSortId);
      value(sort, "Ascending", XiBrActionBrowserWindowImp::kAscendingId, XiResKind::Name);
      value(sort, "Descending", XiBrActionBrowserWindowImp::kDescendingId, XiResKind::Name);
      // Lets a test's text put a property numbered 3999 inside Sort. ListConfig and the three
      // record actions have it too, there as a Short.
      value(sort, "Stray", 3999, XiResKind::Name);
      value(action, "Condition", XiBrActionBrowserWindowImp::kConditionId, XiResKind::Expression);
      value(action, "WidthFactor", XiBrActionBrowserWindowImp::kWidthFactorId, XiResKind::Double);
      value(action, "Table", XiBrActionBrowserWindowImp::kTableId, XiResKind::Name);
      // The number comes from the shared list argument, so a list is written the same way here, in
      // ListWindow, in both parts of ListConfig and in BrowserFillCol.
      value(action, "List", XiBrListArgument::kListId, XiResKind::Short);
      value(action, "Filter", XiBrActionWindowImp::kFilterId, XiResKind::Name);
    }
    const XiResCompositeProperty listWindow = composite(made, "ListWindow", XiBrActionListWindowImp::kId);
    value(listWindow, "Name", XiBrActionWindowImp::kNameId, XiResKind::Name);
    value(listWindow, "List", XiBrListArgument::kListId, XiResKind::Short);
    value(listWindow, "Default", XiBrListArgument::kDefaultId, XiResKind::Bool);
    value(listWindow, "Filter", XiBrActionWindowImp::kFilterId, XiResKind::Name);
    const XiResCompositeProperty listConfig = composite(made, "ListConfig", XiBrActionListConfigImp::kId);
    // ListConfig works with two lists, so List and Default are nested once under Columns and once
    // under Target; flat properties could not tell which list is meant.
    for (const auto& [name, id] : {std::pair{"Columns", XiBrActionListConfigImp::kColumnListId},
                                   {"Target", XiBrActionListConfigImp::kTargetListId}}) {
      const XiResCompositeProperty argument = composite(listConfig, name, id);
      value(argument, "List", XiBrListArgument::kListId, XiResKind::Short);
      value(argument, "Default", XiBrListArgument::kDefaultId, XiResKind::Bool);
    }
    value(listConfig, "Stray", 3999, XiResKind::Short);
    // DateFormat is an expression, while Source and Clear are fixed in the text.
    const XiResCompositeProperty fill = composite(made, "BrowserFillCol", XiBrActionBrowserFillColImp::kId);
    value(fill, "List", XiBrListArgument::kListId, XiResKind::Short);
    value(fill, "Source", XiBrActionBrowserFillColImp::kSourceId, XiResKind::Name);
    value(fill, "Clear", XiBrActionBrowserFillColImp::kClearId, XiResKind::Bool);
    value(fill, "DateFormat", XiBrActionBrowserFillColImp::kDateFormatId, XiResKind::Expression);
    for (const auto& [name, id] : {std::pair{"BrowserInsert", XiBrActionBrowserInsertImp::kId},
                                   {"BrowserUpdate", XiBrActionBrowserUpdateImp::kId},
                                   {"BrowserDelete", XiBrActionBrowserDeleteImp::kId}})
      value(composite(made, name, id), "Stray", 3999, XiResKind::Short);
    (void)composite(made, "Sort", XiBrActionSortImp::kId);
    // A column list made at run time in a section of the window.
    const XiResCompositeProperty create = composite(made, "ControlCreate", XiBrActionControlCreateImp::kId);
    // An expression, so a script can work out the section when it runs instead of naming it in the
    // text.
    value(create, "Section", XiBrActionControlCreateImp::kSectionId, XiResKind::Expression);
    // Has the same type number as the BrowserColumns element of the window definition, but takes
    // only a placement and a Table here: a Column inside it is not part of this definition.
    const XiResCompositeProperty createdColumns =
        composite(create, "BrowserColumns", XiBrBrowserColumnListImp::kTypeId);
    listtest::AddPlacement(createdColumns);
    value(createdColumns, "Table", XiBrBrowserColumnListImp::kTableNameId, XiResKind::Name);
    // Columns and Target are plain numbers in this action, unlike the composites of the same names
    // in ListConfig, so the two forms cannot be exchanged in a test's text.
    const XiResCompositeProperty filter = composite(made, "ListFilter", XiBrActionListFilterImp::kId);
    value(filter, "Columns", XiBrActionListFilterImp::kColumnListId, XiResKind::Short);
    value(filter, "Target", XiBrActionListFilterImp::kTargetListId, XiResKind::Short);
    value(filter, "Exact", XiBrActionListFilterImp::kExactId, XiResKind::Expression);
    value(filter, "Picture", XiBrActionListFilterImp::kPictureId, XiResKind::Expression);
    value(filter, "View", XiBrActionListFilterImp::kViewId, XiResKind::Name);
    value(filter, "Inherit", XiBrActionListFilterImp::kInheritId, XiResKind::Bool);
    // Text occurs at two levels with one number: directly in the action, and again inside Tables
    // beside the table it belongs to. The nesting alone tells them apart.
    const XiResCompositeProperty field = composite(made, "FieldFilter", XiBrActionFieldFilterImp::kId);
    value(field, "Text", XiBrActionFieldFilterImp::kTextId, XiResKind::Expression);
    value(field, "View", XiBrActionFieldFilterImp::kViewId, XiResKind::Name);
    value(field, "ViewName", XiBrActionFieldFilterImp::kViewDefinitionId, XiResKind::Name);
    const XiResCompositeProperty items = composite(field, "Tables", XiBrActionFieldFilterImp::kItemsId);
    value(items, "Table", XiBrActionFieldFilterImp::kTableNameId, XiResKind::Name);
    value(items, "Text", XiBrActionFieldFilterImp::kTextId, XiResKind::Expression);
    return made;
  }();
  return statements;
}

inline const XiResCompositeProperty& StatementsRoot() {
  // Calling Statements() in the initializer makes sure that the statements are complete before
  // they are wrapped, whichever of the two functions a test reaches first.
  static const XiResCompositeProperty root = browsertest::MakeScriptRoot(Statements());
  return root;
}

//! The window definition: Window (4000) with BrowserList (3345), BrowserColumns (3346), List (3121),
//! Button (3115) and Section (3112).
inline const XiResCompositeProperty& WindowDefinition() {
  // Like the statements, built once and shared by all tests. Each element is hung below Window,
  // but the outer composite is returned, since reading starts one level above the window.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty result = composite(window, "BrowserList", XiBrBrowserListImp::kTypeId);
    listtest::AddPlacement(result);
    value(result, "RowCacheLimit", XiBrBrowserListImp::kRowCacheLimitId, XiResKind::Long);
    value(result, "WidthLimit", XiBrBrowserListImp::kWidthLimitId, XiResKind::Short);
    const XiResCompositeProperty columns = composite(window, "BrowserColumns", XiBrBrowserColumnListImp::kTypeId);
    listtest::AddPlacement(columns);
    value(columns, "Table", XiBrBrowserColumnListImp::kTableNameId, XiResKind::Name);
    // The number 3123 stands for a Column in each list element here, always with an Id and a Value
    // expression; a list without this child, such as ColumnList, cannot be given columns in the
    // text.
    const XiResCompositeProperty columnsColumn = composite(columns, "Column", 3123);
    value(columnsColumn, "Id", 1050, XiResKind::Short);
    value(columnsColumn, "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty section = composite(window, "Section", XiBrSectionImp::kTypeId);
    value(section, "Name", 3024, XiResKind::String);
    value(section, "Layer", 3025, XiResKind::Short);
    listtest::AddPlacement(composite(window, "ColumnList", XiBrColumnListImp::kTypeId));
    const XiResCompositeProperty list = composite(window, "List", XiBrListImp::kTypeId);
    listtest::AddPlacement(list);
    value(list, "Table", 3008, XiResKind::Name);
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Id", 1050, XiResKind::Short);
    value(column, "Value", 3022, XiResKind::Expression);
    // SortList takes its content from MemberList through an include, matching the class it derives
    // from. A part declared for the member list below is thus meant for both elements and should
    // not be repeated for SortList.
    const XiResCompositeProperty members = composite(window, "MemberList", XiBrMemberListImp::kTypeId);
    (void)composite(window, "SortList", XiBrSortListImp::kTypeId)->AddInclude(members, 0);
    value(members, "Table", XiBrMemberListImp::kTableId, XiResKind::Name);
    value(members, "Sequence", XiBrMemberListImp::kSequenceId, XiResKind::Name);
    // Both lists get the same properties, so a test can give the source and the chosen side
    // different columns and placements in one form.
    for (const auto& [name, id] : {std::pair{"SourceList", XiBrMemberListImp::kSourceListId},
                                   {"ChosenList", XiBrMemberListImp::kChosenListId}}) {
      const XiResCompositeProperty part = composite(members, name, id);
      listtest::AddPlacement(part);
      value(part, "RecordName", 3350, XiResKind::Name);
      const XiResCompositeProperty partColumn = composite(part, "Column", 3123);
      value(partColumn, "Id", 1050, XiResKind::Short);
      value(partColumn, "Value", 3022, XiResKind::Expression);
    }
    // The two buttons take a placement only and no Actions: their presses are handled by the
    // member list that owns them, not by a script.
    for (const auto& [name, id] : {std::pair{"AddButton", XiBrMemberListImp::kAddButtonId},
                                   {"RemoveButton", XiBrMemberListImp::kRemoveButtonId}})
      listtest::AddPlacement(composite(members, name, id));
    // View and ViewName use the numbers of the FieldFilter action, so the control and the action
    // name their view in the same way.
    const XiResCompositeProperty filterField = composite(window, "FilterField", XiBrFieldFilterImp::kTypeId);
    listtest::AddPlacement(filterField);
    value(filterField, "Width", 1555, XiResKind::Short);
    value(filterField, "View", XiBrActionFieldFilterImp::kViewId, XiResKind::Name);
    value(filterField, "ViewName", XiBrActionFieldFilterImp::kViewDefinitionId, XiResKind::Name);
    // Including the whole statement set lets a button in a window's text run each statement that
    // ReadStatement can read.
    const XiResCompositeProperty button = composite(window, "Button", 3115);
    listtest::AddPlacement(button);
    (void)composite(button, "Actions", 3294)->AddInclude(Statements(), 0);
    return top;
  }();
  return root;
}

//! The browse window of the tests: its result table (30) and its column list (31) over "BrowseColumns".
inline constexpr const char* kBrowseWindow =
    "Window { Title( \"Browse\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
    "BrowserList { Id( 30 ) Top( 8 ) Left( 8 ) Bottom( 200 ) Right( 500 ) } "
    "BrowserColumns { Id( 31 ) Top( 210 ) Left( 8 ) Bottom( 380 ) Right( 500 ) Table( BrowseColumns ) } }";

//! The list fixture with Orders, the project, the browser's actions and the view "Clients".
class BrowseTest : public listtest::ListTest {
protected:
  // The base comes first, since it provides the application and the tables used below. A failed
  // ASSERT leaves this method at once; the test body is then skipped, but TearDown still runs and
  // may find the view handles empty.
  void SetUp() override {
    ListTest::SetUp();
    RegisterBrowserActions();
    application_->SetErrorSink(XiError(shown_.Get())); // no error dialog: the tests read what was shown
    // The handle given to the application counts the project, while project_ is a plain pointer
    // for the tests to add windows through. It must not be used once TearDown has put an empty
    // project in its place.
    project_ = new BrowseProject(readErrors_);
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_));
    // The cities run against the order of the numbers and names, so a sort shows in the result: by
    // City ascending the records come as 3, 1, 2 (Avignon, Bonn, Cork), by Name as 1, 2, 3.
    // Descending they differ too: 2, 1, 3 against 3, 2, 1.
    Insert(1, "Ann", "Bonn");
    Insert(2, "Bob", "Cork");
    Insert(3, "Cid", "Avignon");
    // Customers is the main row of the group and Orders the joined one. No order is inserted here,
    // so a test that needs joined records must add them itself.
    const XiDbRowGroup group(new XiDbRowGroupImp(*customers_));
    ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString("Orders"), orders_.Get())), XiError()));
    clients_ = XiDbView(new XiDbViewImp(group));
    clients_->SetName(XiString("Clients"));
    // Put into the application's context under its name, where statements bound by Bound(text) can
    // find it. Unlike "People" below, it is not bound here.
    application_->GetContext()->AddViewEntry(clients_);
    people_ = XiDbView(new XiDbViewImp(*customers_));
    people_->SetName(XiString("People"));
    ASSERT_TRUE(people_->Bind(XiResVariableContext(application_->GetContext().Get())));
    application_->GetContext()->AddViewEntry(people_);
  }
  // Windows close first, while the project, views and tables they use still exist. The handles are
  // then dropped before the base takes down the database that the tables belong to.
  void TearDown() override {
    windowtest::CloseBrowserWindows();
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    clients_.Clear();
    people_.Clear();
    orders_.Clear();
    ListTest::TearDown();
  }
  // SetUp uses orders_ right after the base's SetUp, so this hook has to run within that call,
  // when shop_ is already open.
  void AddTables() override {
    orders_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Orders",
        {{"Number", XiTypeCode::LongInt}, {"Customer", XiTypeCode::LongInt}, {"Total", XiTypeCode::LongInt}});
  }

  //! The action of the first statement of the text, read in the application's context.
  XiResAction ReadStatement(const std::string& text) {
    // The reader is kept in a member and replaced by the next call. Next() is called once, so
    // further statements in the text are not read. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    reader_ = ParseText(StatementsRoot(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! The statement read and bound in the context.
  XiResAction Bound(const std::string& text, XiExprContextImp& context) {
    // When no action is made, the expectation fails with the text as its message, Bind is left out
    // and the empty handle is returned.
    const XiResAction action = ReadStatement(text);
    EXPECT_TRUE(action) << text;
    if (action)
      action->Bind(context);
    return action;
  }
  XiResAction Bound(const std::string& text) { return Bound(text, *application_->GetContext()); }
  //! The action bound and run with a Boolean result; the result.
  bool Run(const XiResAction& action, XiExprContextImp& context) {
    // Starts as false, so an action that stores no result counts as false. A status other than
    // Normal fails the test but does not stop it.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    // Handles waiting messages before returning, so a test can look at the windows right after the
    // call.
    browsertest::Pump();
    return result.AsBool();
  }
  // Binds and runs in the same context, the application's; an action that needs a window's context
  // has to go through the other overload.
  bool Run(const std::string& text) { return Run(Bound(text), *application_->GetContext()); }

  //! The open browser window of the title; null when none.
  static XiBrWindowImp* OpenWindowNamed(const char* name) { return windowtest::OpenBrowserWindowNamed(name); }
  //! The control of the id in the window, when it is of the class.
  template <typename Control>
  static Control* ControlOf(XiBrWindowImp* window, int32_t id) {
    // A missing window, an unknown number and a control of another class all give null, so a test
    // should check the pointer first. ControlOf<XiBrBrowserListImp>(window, 30) finds the result
    // table of kBrowseWindow, while 31 gives null for that class. The pointer is not counted and
    // lasts only as long as the window's control.
    const XiControl control = window ? window->GetInterface()->FindControl(id) : XiControl();
    return control && control->IsKindOf(Control::StaticClassId()) ? static_cast<Control*>(control.Get()) : nullptr;
  }
  //! The errors the application showed, "code message" a line.
  std::string Shown() const {
    // The test catalogue's texts begin with their own number, so a number can appear twice: code
    // 602 with the message "602 Ghost" gives the line "602 602 Ghost".
    std::string text;
    for (int32_t index = 0; index < shown_->EntryCount(); ++index)
      text += std::to_string(shown_->EntryAt(index)->GetCode()) + " " + shown_->EntryAt(index)->GetMessage().GetText() +
              "\n";
    return text;
  }
  //! The positions as "row.column" joined by blanks.
  static std::string Positions(const XiBrActionBrowserWindowImp& action) {
    // Positions (0, 1) and (1, 2) give "0.1 1.2"; an action without columns gives an empty text.
    // The order is the action's own, so a comparison also checks the column order.
    std::string text;
    for (int32_t index = 0; index < action.GetColumnCount(); ++index) {
      const XiDbArrayPosition& position = action.GetColumnPosition(index);
      text += (index ? " " : "") + std::to_string(position->GetRowIndex()) + "." +
              std::to_string(position->GetColumnIndex());
    }
    return text;
  }

  //! The catalogue texts of the messages the tests meet: the number and the arguments; the column
  //! tables' field names.
  restest::CatalogueTexts catalogue_{{{602, "602 %s"}, {618, "618 %s in %s"}, {2028, "2028 %s %s"},
                                       {2029, "2029 %s"}, {2115, "2115 %s"}, {3017, "3017 %d"}, {3018, "3018 %d"}, {3028, "3028 %s"},
                                       {3037, "3037"}, {3038, "3038 %d"}, {3042, "3042 %d"}, {3052, "3052 %s: %s"},
                                       {3079, "3079"}, {3288, "3288"}, {3023, "Shown"}, {3019, "RowIndex"}, {3020, "ColumnIndex"},
                                       {3021, "Descending"}, {3022, "ColumnId"}, {3024, "Heading"}, {3025, "Text"}}};
  // Made with the fixture, before SetUp hands it to the application, so each test starts with an
  // empty group. Errors from reading window texts go to readErrors_ instead and do not appear in
  // Shown().
  XiErrorGroup shown_{new XiErrorGroupImp(0)};
  //! The window resources of the tests' project, read by the browse windows' definition; "Add" takes
  //! the name and the text.
  class BrowseProject : public windowtest::WindowProject {
  public:
    explicit BrowseProject(const XiError& sink) : WindowProject(WindowDefinition(), sink) {}
    // Hides the base's Add and fixes the element type, so each resource added through project_ is
    // a window.
    void Add(const std::string& name, const std::string& text) {
      WindowProject::Add(name, XiBrWindowImp::kElementId, text);
    }
  };
  BrowseProject* project_ = nullptr;
  // Holds the concrete table type, so tests can use it without a cast. Cleared in TearDown before
  // the base ends the database.
  XiHandle<XiDbCDM2TableImp> orders_;
  XiDbView clients_;
  XiDbView people_; //!< Customers alone
};

} // namespace browsetest
