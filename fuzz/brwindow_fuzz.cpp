// Reads its input as a browser window resource in the text form (table
// references, calculated views, data-entry fields with their value, change
// and drop-down properties, lists with their table or view and columns) and
// builds the window into a browser interface: the interface's, the fields'
// and the lists' readers, the binding of their expressions in the window's
// context and the opening of the controls, then a store of each field's text.
// List columns read their cell buttons, value-list icons and colour, font and
// bitmap items. Check boxes, detail buttons, texts, rectangles, sliders and folder tabs
// with their expressions are read, bound and opened too, and so are the
// window's fixed enabling rules and query fields with their name check,
// business graphs with their view, series, palette entries, keywords and
// expressions, and the graph actions in the controls' action groups; buttons
// whose actions write records (naming an access row) and show the errors
// left behind. The browser window's own properties go through its reader: the
// window kind, the resize and move scripts, key handlers with their key lists,
// user event handlers, the menu switches and drop-down placement, menu text
// rules and menu actions, the window actions in its scripts, and its print
// definitions with their pages. The window is
// built, bound and opened, not created; its action groups run at opening, focus
// change, record load and the close question, it and its fields describe
// themselves, and a saved layout ("State") that follows the window is read
// back into it. Fields may carry an entry template. The control actions
// (focus, enabling, texts, formats, icons, states, window sets, progress
// windows, the status bar, geometry and fonts, the command field's item to
// change) are read as statements too;
// the database actions (navigation, a database's life, transactions,
// RecordsIterate, ListSelectionIterate, DropRecordsIterate, the import editor's record actions,
// resolution and the registry, filters, sorts and SQL texts, maintenance and settings) are read,
// bound and run, and
// so are the report output actions (print, preview, export, PDF with every
// option) over a report file the target writes into the folder it works in;
// the dialogs they open are closed as soon as they show. So are the program
// launch and process actions and System, with a starter and a command runner
// that run nothing, the clipboard action, the debugger statements, the main
// frame's arrangement, state and title actions, AdjustDate and the regional
// formats; and the file and system actions (print files and consoles, file,
// folder and program facts, copies, renames, folder iterations, shortcuts,
// disk, memory, colours and the screen), the server actions (a file transfer,
// the update requests, the version) and EmailSend, whose kit builds the
// message and refuses every connection: every disk name they reach goes
// through a file layer whose disk back end is shut in a temporary folder of
// the run's own (a name keeps only its last part), which is also the current
// directory and "TMP", and is emptied after each input. The actions that hand
// names to the desktop, print files, show help or ask the user (dialogs) are
// left out: they would reach outside the run. An input whose first element is a report wizard's
// window ("ReportWizard", its tables list named by 3038) is read into the wizard's
// window over a view of the memory table Items; its lists are filled and a report
// of each layout is generated into the run's folder; its view tree (3878) is given
// Items as its base table, joins, filters and a removal. Buttons and lists read drag-and-drop
// definitions; a drag is started on each list's first rows, and the first row
// of a list is dragged over every control and dropped on it. Lists also read
// their row count, type-ahead target and row-drop definition; a row is dropped
// on each list and a list's second row asked for the focus. The window's layout
// is saved into a node tree (the lists' configurations with it), and a saved
// layout that follows the window may hold list configurations. An input whose first element is a
// BrowserWindow or SearchWindow action runs it over the view "Listed" of Items: it opens the window
// element that follows it, whose result table and column list read the action's working view and
// columns; the column list's values are filled, read back and cleared, and the member and sort lists
// move their first records to the chosen list and back. An input whose first element is a ListWindow
// action opens the window that follows as its caller and then the list window over the caller's list;
// its column lists switch the flags of all records but the first and ListConfig applies them.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/browse/XiBrActionBrowserWindow.h"
#include "client/browser/browse/XiBrActionListWindow.h"
#include "client/browser/browse/XiBrActionBrowserRecords.h"
#include "client/browser/browse/XiBrBrowserList.h"
#include "client/browser/browse/XiBrFieldFilter.h"
#include "client/browser/browse/XiBrFieldFilterField.h"
#include "client/browser/browse/XiBrListFilter.h"
#include "client/browser/browse/XiBrMemberList.h"
#include "client/browser/browse/XiBrSortList.h"
#include "client/browser/lists/XiBrColumnList.h"
#include "client/browser/actions/windows/XiBrActionArrange.h"
#include "client/browser/actions/database/XiBrActionDatabaseLifecycle.h"
#include "client/browser/actions/database/XiBrActionDatabaseMaintenance.h"
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/actions/database/XiBrActionDatabaseSettings.h"
#include "client/browser/actions/system/XiBrActionDate.h"
#include "client/browser/actions/XiBrActionDebugger.h"
#include "client/browser/actions/files/XiBrEmailKit.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/lists/XiBrActionFilterSort.h"
#include "client/browser/actions/files/XiBrActionImportRecord.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/actions/lists/XiBrActionListSelectionIterate.h"
#include "client/browser/actions/database/XiBrActionDropRecordsIterate.h"
#include "client/browser/actions/database/XiBrActionNavigation.h"
#include "client/browser/actions/files/XiBrActionPrintFiles.h"
#include "client/browser/actions/system/XiBrActionProcess.h"
#include "client/browser/actions/windows/XiBrActionProgressBar.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/actions/database/XiBrActionRows.h"
#include "client/browser/actions/database/XiBrActionTransactions.h"
#include "client/browser/actions/lists/XiBrActionConfig.h"
#include "client/browser/actions/lists/XiBrActionDropDownList.h"
#include "client/browser/actions/lists/XiBrActionFormFilter.h"
#include "client/browser/actions/lists/XiBrActionListSearch.h"
#include "client/browser/actions/lists/XiBrActionListSelection.h"
#include "client/browser/actions/lists/XiBrActionListSort.h"
#include "client/browser/actions/system/XiBrActionRegistry.h"
#include "client/browser/actions/system/XiBrActionServer.h"
#include "client/browser/actions/system/XiBrActionSystem.h"
#include "client/browser/actions/system/XiBrActionTextScan.h"
#include "client/browser/actions/trees/XiBrActionTreeNode.h"
#include "client/browser/actions/trees/XiBrActionTreeQuery.h"
#include "client/browser/actions/trees/XiBrActionTreeSelectionIterate.h"
#include "client/browser/actions/windows/XiBrActionColors.h"
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"
#include "client/browser/actions/windows/XiBrActionToolBars.h"
#include "client/browser/controls/XiBrActiveX.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/controls/XiBrImage.h"
#include "client/browser/controls/XiBrShortcutBar.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/windows/XiBrEditingWindow.h"
#include "client/browser/files/XiBrFileList.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "client/browser/lists/XiBrDynamicList.h"
#include "client/browser/lists/XiBrListV2.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/browser/wizard/XiRwWizardActions.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"
#include "database/memory/XiDbMemoryTable.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/console/XiTextWindow.h"
#include "framework/print/XiResPrint.h"
#include "framework/files/XiFsDiskFile.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "host/services/XinProcess.h"
#include "host/services/XinRegistry.h"
#include "reports/tests/ReportNamesSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResClassRegistration.h"
#include "script/XiResScriptCommon.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionFlow.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

//! The element of a saved window layout that may follow the window.
constexpr int32_t kStateId = 5000;
//! The root element read as the import editor's window: every child of a window.
constexpr int32_t kEditorWindowId = 5001;

//! Takes every element written and keeps nothing.
class DiscardingWriter : public XiResElementWriter {
public:
  // Answering true is what a writer that took the element would do, so a caller is given no reason
  // to stop early. One object serves both WriteDescription and SaveState, as it keeps no state
  // between calls.
  bool BeginById(int32_t) override { return true; }
  bool AddValue(const XiValue&) override { return true; }
  bool End(int32_t) override { return true; }
};

// Declares one simple property below owner. The name is what an input's text spells and the id is
// what a reader asks for, so a changed name breaks existing inputs while a changed id breaks the
// match with the reader. The property is marked multiple before it is attached, and the result of
// attaching it is dropped.
void Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

// Attaches the composite first and hands back its handle, so callers add children to a definition
// the owner already holds. Several callers include the statements in a composite that itself
// belongs to the statements; the schema graph is cyclic there, and an input may nest action bodies
// as deep as it likes.
XiResCompositeProperty Composite(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
  return definition;
}

//! The bound run-time controls: check boxes (also in a button container), detail buttons, texts,
//! rectangles, sliders with their field and a follower, folder tabs with their tabs.
void AddBoundControls(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  // Shared by the window's check box, its detail button and the check box inside a button
  // container, so the three accept the same properties and differ in the id of the composite
  // around them.
  const auto box = [&](const XiResCompositeProperty& control) {
    // The first entry spells std::tuple and the list's element type is deduced from it; the braces
    // of the others are converted to that type. If the typed entry is removed, another one has to
    // take its place. The loops over pairs below work the same way.
    for (const auto& [name, id, kind] : {std::tuple{"Id", 1050, XiResKind::Short}, {"Text", 1065, XiResKind::Expression},
                                         {"ToolTip", 1754, XiResKind::Expression}, {"Value", 3495, XiResKind::Expression},
                                         {"CheckedValue", 3019, XiResKind::Expression},
                                         {"UncheckedValue", 3020, XiResKind::Expression},
                                         {"Checked", 1506, XiResKind::Bool}, {"DetailWindow", 3196, XiResKind::Name}})
      Value(control, name, id, kind);
    (void)Composite(control, "Actions", 3294)->AddInclude(statements, 0);
  };
  box(Composite(window, "CheckBox", 3116));
  box(Composite(window, "DetailButton", 3197));
  const XiResCompositeProperty container = Composite(window, "ButtonContainer", 3114);
  Value(container, "Value", 3495, XiResKind::Expression);
  box(Composite(container, "CheckBox", 3116));
  // Id 3019 is called Own here and CheckedValue in a check box. Names belong to the parent they
  // are declared under, so one id can go by different names in different composites.
  const XiResCompositeProperty radio = Composite(container, "RadioButton", 3124);
  Value(radio, "Id", 1050, XiResKind::Short);
  Value(radio, "Text", 1065, XiResKind::Expression);
  Value(radio, "Own", 3019, XiResKind::Expression);
  (void)Composite(radio, "Actions", 3294)->AddInclude(statements, 0);
  // Texts and rectangles get one common set: six expressions, the id and a bitmap chosen by an
  // expression. An input can turn one control into the other by changing the name of the element.
  for (const auto& [name, id] : {std::pair{"Text", 3000}, {"Rectangle", 1629}}) {
    const XiResCompositeProperty control = Composite(window, name, id);
    for (const auto& [property, propertyId] : {std::pair{"Text", 1065}, {"ToolTip", 1754}, {"ForeColor", 1525},
                                               {"BackColor", 1526}, {"LightColor", 1527}, {"ShadowColor", 1528}})
      Value(control, property, propertyId, XiResKind::Expression);
    Value(control, "Id", 1050, XiResKind::Short);
    Value(Composite(control, "Bitmap", 1704), "Named", 1813, XiResKind::Expression);
  }
  // The first pass hangs a slider on the window, the second hangs another in the first one, since
  // holder moves on at the end of the pass. That gives the Slider { Slider { } } nesting for the
  // follower, with a scroll bar and a field at both levels.
  XiResCompositeProperty holder = window;
  for (int depth = 0; depth < 2; ++depth) {
    const XiResCompositeProperty slider = Composite(holder, "Slider", 3021);
    Value(slider, "Id", 1050, XiResKind::Short);
    const XiResCompositeProperty bar = Composite(slider, "ScrollBar", 1604);
    Value(bar, "Id", 1050, XiResKind::Short);
    Value(bar, "Maximum", 1598, XiResKind::Short);
    Value(bar, "Minimum", 1599, XiResKind::Short);
    const XiResCompositeProperty field = Composite(slider, "Field", 3122);
    Value(field, "Id", 1050, XiResKind::Short);
    Value(field, "Value", 3495, XiResKind::Expression);
    holder = slider;
  }
  // The Value of the tabs and the TabValue of a tab are both expressions, while a tab's Text is a
  // plain string. The Tab composite is multiple, so an input may hold several tabs, also with
  // equal ids or more than one marked Current.
  const XiResCompositeProperty tabs = Composite(window, "FolderTabs", 1770);
  Value(tabs, "Id", 1050, XiResKind::Short);
  Value(tabs, "Value", 3495, XiResKind::Expression);
  const XiResCompositeProperty tab = Composite(tabs, "Tab", 1769);
  for (const auto& [name, id, kind] : {std::tuple{"Id", 1050, XiResKind::Short}, {"Text", 1065, XiResKind::String},
                                       {"TabValue", 3599, XiResKind::Expression}, {"Current", 1616, XiResKind::Bool}})
    Value(tab, name, id, kind);
  (void)Composite(tab, "Actions", 3294)->AddInclude(statements, 0);
}

//! Layout containers and the run-time image, group and ActiveX host: boxes of both directions and
//! layered boxes holding texts, images and boxes; images with their value, pixel sizes and accept
//! actions; groups with members, enter and leave actions and a leave binding; sections with their
//! name, number, controls and nested sections; ActiveX hosts with their class, object variable,
//! property change and event handlers (function definitions with arguments and a body).
void AddContainerControls(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  // Used for the window itself and for each of the four boxes below, so an image is declared in
  // five places with the same properties. Its accept block has a size expression and a statement
  // body.
  const auto image = [&](const XiResCompositeProperty& holder) {
    const XiResCompositeProperty control = Composite(holder, "Image", 3940);
    for (const auto& [name, id, kind] : {std::tuple{"Id", 1050, XiResKind::Short}, {"PixelWidth", 1731, XiResKind::Short},
                                         {"PixelHeight", 1732, XiResKind::Short}, {"Value", 3495, XiResKind::Expression},
                                         {"Stretch", 3029, XiResKind::Bool}})
      Value(control, name, id, kind);
    const XiResCompositeProperty accept = Composite(control, "Accept", 3110);
    Value(accept, "Size", 3023, XiResKind::Expression);
    (void)Composite(accept, "Actions", 3294)->AddInclude(statements, 0);
  };
  image(window);
  const XiResCompositeProperty layers = Composite(window, "LayeredBoxes", 1898);
  for (const auto& [name, id] : {std::pair{"HBox", 1884}, {"VBox", 1885}}) {
    // Two directions times two holders make four box definitions: HBox and VBox directly in the
    // window, and both again inside LayeredBoxes. Each takes images and texts.
    for (const XiResCompositeProperty& holder : {window, layers}) {
      const XiResCompositeProperty box = Composite(holder, name, id);
      image(box);
      const XiResCompositeProperty text = Composite(box, "Text", 3000);
      Value(text, "Id", 1050, XiResKind::Short);
      Value(text, "Text", 1065, XiResKind::Expression);
    }
  }
  // A group names its members by their short control ids, one Member entry for each, which is why
  // the property has to be multiple. Nothing in the schema ties such a number to a control that
  // exists.
  const XiResCompositeProperty group = Composite(window, "Group", 3035);
  Value(group, "Id", 1050, XiResKind::Short);
  Value(group, "Member", 1569, XiResKind::Short);
  for (const auto& [name, id] : {std::pair{"EnterActions", 3267}, {"LeaveActions", 3110}})
    (void)Composite(group, name, id)->AddInclude(statements, 0);
  const XiResCompositeProperty binding = Composite(group, "LeaveBinding", 3810);
  (void)Composite(binding, "Actions", 3294)->AddInclude(statements, 0);
  Value(binding, "Variable", 3495, XiResKind::Expression);
  // Sections are declared two deep by hand: the outer one takes a field and a nested section, the
  // nested one a text. A third level is not part of the schema.
  const XiResCompositeProperty section = Composite(window, "Section", 3112);
  Value(section, "Name", 3024, XiResKind::Name);
  Value(section, "Number", 3025, XiResKind::Short);
  const XiResCompositeProperty inner = Composite(section, "Field", 3122);
  Value(inner, "Id", 1050, XiResKind::Short);
  Value(inner, "Value", 3495, XiResKind::Expression);
  const XiResCompositeProperty nested = Composite(section, "Section", 3112);
  Value(nested, "Name", 3024, XiResKind::Name);
  Value(nested, "Number", 3025, XiResKind::Short);
  Value(Composite(nested, "Text", 3000), "Text", 1065, XiResKind::Expression);
  const XiResCompositeProperty host = Composite(window, "ActiveX", 3696);
  Value(host, "Id", 1050, XiResKind::Short);
  Value(host, "Class", 1076, XiResKind::String);
  Value(host, "Object", 3698, XiResKind::Expression);
  // The handler for a property change names its property by an expression, DispatchId.
  // ExerciseImagesAndHosts fires a notice whose number is the length of the input, so the
  // expression can match it or miss it.
  const XiResCompositeProperty change = Composite(host, "PropertyChange", 3700);
  Value(change, "DispatchId", 3699, XiResKind::Expression);
  (void)Composite(change, "Actions", 3294)->AddInclude(statements, 0);
  // An event handler is declared like a function definition: a name, typed arguments and a
  // statement body. ExerciseImagesAndHosts fires events called Click and Change with two
  // arguments, so a handler has to carry one of those names to fit them.
  const XiResCompositeProperty handler = Composite(host, "Handler", 3941);
  Value(handler, "Name", 1004, XiResKind::Name);
  const XiResCompositeProperty argument = Composite(handler, "Argument", 1037);
  Value(argument, "Name", 1004, XiResKind::Name);
  Value(argument, "Type", 1040, XiResKind::Name);
  (void)Composite(handler, "Body", 1030)->AddInclude(statements, 0);
}

//! The run-time tree: its options and colours, fixed nodes three deep with buttons and condition
//! bitmaps, and database nodes beside them.
//! The run-time shortcut bar: sections with a title and a colour expression, entries with a text
//! expression, their two bitmaps and actions.
void AddShortcutBar(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  // Declares the bar with its own place and id; the bar, its sections and their entries each have
  // an id of their own. The entry ids are what LLVMFuzzerTestOneInput collects and hands to
  // HandleCommandId later on.
  const XiResCompositeProperty bar = Composite(window, "ShortcutBar", XiBrShortcutBarImp::kTypeId);
  for (const auto& [name, id] :
       {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    Value(bar, name, id, XiResKind::Short);
  Value(bar, "Text", 1065, XiResKind::String);
  const XiResCompositeProperty section = Composite(bar, "Section", XiBrShortcutBarImp::kSectionId);
  Value(section, "Id", 1050, XiResKind::Short);
  Value(section, "Text", 1065, XiResKind::String);
  Value(section, "Hidden", 1510, XiResKind::Bool);
  Value(section, "Colour", XiBrShortcutBarImp::kColourId, XiResKind::Expression);
  // An entry's text is an expression and has to be bound, whereas the text of the bar and of a
  // section is a plain string. The two bitmap composites hold a file name each.
  const XiResCompositeProperty entry = Composite(section, "Entry", XiBrShortcutBarImp::kEntryId);
  Value(entry, "Id", 1050, XiResKind::Short);
  Value(entry, "Text", 1065, XiResKind::Expression);
  Value(entry, "Hidden", 1510, XiResKind::Bool);
  Value(Composite(entry, "Large", 1772), "File", 1697, XiResKind::String);
  Value(Composite(entry, "Small", 1771), "File", 1697, XiResKind::String);
  (void)Composite(entry, "Actions", 3294)->AddInclude(statements, 0);
}

// Declares two tree controls: Tree (3106), with fixed nodes and database nodes at each of three
// levels, and the self-drawn TreeTwo (3621), with fixed nodes three deep and record entries two
// deep. The node lambda gives all of them the same properties.
void AddTree(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  const XiResCompositeProperty tree = Composite(window, "Tree", 3106);
  for (const auto& [name, id, kind] :
       {std::tuple{"Id", 1050, XiResKind::Short}, {"Bottom", 1515, XiResKind::Short}, {"Right", 1516, XiResKind::Short},
        {"ToolTip", 1754, XiResKind::Expression}, {"NodeColor", 3097, XiResKind::Expression},
        {"FocusColor", 3098, XiResKind::Expression}, {"DisabledColor", 3099, XiResKind::Expression},
        {"Background", 3423, XiResKind::Expression}, {"MultiSelect", 3625, XiResKind::Bool},
        {"PopupMenu", 3627, XiResKind::Name}, {"NodeToolTips", 3677, XiResKind::Bool}, {"Layout", 3727, XiResKind::Bool}})
    Value(tree, name, id, kind);
  // Both trees and both node kinds, fixed and record ones, take their properties from here. A
  // change to this list therefore reaches eight definitions in Tree and TreeTwo below, plus their
  // buttons and condition bitmaps; six belong to Tree and the rest follow in the loops after it.
  const auto node = [&](const XiResCompositeProperty& owner) {
    for (const auto& [name, id, kind] :
         {std::tuple{"Text", 3000, XiResKind::Expression}, {"Key", 3024, XiResKind::Expression},
          {"Disabled", 3014, XiResKind::Expression}, {"Expanded", 3609, XiResKind::Expression},
          {"TextColor", 3046, XiResKind::Expression}, {"BackColor", 3208, XiResKind::Expression},
          {"Secondary", 1754, XiResKind::Expression}, {"ToolTip", 3597, XiResKind::Expression},
          {"Mnemonic", 3935, XiResKind::Expression}, {"PopupMenu", 3627, XiResKind::Name}})
      Value(owner, name, id, kind);
    for (const auto& [name, id] : {std::pair{"Activate", 3026}, {"TextClick", 3610}, {"Select", 3611}})
      (void)Composite(owner, name, id)->AddInclude(statements, 0);
    // A bitmap can hang on a node directly or below a condition. Both use the same Bitmap
    // composite with an expression for the name, so the node can carry a fixed picture and several
    // conditional ones.
    const XiResCompositeProperty condition = Composite(owner, "ConditionBitmap", 3624);
    Value(condition, "When", 3022, XiResKind::Expression);
    Value(Composite(condition, "Bitmap", 1704), "Named", 1813, XiResKind::Expression);
    Value(Composite(owner, "Bitmap", 1704), "Named", 1813, XiResKind::Expression);
    const XiResCompositeProperty button = Composite(owner, "Button", 3115);
    Value(button, "Text", 3000, XiResKind::Expression);
    (void)Composite(button, "Actions", 3294)->AddInclude(statements, 0);
  };
  // At each of the three levels a Records entry and a Node stand side by side, and holder moves on
  // to the Node. Records is thus found at depths one to three but takes no nodes itself.
  XiResCompositeProperty holder = tree;
  for (int depth = 0; depth < 3; ++depth) {
    const XiResCompositeProperty records = Composite(holder, "Records", 3608);
    node(records);
    // The rows' view and the recursion over the same table.
    const XiResCompositeProperty rowView = Composite(records, "View", 3152);
    Value(rowView, "Name", 2011, XiResKind::Name);
    Value(rowView, "Table", 2033, XiResKind::Name);
    Value(rowView, "Condition", 2076, XiResKind::Expression);
    // The recursion has its own condition and its own record name, next to the row view that gives
    // the first rows. The view repeats the Name, Table and Condition ids used by the other views
    // of this schema.
    const XiResCompositeProperty recursion = Composite(records, "Recursion", 3897);
    Value(recursion, "Condition", 3142, XiResKind::Expression);
    Value(recursion, "Name", 3898, XiResKind::Name);
    Value(records, "Option", 3625, XiResKind::Bool);
    const XiResCompositeProperty child = Composite(holder, "Node", 3607);
    node(child);
    holder = child;
  }
  // The self-drawn tree (3621): its margins, options and colours, and fixed nodes three deep.
  const XiResCompositeProperty selfDrawn = Composite(window, "TreeTwo", 3621);
  for (const auto& [name, id, kind] :
       {std::tuple{"Id", 1050, XiResKind::Short}, {"Bottom", 1515, XiResKind::Short}, {"Right", 1516, XiResKind::Short},
        {"TopMargin", 1686, XiResKind::Short}, {"LeftMargin", 1687, XiResKind::Short},
        {"BottomMargin", 1688, XiResKind::Short}, {"RightMargin", 1689, XiResKind::Short},
        {"BackColor", 1526, XiResKind::Long}, {"BorderColor", 1685, XiResKind::Long},
        {"TextClickToggles", 1826, XiResKind::Bool}, {"SplitAllowed", 3727, XiResKind::Bool},
        {"LineColor", 3097, XiResKind::Expression}, {"MultiSelect", 3625, XiResKind::Bool}})
    Value(selfDrawn, name, id, kind);
  // Fixed nodes of the self-drawn tree: TreeTwo { Node { Node { Node } } }. The nodes of this
  // chain take no Records, which hang on the tree itself in the loop further down.
  holder = selfDrawn;
  for (int depth = 0; depth < 3; ++depth) {
    const XiResCompositeProperty child = Composite(holder, "Node", 3607);
    node(child);
    holder = child;
  }
  // The self-drawn tree's record entries: their view, option and recursion, two deep.
  holder = selfDrawn;
  // Here holder moves on to the Records entry, not to a node as in the loops above, so the shape
  // is Records { Records }. Each of the two levels has a view and a recursion of its own.
  for (int depth = 0; depth < 2; ++depth) {
    const XiResCompositeProperty records = Composite(holder, "Records", 3608);
    node(records);
    const XiResCompositeProperty rowView = Composite(records, "View", 3152);
    Value(rowView, "Name", 2011, XiResKind::Name);
    Value(rowView, "Table", 2033, XiResKind::Name);
    Value(rowView, "Condition", 2076, XiResKind::Expression);
    const XiResCompositeProperty recursion = Composite(records, "Recursion", 3897);
    Value(recursion, "Condition", 3142, XiResKind::Expression);
    Value(recursion, "Name", 3898, XiResKind::Name);
    Value(records, "Option", 3625, XiResKind::Bool);
    holder = records;
  }
}

//! A business graph: its place, every expression, short, keyword and string property, its view,
//! palette entries and series. Its keywords are named K3526 to K3566 after their numbers.
void AddGraph(const XiResCompositeProperty& window) {
  // Many properties are named by a letter and their id, so an input writes S1050( 7 ) for a short
  // and E3551( a ) for an expression. To try another property of a kind, its id is added to the
  // matching list.
  const XiResCompositeProperty graph = Composite(window, "Graph", 3511);
  for (const int32_t id : {1050, 1513, 1514, 1515, 1516, 1731, 1732, 1892, 1893, 1894, 1895, 3524, 3958})
    Value(graph, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
  for (const int32_t id : {3061, 3577, 3516, 3517, 3518, 3567, 3521, 3522, 3384, 3529, 3572, 3550, 3551, 3552, 3573,
                           3574, 3575, 3576, 3423, 3512, 3513, 3514, 3515, 3588, 3589, 2994, 2995, 3956, 3957})
    Value(graph, ("E" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  Value(graph, "FixedHeight", 3519, XiResKind::Bool);
  Value(graph, "FixedWidth", 3520, XiResKind::Bool);
  Value(graph, "Logo", 3452, XiResKind::String);
  // The three keyword properties accept the same 41 words, K3526 to K3566. An input can therefore
  // give a pie style where a point style is expected, and the reader has to cope with a number
  // from another property's range.
  for (const auto& [name, id] : {std::pair{"Type", 3309}, {"PointStyle", 3523}, {"PieStyle", 3525}}) {
    const XiResKeywordProperty keyword(new XiResKeywordPropertyImp(name, id));
    for (int32_t number = 3526; number <= 3566; ++number)
      (void)keyword->AddKeyword(
          XiResKeyword(new XiResKeywordImp(XiString(("K" + std::to_string(number)).c_str()), number)));
    keyword->SetMultiple(true);
    (void)graph->AddChild(keyword, true);
  }
  // The view may be sorted: SortOrder is a composite of field names. Name, Table and Condition
  // carry the same ids as in the views of lists and trees.
  const XiResCompositeProperty view = Composite(graph, "View", 3152);
  Value(view, "Name", 2011, XiResKind::Name);
  Value(view, "Table", 2033, XiResKind::Name);
  Value(view, "Condition", 2076, XiResKind::Expression);
  Value(Composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
  // Id 3046 is used twice, for the Palette composite and for the Color expression in it. The two
  // do not collide, because an id is looked up below its parent.
  const XiResCompositeProperty palette = Composite(graph, "Palette", 3046);
  Value(palette, "Color", 3046, XiResKind::Expression);
  Value(palette, "Index", 3579, XiResKind::Short);
  const XiResCompositeProperty series = Composite(graph, "Series", 3578);
  Value(series, "Name", 3024, XiResKind::String);
  Value(series, "Value", 3551, XiResKind::Expression);
  Value(series, "Values", 3567, XiResKind::Expression);
}

//! The graph actions as statements: print, print into a PDF file, zoom, save as a picture file.
void AddGraphActions(const XiResCompositeProperty& statements) {
  // All four graph actions get the same shorts and expressions, so an input may hand any of them a
  // property that was meant for another.
  for (const auto& [name, id] : {std::pair{"PrintGraph", 3568}, {"PrintPdf", 2998}, {"ZoomGraph", 3571},
                                 {"SaveGraph", 3095}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    for (const int32_t shortId : {3004, 1513, 1514, 1515, 1516, 3570})
      Value(action, ("S" + std::to_string(shortId)).c_str(), shortId, XiResKind::Short);
    for (const int32_t expressionId : {3058, 3936, 3579, 3482, 3178})
      Value(action, ("E" + std::to_string(expressionId)).c_str(), expressionId, XiResKind::Expression);
  }
}

//! The report wizard's actions as statements (a conjured report has no file: its name would reach
//! outside the run; the designer is left out: it opens a window of its own each time).
void AddWizardActions(const XiResCompositeProperty& statements) {
  // The ids come from the action classes themselves, so the schema follows when a constant there
  // changes. The names are local to the corpus inputs.
  for (const auto& [name, id] : {std::pair{"SetBaseTable", XiRwActionSetBaseTableImp::kId},
                                 {"SetBaseFilter", XiRwActionSetBaseFilterImp::kId}})
    Value(statements, name, id, XiResKind::Expression);
  const XiResCompositeProperty add = Composite(statements, "AddTable", XiRwActionAddTableImp::kId);
  Value(add, "Table", XiRwActionAddTableImp::kTableId, XiResKind::Expression);
  Value(add, "ForeignKey", XiRwActionAddTableImp::kForeignKeyId, XiResKind::Expression);
  Value(Composite(statements, "FillTables", XiRwActionFillTablesImp::kId), "Table", XiRwActionFillTablesImp::kTableId,
        XiResKind::Expression);
  // The five parts of the conjured report are named E and their id. A part that would name the
  // report's file is left out of the list on purpose and has to stay out, as the comment above
  // explains.
  const XiResCompositeProperty conjure = Composite(statements, "Conjure", XiRwActionConjureImp::kId);
  for (const int32_t id : {3874, 3873, 3875, 3876, 3881})
    Value(conjure, ("E" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  const XiResCompositeProperty viewWizard = Composite(statements, "ViewWizard", XiRwActionViewWizardImp::kId);
  Value(viewWizard, "View", XiRwActionViewWizardImp::kViewNameId, XiResKind::Expression);
  Value(viewWizard, "WindowList", XiRwActionViewWizardImp::kWindowListId, XiResKind::Bool);
  (void)Composite(statements, "ReportWizard", XiRwActionGenericWizardImp::kId);
}

//! The report output actions as statements, every property of theirs.
void AddReportActions(const XiResCompositeProperty& statements) {
  // One property set serves the four output actions, with the letter giving the kind: E for
  // expressions, N for names, B for flags and S for the single short. WriteReport puts the file
  // they can work on, "fuzz.rpt", into the run's folder.
  for (const auto& [name, id] : {std::pair{"PrintReport", 3996}, {"PreviewReport", 3997}, {"ExportReport", 3998},
                                 {"WritePDF", 3060}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    for (const int32_t expressionId : {3058, 3452, 3936, 3224, 3225, 3579, 3482, 4017, 4018, 3178, 3100, 3993})
      Value(action, ("E" + std::to_string(expressionId)).c_str(), expressionId, XiResKind::Expression);
    for (const int32_t nameId : {3152, 3350})
      Value(action, ("N" + std::to_string(nameId)).c_str(), nameId, XiResKind::Name);
    for (const int32_t flagId : {3360, 3080})
      Value(action, ("B" + std::to_string(flagId)).c_str(), flagId, XiResKind::Bool);
    Value(action, "S3433", 3433, XiResKind::Short);
  }
}

//! "fuzz.rpt" in the current folder (the run's own): a report of two lines in the binary form.
void WriteReport() {
  // Builds the report in memory and saves it into the current directory, so ResetSandbox has to
  // make the run's folder current before it calls this. The text form is switched off before
  // saving, because it decides how the file is written.
  const XiRwReport report(new XiRwReportImp());
  report->SetTextForm(false);
  XiRwReportLineGroupImp& group = report->LineGroup();
  for (const char* text : {"Fuzzed report", "{1 + 2} lines"}) {
    XiRwReportLine line;
    // A line goes in behind the slot before the last, so the last slot stays last and the texts
    // keep their order. With two slots A B the first line gives A 1 B; the count is then 3 and
    // slot 1 is the new line, so the second gives A 1 2 B. The group must start with at least two
    // slots.
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    // InsertDetailAfter hands the new line back through its first argument, and the cast relies on
    // that line being a detail. The second text has an expression in braces, so printing the
    // report also evaluates something.
    static_cast<XiRwReportDetailImp&>(*line).SetProperty(0, XiValue::InitFromText(text));
  }
  (void)xirwfile::Save(*report, XiString(QDir::currentPath().toLocal8Bit().constData()), XiString("fuzz.rpt"));
}

//! The control actions as statements: focus, enabling, texts, formats, icons, states, window sets,
//! progress windows and the status bar, geometry and fonts, and the resource entry of a project.
void AddControlActions(const XiResCompositeProperty& statements) {
  // The statements split by shape: these take a single expression, the next loop declares
  // statements without any children, and those after it are composites with parts of their own.
  for (const auto& [name, id] : {std::pair{"SetFocus", 3220}, {"MoveFocus", 3221}, {"GetText", 3361},
                                 {"ControlIsEnabled", 3459}, {"ControlHide", 3508}, {"ControlShow", 3509},
                                 {"ControlIsVisible", 3510}})
    Value(statements, name, id, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"GetFocus", 3395}, {"CloseAllWindows", 3485}, {"SetFrontWindow", 3487},
                                 {"AllWindowsUpdate", 3506}, {"NativeWindowGet", 3593}})
    (void)Composite(statements, name, id);
  // Tag, Control and Group are multiple shorts, so one rule may address several items of each sort
  // at once. The condition of the rule can be given under two ids, 3022 and 3460.
  for (const auto& [name, id] : {std::pair{"Enable", 3013}, {"Disable", 3014}, {"ItemsEnableSet", 3808}}) {
    const XiResCompositeProperty rule = Composite(statements, name, id);
    for (const auto& [item, itemId] : {std::pair{"Tag", 3003}, {"Control", 3004}, {"Group", 3035}})
      Value(rule, item, itemId, XiResKind::Short);
    Value(rule, "Condition", 3022, XiResKind::Expression);
    Value(rule, "When", 3460, XiResKind::Expression);
  }
  const XiResCompositeProperty setText = Composite(statements, "SetText", 3362);
  Value(setText, "Control", 3004, XiResKind::Expression);
  Value(setText, "Text", 3000, XiResKind::Expression);
  const XiResCompositeProperty setDefault = Composite(statements, "SetDefaultButton", 3355);
  Value(setDefault, "Control", 3004, XiResKind::Expression);
  Value(setDefault, "Default", 3059, XiResKind::Bool);
  // The icon can be named by an expression or by a Bitmap composite, which in turn holds a file
  // name or an expression. An input may give several of them in one statement.
  const XiResCompositeProperty setIcon = Composite(statements, "SetIcon", 3418);
  Value(setIcon, "Control", 3170, XiResKind::Expression);
  Value(setIcon, "Icon", 3419, XiResKind::Expression);
  const XiResCompositeProperty bitmap = Composite(setIcon, "Bitmap", 3452);
  Value(bitmap, "File", 1697, XiResKind::String);
  Value(bitmap, "NameFrom", 1813, XiResKind::Expression);
  // The parts are named from zero: id 3384 is Part0 and id 3388 is Part4.
  const XiResCompositeProperty format = Composite(statements, "ChangeFormat", 3389);
  for (int32_t part = 3384; part <= 3388; ++part)
    Value(format, ("Part" + std::to_string(part - 3384)).c_str(), part, XiResKind::Expression);
  const XiResCompositeProperty visibleSet = Composite(statements, "ControlsVisibleSet", 3809);
  for (const auto& [name, id] : {std::pair{"Control", 3004}, {"Visible", 3164}, {"Entry", 3864}, {"Section", 3112}})
    Value(visibleSet, name, id, XiResKind::Expression);
  // Windows opened by this statement outlive the script that opened them. ProgressBarClose may end
  // them, and LLVMFuzzerTestOneInput closes what is left before the input is finished.
  const XiResCompositeProperty open = Composite(statements, "ProgressBarOpen", 3741);
  Value(open, "Top", 3772, XiResKind::Short);
  Value(open, "Left", 3034, XiResKind::Short);
  for (const auto& [name, id] : {std::pair{"Title", 3024}, {"Text1", 3746}, {"Text2", 3747}, {"Maximum", 3745},
                                 {"Step", 3748}, {"Cancel", 3421}})
    Value(open, name, id, XiResKind::Expression);
  Value(statements, "ProgressBarClose", 3742, XiResKind::Expression);
  Value(statements, "ProgressBarCancelled", 3744, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"ProgressBarPositionSet", 3743}, {"ProgressBarSet", 3750}}) {
    const XiResCompositeProperty use = Composite(statements, name, id);
    for (const auto& [part, partId] : {std::pair{"Bar", 3398}, {"Position", 3325}, {"Title", 3024}, {"Text1", 3746},
                                       {"Text2", 3747}})
      Value(use, part, partId, XiResKind::Expression);
  }
  for (const auto& [name, id] : {std::pair{"StatusBarSet", 3681}, {"StatusBarPass", 3682}})
    Value(Composite(statements, name, id), "Text", 3000, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"StatusBarClear", 3683}, {"WindowPixelHeight", 3671}, {"WindowPixelWidth", 3672}})
    (void)Composite(statements, name, id);
  // Moving and asking share one list of ids: the control, then two sets of four edges. For the
  // asking statement the expressions have to be something a result can be stored in, for the
  // moving one they are read.
  for (const auto& [name, id] : {std::pair{"ControlMove", 3673}, {"ControlRectangleGet", 3157}}) {
    const XiResCompositeProperty rect = Composite(statements, name, id);
    for (const int32_t edgeId : {3004, 1727, 1728, 1729, 1730, 1513, 1514, 1515, 1516})
      Value(rect, ("E" + std::to_string(edgeId)).c_str(), edgeId, XiResKind::Expression);
  }
  const XiResCompositeProperty font = Composite(statements, "FontSet", 3749);
  for (const int32_t fontId : {1050, 1517, 1518, 1523, 1524, 1797})
    Value(font, ("E" + std::to_string(fontId)).c_str(), fontId, XiResKind::Expression);
  Value(statements, "WindowFrontByName", 3894, XiResKind::Name);
  Value(statements, "WindowTitleBarIconSet", 3934, XiResKind::Expression);
  const XiResCompositeProperty icon = Composite(statements, "WindowIconSet", 3962);
  Value(icon, "File", 3419, XiResKind::Expression);
  Value(icon, "OnTitleBar", 3961, XiResKind::Bool);
  Value(icon, "OnTab", 3076, XiResKind::Bool);
  const XiResCompositeProperty resource = Composite(statements, "ResourceAdd", 3719);
  for (const int32_t resourceId : {3024, 3058, 3721, 3720})
    Value(resource, ("E" + std::to_string(resourceId)).c_str(), resourceId, XiResKind::Expression);
  const XiResCompositeProperty process = Composite(statements, "ProcessItemToChange", 3711);
  Value(process, "Field", 3170, XiResKind::Expression);
  Value(process, "Choice", 3713, XiResKind::Expression);
  Value(process, "CloseAllowed", 3712, XiResKind::Bool);
  // ControlCreate: its arguments and the control kinds it may hold.
  const XiResCompositeProperty create = Composite(statements, "ControlCreate", 3087);
  for (const int32_t createId : {3088, 3089, 1050, 1795, 3000, 3090})
    Value(create, ("E" + std::to_string(createId)).c_str(), createId, XiResKind::Expression);
  // ControlCreate can hold the definition of the control to make. Four kinds are offered, each
  // with a text and a prompt whether or not the kind has a use for them.
  for (const auto& [name, id] : {std::pair{"Button", 3115}, {"CheckBox", 3116}, {"Field", 3122}, {"Group", 3035}}) {
    const XiResCompositeProperty kind = Composite(create, name, id);
    // The letter E stands before shorts here, unlike in the other lists, where it marks an
    // expression. An input has to write a number for these seven.
    for (const int32_t kindId : {1050, 1513, 1514, 1515, 1516, 1555, 1569})
      Value(kind, ("E" + std::to_string(kindId)).c_str(), kindId, XiResKind::Short);
    Value(kind, "Text", 1065, XiResKind::Expression);
    Value(Composite(kind, "Prompt", 1562), "Text", 1065, XiResKind::Expression);
  }
}

//! The browser window's own properties: its kind, scripts, key and user event handlers and menu rules.
void AddWindowScripts(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  // The window's kind is the exception among its properties: it is not marked multiple and is
  // attached directly, not through Value.
  const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", 1573));
  for (const auto& [name, id] : {std::pair{"Main", 1580}, {"Document", 1520}, {"Dialog", 1011}, {"Frame", 1587},
                                 {"Plain", 1804}})
    (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
  (void)window->AddChild(kind, false);
  Value(window, "NoMenuBar", 3012, XiResKind::Bool);
  Value(window, "MenuBar", 3011, XiResKind::Name);
  Value(window, "DropDown", 3209, XiResKind::Bool);
  for (const auto& [name, id] : {std::pair{"CloseActions", 3271}, {"Resized", 3670}, {"Moved", 3735}})
    (void)Composite(window, name, id)->AddInclude(statements, 0);
  // A key handler has a list of Keys, each a code with the modifiers it goes with, and three
  // expressions, Key, Control and Shift, beside the statement body. Both the handler and its Keys
  // may occur several times.
  const XiResCompositeProperty key = Composite(window, "KeyHandler", 3732);
  const XiResCompositeProperty keys = Composite(key, "Keys", 3788);
  Value(keys, "Code", 3737, XiResKind::Short);
  // The modifier words are multiple, so one Keys entry can combine them, including Any together
  // with a particular one.
  const XiResKeywordProperty with(new XiResKeywordPropertyImp("With", 3496));
  with->SetMultiple(true);
  for (const auto& [name, id] : {std::pair{"Plain", 3789}, {"Control", 3790}, {"Shift", 3791}, {"ShiftControl", 3792},
                                 {"Any", 3793}})
    (void)with->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
  (void)keys->AddChild(with, true);
  for (const auto& [name, id] : {std::pair{"Key", 3729}, {"Control", 3730}, {"Shift", 3731}})
    Value(key, name, id, XiResKind::Expression);
  (void)Composite(key, "Actions", 3294)->AddInclude(statements, 0);
  const XiResCompositeProperty user = Composite(window, "UserEvent", 3852);
  Value(user, "Event", 3579, XiResKind::Short);
  Value(user, "Text", 3851, XiResKind::Expression);
  (void)Composite(user, "Actions", 3294)->AddInclude(statements, 0);
  // Menu texts and menu actions both address an item by its Tag, and a Tag may be repeated, so
  // several rules of a window can name the same item.
  const XiResCompositeProperty text = Composite(window, "MenuText", 3006);
  Value(text, "Text", 3000, XiResKind::Expression);
  Value(text, "Second", 3597, XiResKind::Expression);
  Value(text, "Tag", 3003, XiResKind::Short);
  const XiResCompositeProperty action = Composite(window, "MenuAction", 3015);
  Value(action, "Tag", 3003, XiResKind::Short);
  (void)Composite(action, "Actions", 3294)->AddInclude(statements, 0);
  // From here on the definitions go to the shared statements and no longer to the window. Scripts
  // that close or cancel a window are the reason why later steps ask IsTornDown or IsClosed before
  // they touch it.
  Value(statements, "CloseWindow", 3128, XiResKind::Expression);
  Value(statements, "CancelWindow", 3184, XiResKind::Expression);
  // Id 3485 is a flag called All in this composite, while AddControlActions declares a statement
  // CloseAllWindows under the same number. The parent decides which one is meant.
  const XiResCompositeProperty byName = Composite(statements, "CloseWindowByName", 3758);
  Value(byName, "Name", 3024, XiResKind::Name);
  Value(byName, "All", 3485, XiResKind::Bool);
}

//! The database actions: navigation by row name, the database's life and its transactions, and
//! RecordsIterate (no database is declared, so they find none and change no files).
void AddDatabaseActions(const XiResCompositeProperty& statements) {
  // Each of these takes one name: the navigation statements that of a row, the two others that of
  // a database. Since no database is declared by an input, the names are looked up and not found.
  for (const auto& [name, id] : {std::pair{"First", XiBrActionFirstImp::kId}, {"Last", XiBrActionLastImp::kId},
                                 {"Next", XiBrActionNextImp::kId}, {"Prev", XiBrActionPrevImp::kId},
                                 {"CloseDatabase", XiBrActionCloseDatabaseImp::kId},
                                 {"DeleteDatabase", XiBrActionDeleteDatabaseImp::kId}})
    Value(statements, name, id, XiResKind::Name);
  // One Mode definition is built here and attached to all three database actions of the next loop,
  // so they accept the same words. The keywords have to be added to it once only.
  const XiResKeywordProperty mode(new XiResKeywordPropertyImp("Mode", XiBrActionOpenDatabaseImp::kModeId));
  for (const auto& [keyword, number] : {std::pair{"Existing", 3497}, {"Create", 3498}, {"Any", 3280}})
    (void)mode->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  mode->SetMultiple(true);
  for (const auto& [name, id] : {std::pair{"OpenDatabase", XiBrActionOpenDatabaseImp::kId},
                                 {"SaveDatabase", XiBrActionSaveDatabaseImp::kId},
                                 {"DatabaseVersionGet", XiBrActionDatabaseVersionGetImp::kId}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    Value(action, "Database", 3494, XiResKind::Name);
    for (const auto& [child, childId] : {std::pair{"Location", 3058}, {"User", 3310}, {"Password", 3258},
                                         {"Exclusive", 3988}, {"Server", 2011}, {"OptionB", 2232}})
      Value(action, child, childId, XiResKind::Expression);
    Value(action, "OptionA", 3474, XiResKind::Bool);
    Value(action, "RecordOnly", 2231, XiResKind::Bool);
    (void)action->AddChild(mode, true);
  }
  // DatabaseExecute shares the property set of the transaction statements. They therefore also
  // take a Statement expression, and it takes their flags.
  for (const auto& [name, id] : {std::pair{"BeginTransaction", XiBrActionBeginTransactionImp::kId},
                                 {"EndTransaction", XiBrActionEndTransactionImp::kId},
                                 {"AbortTransaction", XiBrActionAbortTransactionImp::kId},
                                 {"DatabaseExecute", XiBrActionDatabaseExecuteImp::kId}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    Value(action, "Database", 3024, XiResKind::Name);
    Value(action, "Context", 3038, XiResKind::Bool);
    Value(action, "Collect", 3335, XiResKind::Bool);
    Value(action, "Send", 3336, XiResKind::Bool);
    Value(action, "Statement", 3378, XiResKind::Expression);
  }
  // The body includes the statements this composite belongs to, so an iteration may contain
  // further iterations, transactions or database statements. The same holds for the two iterations
  // below.
  const XiResCompositeProperty iterate = Composite(statements, "RecordsIterate", XiBrActionRecordsIterateImp::kId);
  for (const auto& [name, id, kind] :
       {std::tuple{"Table", 3008, XiResKind::Name}, {"ViewName", 3350, XiResKind::Name},
        {"Title", 2125, XiResKind::Expression}, {"Progress", 3329, XiResKind::Bool}, {"AtOnce", 3439, XiResKind::Bool},
        {"Unchecked", 2136, XiResKind::Bool}, {"Iteration", 3204, XiResKind::Bool}})
    Value(iterate, name, id, kind);
  (void)Composite(iterate, "Body", 3294)->AddInclude(statements, 0);
  // The list is named by its short id and may be one of the opener's window when the Opener flag
  // is set. Row names the record the body works with.
  const XiResCompositeProperty selection =
      Composite(statements, "ListSelectionIterate", XiBrActionListSelectionIterateImp::kId);
  for (const auto& [name, id, kind] :
       {std::tuple{"List", 3166, XiResKind::Short}, {"Opener", 3040, XiResKind::Bool},
        {"Row", XiBrActionListSelectionIterateImp::kRowId, XiResKind::Name}, {"Progress", 3329, XiResKind::Bool},
        {"AtOnce", 3439, XiResKind::Bool}})
    Value(selection, name, id, kind);
  (void)Composite(selection, "Body", 3294)->AddInclude(statements, 0);
  const XiResCompositeProperty dropped =
      Composite(statements, "DropRecordsIterate", XiBrActionDropRecordsIterateImp::kId);
  for (const auto& [name, id, kind] : {std::tuple{"Row", XiBrActionDropRecordsIterateImp::kRowId, XiResKind::Name},
                                       {"Progress", 3329, XiResKind::Bool}, {"AtOnce", 3439, XiResKind::Bool}})
    Value(dropped, name, id, kind);
  (void)Composite(dropped, "Body", 3294)->AddInclude(statements, 0);
  // The import editor's record actions: outside an editor window they report and do nothing.
  for (const auto& [name, id] : {std::pair{"ImportRecord", XiBrActionImportRecordImp::kId},
                                 {"CheckForErrors", XiBrActionCheckForErrorsImp::kId}}) {
    // Both editing statements take the list and the row through the constants of their common base
    // class. They find something to work on when the window came from ReadEditorWindow.
    const XiResCompositeProperty action = Composite(statements, name, id);
    Value(action, "List", XiBrActionEditingRowImp::kListId, XiResKind::Short);
    Value(action, "Row", XiBrActionEditingRowImp::kRowId, XiResKind::Name);
  }
  (void)Composite(statements, "AbortImport", XiBrActionAbortImportImp::kId);
}

//! The window's print definitions (read with the window, prepared when it binds) with their
//! pages of texts, rectangles and controls.
void AddPrintDefinitions(const XiResCompositeProperty& window) {
  // A print definition is selected by Name and carries flags that narrow what is printed, two
  // title expressions and a gap. Its pages come in the loop below.
  const XiResCompositeProperty print = Composite(window, "Print", 3173);
  for (const auto& [name, id, kind] :
       {std::tuple{"Name", 1004, XiResKind::String}, {"Title", 1649, XiResKind::Expression},
        {"ExportTitle", 1673, XiResKind::Expression}, {"Marked", 1659, XiResKind::Bool},
        {"Selected", 1660, XiResKind::Bool}, {"VisibleOnly", 1645, XiResKind::Bool}, {"Loaded", 1648, XiResKind::Bool},
        {"Gap", 1680, XiResKind::Short}})
    Value(print, name, id, kind);
  for (const auto& [pageName, pageId] : {std::pair{"FirstPage", 1646}, {"Page", 1647}}) {
    const XiResCompositeProperty page = Composite(print, pageName, pageId);
    // Two kinds of page times three kinds of object give six composites, all with the same place,
    // id, text and frame. A rectangle can thus be given a text, and a text the id of a control.
    for (const auto& [name, id] : {std::pair{"PrintText", 1065}, {"PrintRect", 1629}, {"PrintControl", 1652}}) {
      const XiResCompositeProperty object = Composite(page, name, id);
      for (const auto& [side, sideId] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
        Value(object, side, sideId, XiResKind::Short);
      Value(object, "Id", 1050, XiResKind::Short);
      Value(object, "Text", 1065, XiResKind::Expression);
      Value(object, "Framed", 1650, XiResKind::Bool);
    }
  }
}

//! The file and system actions that stay inside the run's folder (see the top of the file).
void AddFileActions(const XiResCompositeProperty& statements) {
  // Declares a keyword property with its words in one call. The words are attached before the
  // property itself, and it is marked multiple like everything made by Value and Composite.
  const auto keywords = [&](const XiResCompositeProperty& owner, const char* name, int32_t id,
                            std::initializer_list<std::pair<const char*, int32_t>> words) {
    const XiResKeywordProperty keyword(new XiResKeywordPropertyImp(name, id));
    for (const auto& [word, number] : words)
      (void)keyword->AddKeyword(XiResKeyword(new XiResKeywordImp(word, number)));
    keyword->SetMultiple(true);
    (void)owner->AddChild(keyword, true);
  };
  const XiResCompositeProperty open = Composite(statements, "OpenPrintFile", 3298);
  Value(open, "File", 3058, XiResKind::Expression);
  // The word Odd with the number 3999 is accepted by the schema next to the three modes, so the
  // statement can also be read with a number outside that set. The other keyword lists of this
  // function have it too.
  keywords(open, "Mode", 3496, {{"Read", 3602}, {"Write", 3603}, {"Append", 3604}, {"Odd", 3999}});
  Value(open, "Binary", 3762, XiResKind::Bool);
  for (const auto& [name, id] : {std::pair{"ClosePrintFile", 3299}, {"CloseConsole", 3399}, {"ConsoleShow", 3507},
                                 {"SetDirectory", 3466}, {"DeleteFile", 3472}, {"FileExists", 3649},
                                 {"DirectoryCreate", 3964}, {"DirectoryDelete", 3979}, {"AvailableDiskSpace", 3651}})
    Value(statements, name, id, XiResKind::Expression);
  // Statements with two expressions are listed with the ids of their A and B. PrintToFile { A( f )
  // B( "x" ) } thus sets 3297 and 3022, while the same letters mean 3058 and 3848 in FileRename.
  for (const auto& [name, id, first, second] :
       {std::tuple{"PrintToFile", 3300, 3297, 3022}, {"ReadFromFile", 3605, 3297, 3495},
        {"PrintToConsole", 3400, 3398, 3022}, {"FileRename", 3847, 3058, 3848},
        {"FileAttributesSet", 3103, 3058, 3724}, {"ScreenResolutionGet", 3947, 1555, 1556}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    Value(action, "A", first, XiResKind::Expression);
    Value(action, "B", second, XiResKind::Expression);
  }
  // A console opened by a script stays open after the script ends; LLVMFuzzerTestOneInput closes
  // the consoles after each window it has run.
  const XiResCompositeProperty console = Composite(statements, "OpenConsole", 3401);
  for (const int32_t id : {1513, 1514, 1515, 1516, 1588, 1589, 1590, 1591})
    Value(console, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
  Value(console, "Title", 3061, XiResKind::Expression);
  for (const int32_t id : {3066, 3067, 3068})
    Value(console, ("B" + std::to_string(id)).c_str(), id, XiResKind::Bool);
  const XiResCompositeProperty copy = Composite(statements, "FileCopy", 3960);
  for (const auto& [name, id] : {std::pair{"File", 3058}, {"To", 3848}, {"Keep", 3959}})
    Value(copy, name, id, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"TemporaryFileNameGet", 3939}, {"GetDirectory", 3465},
                                 {"ExecutableNameGet", 3722}, {"ExecutablePathGet", 3726}, {"MachineID", 3815}})
    (void)Composite(statements, name, id);
  (void)Composite(statements, "IsClient", 4008);
  // EmailSend builds its message whole; the kit refuses every connection in this program.
  const XiResCompositeProperty email = Composite(statements, "EmailSend", 3448);
  for (const auto& [name, id] :
       {std::pair{"Server", 3212}, {"User", 3310}, {"Password", 3258}, {"Sender", 3150}, {"Subject", 3213},
        {"Body", 3216}, {"To", 3281}, {"Cc", 3338}, {"Bcc", 3339}, {"Attachments", 3320}, {"Html", 3686},
        {"Images", 3902}, {"Alternative", 3903}, {"ErrorText", 3204}, {"ErrorCode", 3990}, {"Port", 3858},
        {"Secure", 3862}, {"Folder", 3863}})
    Value(email, name, id, XiResKind::Expression);
  const XiResCompositeProperty facts = Composite(statements, "FileAttributesGet", 3723);
  for (const auto& [name, id] : {std::pair{"File", 3058}, {"Exists", 3649}, {"ReadOnly", 3724},
                                 {"Directory", 3652}, {"Size", 3315}})
    Value(facts, name, id, XiResKind::Expression);
  // The iteration walks files of a folder and stores name, kind, time and size through expressions
  // before its body runs. Folder names pass through the file layer, so SandboxName decides which
  // directory is really read.
  const XiResCompositeProperty iterate = Composite(statements, "FilesIterate", 4007);
  for (const auto& [name, id] : {std::pair{"Folder", 3090}, {"Name", 3058}, {"Kind", 3652}, {"Time", 3855},
                                 {"Size", 3315}, {"Title", 2125}})
    Value(iterate, name, id, XiResKind::Expression);
  Value(iterate, "Progress", 3329, XiResKind::Bool);
  (void)Composite(iterate, "Body", 3294)->AddInclude(statements, 0);
  // Here the owner is the statement set itself: the keyword property is the statement, written as
  // AvailableMemory( Physical ), with no composite around it.
  keywords(statements, "AvailableMemory", 3650, {{"PageFile", 3659}, {"Physical", 3660}, {"Odd", 3999}});
  keywords(statements, "SystemColorGet", 3776, {{"Window", 3113}, {"WindowText", 3783}, {"Odd", 3999}});
  const XiResCompositeProperty shortcut = Composite(statements, "FileSystemShortcutCreate", 3980);
  for (const auto& [name, id] : {std::pair{"Target", 3270}, {"Arguments", 3981}, {"WorkingDirectory", 3652},
                                 {"Link", 3983}, {"Show", 3982}})
    Value(shortcut, name, id, XiResKind::Expression);
}

//! The server actions: without a link the transfer and the update requests report and go on (the
//! updates stay blocked), so nothing leaves the run; Version answers its text.
void AddServerActions(const XiResCompositeProperty& statements) {
  using Transfer = XiBrActionServerFileTransferImp;
  using Update = XiBrActionServerUpdateImp;
  // The ids are taken from the two action classes through the short aliases above. The package and
  // the destination are expressions, as are the two texts of the update.
  const XiResCompositeProperty transfer = Composite(statements, "ServerFileTransfer", Transfer::kId);
  Value(transfer, "Package", Transfer::kPackageId, XiResKind::Expression);
  Value(transfer, "Destination", Transfer::kDestinationId, XiResKind::Expression);
  const XiResCompositeProperty update = Composite(statements, "ServerUpdate", Update::kId);
  Value(update, "Application", Update::kFirstTextId, XiResKind::Expression);
  Value(update, "Folder", Update::kSecondTextId, XiResKind::Expression);
  (void)Composite(statements, "UsersUpdate", XiBrActionUsersUpdateImp::kId);
  (void)Composite(statements, "Version", XiBrActionVersionImp::kId);
}

//! The run's own folder, where every disk name of the file layer lands (in memory: the files the
//! inputs write and sync wait for no disk).
const std::string& Sandbox() { return fuzzfolder::Folder("brwindow"); }

//! The name's last part (after "/" or "\") inside the run's folder; "." and ".." name the folder.
XiString SandboxName(const XiString& rest) {
  // Keeps the part behind the last separator of either style: "a/b\c.txt" becomes "c.txt" in the
  // run's folder, and "dir/" leaves an empty name, which means the folder itself.
  std::string name = rest.GetText();
  const size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos)
    name = name.substr(cut + 1);
  // With its separators gone, ".." is the one form that could still climb out of the folder, so it
  // is treated as an empty name, and "." with it.
  if (name == "." || name == "..")
    name.clear();
  // The slash is added just when a name is left, so the folder comes out without a trailing one.
  return XiString((Sandbox() + (name.empty() ? "" : "/" + name)).c_str());
}

//! The disk back end over the run's folder only.
void RegisterSandboxScheme() {
  // Both factories pass the name through SandboxName before a disk object is made, for files and
  // for directories alike. A scheme added without that step would open names as the input wrote
  // them.
  XiFsRegisterFileScheme("file", [](const XiString& rest) { return XiFsFile(new XiFsDiskFileImp(SandboxName(rest))); });
  XiFsRegisterDirScheme("file", [](const XiString& rest) { return XiFsDir(new XiFsDiskDirImp(SandboxName(rest))); });
}

//! Empties the run's folder, makes it the current directory again and writes the report the
//! report actions print into it.
void ResetSandbox() {
  // The order matters: leftovers are removed first, then the folder is made current again because
  // a script may have changed the directory, and WriteReport comes last, since it saves into
  // whatever directory is current and would otherwise be swept away.
  fuzzfolder::Empty(Sandbox());
  (void)QDir::setCurrent(QString::fromStdString(Sandbox()));
  WriteReport();
}

//! The actions on whole databases, filters, sort and SQL texts, maintenance and settings. No path
//! property is declared for the file check and compress, so that no run opens (and locks) files.
void AddDatabaseActionsTwo(const XiResCompositeProperty& statements) {
  // The statements are sorted by the kind of their argument: names here, expressions in the next
  // loop, then one flag, then the composites.
  for (const auto& [name, id] : {std::pair{"DatabaseUnregister", XiBrActionDatabaseUnregisterImp::kId},
                                 {"SQLStatementGet", XiBrActionSQLStatementGetImp::kId},
                                 {"SortExpressionGet", XiBrActionSortExpressionGetImp::kId}})
    Value(statements, name, id, XiResKind::Name);
  for (const auto& [name, id] : {std::pair{"DatabaseServerMessage", XiBrActionDatabaseServerMessageImp::kId},
                                 {"TableClearByExpression", XiBrActionTableClearByExpressionImp::kId},
                                 {"DatabaseSchemaCompare", XiBrActionDatabaseSchemaCompareImp::kId}})
    Value(statements, name, id, XiResKind::Expression);
  Value(statements, "DatabaseDebug", XiBrActionDatabaseDebugImp::kId, XiResKind::Bool);
  const XiResCompositeProperty resolve = Composite(statements, "DatabaseResolve", XiBrActionDatabaseResolveImp::kId);
  Value(resolve, "Database", 3494, XiResKind::Name);
  Value(resolve, "Kind", 3222, XiResKind::Expression);
  // The protection is switched by an expression, so it may evaluate to nothing or to something
  // that is no truth value, unlike the plain flag of DatabaseDebug.
  const XiResCompositeProperty protect =
      Composite(statements, "DatabaseWriteProtect", XiBrActionDatabaseWriteProtectImp::kId);
  Value(protect, "Database", 3024, XiResKind::Name);
  Value(protect, "Protect", 3970, XiResKind::Expression);
  const XiResCompositeProperty filter = Composite(statements, "GlobalFilterApply", XiBrActionGlobalFilterApplyImp::kId);
  Value(filter, "Table", 3008, XiResKind::Name);
  Value(filter, "Filter", 3142, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"DatabaseFileCheck", XiBrActionDatabaseFileCheckImp::kId},
                                 {"DatabaseCompress", XiBrActionDatabaseCompressImp::kId}})
    Value(Composite(statements, name, id), "Database", 3494, XiResKind::Expression);
  const XiResCompositeProperty adjust = Composite(statements, "FieldAdjust", XiBrActionFieldAdjustImp::kId);
  for (const auto& [name, id] : {std::pair{"Database", 3494}, {"Table", 3008}, {"Field", 3002}, {"Alias", 2207},
                                 {"Heading", 2119}, {"Description", 2120}})
    Value(adjust, name, id, XiResKind::Expression);
  const XiResCompositeProperty domain =
      Composite(statements, "DomainStringAsNumber", XiBrActionDomainStringAsNumberImp::kId);
  Value(domain, "Domain", 2039, XiResKind::Expression);
  Value(domain, "Fill", 3093, XiResKind::Expression);
}

//! Launch with its texts, process-id variable and window state, ProcessStateChange and ProcessClose.
void AddProcessActions(const XiResCompositeProperty& statements) {
  // One WindowState definition serves Launch and ProcessStateChange. It carries the Restore word
  // of the second as well, so Launch may be given a state that is not among its own constants.
  const XiResKeywordProperty state(new XiResKeywordPropertyImp("WindowState", XiBrActionLaunchImp::kWindowStateId));
  for (const auto& [keyword, number] : {std::pair{"Maximised", XiBrActionLaunchImp::kMaximisedKeyword},
                                        {"Minimised", XiBrActionLaunchImp::kMinimisedKeyword},
                                        {"Normal", XiBrActionLaunchImp::kNormalKeyword},
                                        {"Restore", XiBrActionProcessStateChangeImp::kRestoreKeyword}})
    (void)state->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  state->SetMultiple(true);
  // The ProcessId is an expression the action can store into, and a later ProcessStateChange can
  // read it. As RefuseStart answers false, no process stands behind such a number.
  const XiResCompositeProperty launch = Composite(statements, "Launch", XiBrActionLaunchImp::kId);
  for (const auto& [name, id] : {std::pair{"Program", XiBrActionLaunchImp::kProgramId},
                                 {"Directory", XiBrActionLaunchImp::kDirectoryId},
                                 {"Arguments", XiBrActionLaunchImp::kArgumentsId},
                                 {"ProcessId", XiBrActionLaunchImp::kProcessId}})
    Value(launch, name, id, XiResKind::Expression);
  (void)launch->AddChild(state, true);
  const XiResCompositeProperty change = Composite(statements, "ProcessStateChange", XiBrActionProcessStateChangeImp::kId);
  Value(change, "ProcessId", XiBrActionProcessStateChangeImp::kProcessId, XiResKind::Expression);
  (void)change->AddChild(state, true);
  Value(statements, "ProcessClose", XiBrActionProcessCloseImp::kId, XiResKind::Expression);
  for (const auto& [name, id, kind] :
       {std::tuple{"System", XiBrActionSystemImp::kId, XiResKind::Expression},
        {"CopyExpressionToClipboard", XiBrActionCopyExpressionToClipboardImp::kId, XiResKind::Expression},
        {"DebuggerContinue", XiBrActionDebuggerContinueImp::kId, XiResKind::Short},
        {"DebuggerResourceOpen", XiBrActionDebuggerResourceOpenImp::kId, XiResKind::Expression},
        {"DebugStackChange", XiBrActionDebugStackChangeImp::kId, XiResKind::Expression},
        {"DebugVariablesExpand", XiBrActionDebugVariablesExpandImp::kId, XiResKind::Name}})
    Value(statements, name, id, kind);
  // These statements have no children and are declared as empty composites, so an input writes
  // them with a pair of empty braces.
  for (const auto& [name, id] : {std::pair{"Debugger", XiBrActionDebuggerImp::kId},
                                 {"EndOfBlock", XiBrActionEndOfBlockImp::kId},
                                 {"ErrorsDisplayAlwaysGet", XiBrActionErrorsDisplayAlwaysGetImp::kId},
                                 {"ArrangeIcons", XiBrActionFrameCommandImp::kArrangeIconsId},
                                 {"CascadeWindow", XiBrActionFrameCommandImp::kCascadeId},
                                 {"MinimizeWindow", XiBrActionFrameCommandImp::kMinimizeId},
                                 {"RestoreWindow", XiBrActionFrameCommandImp::kRestoreId},
                                 {"WaitCursor", XiBrActionFrameCommandImp::kWaitCursorId}})
    (void)Composite(statements, name, id);
  Value(statements, "SetTaskWindowTitle", XiBrActionSetTaskWindowTitleImp::kId, XiResKind::Expression);
  const XiResKeywordProperty tile(new XiResKeywordPropertyImp("TileWindow", XiBrActionTileWindowImp::kId));
  const XiResKeywordProperty frame(new XiResKeywordPropertyImp("ApplicationStateSet", XiBrActionApplicationStateSetImp::kId));
  // Both keyword statements get all five words, so TileWindow can be told Maximised and
  // ApplicationStateSet can be told Horizontal.
  for (const auto& [keyword, number] : {std::pair{"Horizontal", XiBrActionTileWindowImp::kHorizontalKeyword},
                                        {"Vertical", XiBrActionTileWindowImp::kVerticalKeyword},
                                        {"Maximised", XiBrActionApplicationStateSetImp::kMaximisedKeyword},
                                        {"Minimised", XiBrActionApplicationStateSetImp::kMinimisedKeyword},
                                        {"Normal", XiBrActionApplicationStateSetImp::kNormalKeyword}}) {
    (void)tile->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    (void)frame->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  }
  for (const XiResKeywordProperty& statement : {tile, frame}) {
    statement->SetMultiple(true);
    (void)statements->AddChild(statement, true);
  }
  const XiResCompositeProperty adjust = Composite(statements, "AdjustDate", XiBrActionAdjustDateImp::kId);
  Value(adjust, "Date", XiBrActionAdjustDateImp::kDateId, XiResKind::Expression);
  // The date parts are named P and their id, taken from the action's own table. A part added to
  // that table shows up in the schema without a change here.
  for (const int32_t id : XiBrActionAdjustDateImp::kPartIds)
    Value(adjust, ("P" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"CurrencySymbolGet", XiBrActionSystemFormatGetImp::kCurrencyId},
                                 {"ShortDateFormatGet", XiBrActionSystemFormatGetImp::kShortDateId},
                                 {"TimeFormatGet", XiBrActionSystemFormatGetImp::kTimeId}})
    (void)Composite(statements, name, id);
}

//! The registry actions, the tool bar and docking actions, sounds, animations, window rectangles,
//! the all-windows actions, UserEventPost, Calendar and DomainAdjust.
void AddFrameActions(const XiResCompositeProperty& statements) {
  // Besides the two words with constants of the action, Other brings in the number 4711. The one
  // definition is attached to the three registry statements below.
  const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", XiBrActionRegistryReadImp::kKindId));
  (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp("Text", XiBrActionRegistryReadImp::kTextKeyword)));
  (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp("Integer", XiBrActionRegistryReadImp::kIntegerKeyword)));
  (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp("Other", 4711)));
  kind->SetMultiple(true);
  for (const auto& [name, id] : {std::pair{"RegistryRead", XiBrActionRegistryReadImp::kId},
                                 {"RegistryWrite", XiBrActionRegistryWriteImp::kId},
                                 {"RegistryDelete", XiBrActionRegistryDeleteImp::kId}}) {
    // Reading, writing and deleting share all their children, Value, Create and Kind included.
    // Paths that are written end up below the registry folder set in LLVMFuzzerInitialize.
    const XiResCompositeProperty registry = Composite(statements, name, id);
    Value(registry, "Path", XiBrActionRegistryReadImp::kKeyPathId, XiResKind::Expression);
    Value(registry, "Name", XiBrActionRegistryReadImp::kValueNameId, XiResKind::Expression);
    Value(registry, "Value", XiBrActionRegistryWriteImp::kValueId, XiResKind::Expression);
    Value(registry, "Create", XiBrActionRegistryWriteImp::kCreateKeysId, XiResKind::Bool);
    (void)registry->AddChild(kind, true);
  }
  for (const auto& [name, id] : {std::pair{"ToolBarLoadState", XiBrActionToolBarStateImp::kLoadStateId},
                                 {"DockingWindowLoadState", XiBrActionToolBarStateImp::kDockingLoadStateId},
                                 {"Beep", XiBrActionPlainImp::kBeepId},
                                 {"SoundStop", XiBrActionPlainImp::kSoundStopId},
                                 {"AllWindowsFocusUpdate", XiBrActionPlainImp::kFocusUpdateId},
                                 {"AllWindowsPendingChangesCheck", XiBrActionPlainImp::kPendingChangesId}})
    (void)Composite(statements, name, id);
  Value(statements, "ToolBarShow", XiBrActionToolBarShowImp::kShowId, XiResKind::Expression);
  Value(statements, "ToolBarHide", XiBrActionToolBarShowImp::kHideId, XiResKind::Expression);
  const XiResCompositeProperty visible = Composite(statements, "ToolBarsVisibleSet", XiBrActionToolBarsVisibleSetImp::kId);
  Value(visible, "Visible", XiBrActionToolBarsVisibleSetImp::kVisibleId, XiResKind::Expression);
  Value(visible, "Bar", XiBrActionToolBarsVisibleSetImp::kNameId, XiResKind::Expression);
  // The two button statements differ in the id of their flag, so it travels in the tuple as the
  // third member; in the text it is called Flag in both.
  for (const auto& [name, id, flagId] :
       {std::tuple{"ToolBarControlEnable", XiBrActionToolBarButtonImp::kEnableId, XiBrActionToolBarButtonImp::kEnabledId},
        {"ToolBarButtonCheck", XiBrActionToolBarButtonImp::kCheckId, XiBrActionToolBarButtonImp::kCheckedId}}) {
    const XiResCompositeProperty button = Composite(statements, name, id);
    Value(button, "Command", XiBrActionToolBarButtonImp::kCommandId, XiResKind::Short);
    Value(button, "Flag", flagId, XiResKind::Bool);
  }
  const XiResCompositeProperty sound = Composite(statements, "SoundPlay", XiBrActionSoundPlayImp::kId);
  Value(sound, "File", XiBrActionSoundPlayImp::kFileId, XiResKind::String);
  Value(sound, "Repeat", XiBrActionSoundPlayImp::kRepeatId, XiResKind::Bool);
  const XiResCompositeProperty animation = Composite(statements, "AnimationPlay", XiBrActionAnimationImp::kPlayId);
  Value(animation, "Control", XiBrActionAnimationImp::kControlId, XiResKind::Short);
  Value(animation, "Repeat", XiBrActionAnimationImp::kRepeatId, XiResKind::Bool);
  Value(animation, "File", XiBrActionAnimationImp::kFileId, XiResKind::String);
  Value(statements, "AnimationStop", XiBrActionAnimationImp::kStopId, XiResKind::Short);
  Value(statements, "ListSelectAll", XiBrActionListSelectAllImp::kId, XiResKind::Short);
  for (const auto& [name, id] : {std::pair{"WindowRectangleGet", XiBrActionWindowRectangleImp::kGetId},
                                 {"WindowRectangleSet", XiBrActionWindowRectangleImp::kSetId}}) {
    const XiResCompositeProperty rect = Composite(statements, name, id);
    for (const auto& [side, sideId] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      Value(rect, side, sideId, XiResKind::Expression);
  }
  const XiResCompositeProperty post = Composite(statements, "UserEventPost", XiBrActionUserEventPostImp::kId);
  Value(post, "Event", XiBrActionUserEventPostImp::kEventId, XiResKind::Expression);
  Value(post, "Text", XiBrActionUserEventPostImp::kTextId, XiResKind::Expression);
  const XiResCompositeProperty calendar = Composite(statements, "Calendar", XiBrActionCalendarImp::kId);
  Value(calendar, "Date", XiBrActionCalendarImp::kDateId, XiResKind::Expression);
  Value(calendar, "Top", XiBrActionCalendarImp::kTopId, XiResKind::Short);
  Value(calendar, "Left", XiBrActionCalendarImp::kLeftId, XiResKind::Short);
  Value(calendar, "UnderFocus", XiBrActionCalendarImp::kUnderFocusId, XiResKind::Bool);
  const XiResCompositeProperty adjust = Composite(statements, "DomainAdjust", XiBrActionDomainAdjustImp::kId);
  // The table kPropertyIds is cut into three runs, each with its last index included: up to
  // kStrings for the statement itself, then the characters, then the range. The enumerators have
  // to keep the order of the table, or an id lands in the wrong composite.
  for (size_t index = 0; index <= XiBrActionDomainAdjustImp::kStrings; ++index) {
    const int32_t id = XiBrActionDomainAdjustImp::kPropertyIds[index];
    Value(adjust, ("P" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  }
  const XiResCompositeProperty characters = Composite(adjust, "Characters", XiBrActionDomainAdjustImp::kCharactersId);
  // Second run of the table: the letters up to the ignored characters go into the Characters
  // composite, still named P and their id.
  for (size_t index = XiBrActionDomainAdjustImp::kLetters; index <= XiBrActionDomainAdjustImp::kCharIgnored2; ++index) {
    const int32_t id = XiBrActionDomainAdjustImp::kPropertyIds[index];
    Value(characters, ("P" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  }
  const XiResCompositeProperty range = Composite(adjust, "Range", XiBrActionDomainAdjustImp::kRangeId);
  // Third run: the bounds up to the reject expression go into the Range composite. Neither this
  // run nor the second starts from zero, because the first indexes belong to the statement.
  for (size_t index = XiBrActionDomainAdjustImp::kLower; index <= XiBrActionDomainAdjustImp::kReject; ++index) {
    const int32_t id = XiBrActionDomainAdjustImp::kPropertyIds[index];
    Value(range, ("P" + std::to_string(id)).c_str(), id, XiResKind::Expression);
  }
}

//! Starts nothing: programs named by the input never run.
bool RefuseStart(const QString&, const QStringList&, const QString&, qint64*) { return false; }
//! Runs nothing: command lines named by the input never reach an interpreter.
bool RefuseCommand(const QString&) { return false; }

//! A list column's cell button, value-list icons, colour, font and bitmap items, row colours, second text,
//! sort fields, type name and validation block.
//! A drag-and-drop definition (3687): its condition and its drop targets.
void AddDragDrop(const XiResCompositeProperty& owner, const XiResCompositeProperty& statements) {
  // Used for push buttons and for lists. The definition is a condition and any number of targets;
  // Stray lets an input place an element 3999 beside them, so the reader meets a child outside the
  // listed ones.
  const XiResCompositeProperty drop = Composite(owner, "DragDrop", 3687);
  Value(drop, "Condition", 3688, XiResKind::Expression);
  Value(drop, "Stray", 3999, XiResKind::Short);
  // A target names its table and has two statement bodies, one for the drop and one for accepting
  // it. Id 3415 is also the body of a list's row drop in Schema, where its parent is another one.
  const XiResCompositeProperty target = Composite(drop, "Target", 3689);
  for (const auto& [name, id, kind] : {std::tuple{"Table", 3008, XiResKind::Name}, {"Effect", 3690, XiResKind::Bool},
                                       {"Position", 3691, XiResKind::Expression}, {"Stored", 3692, XiResKind::Bool},
                                       {"Keys", 3693, XiResKind::Expression}, {"Stray", 3999, XiResKind::Short}})
    Value(target, name, id, kind);
  (void)Composite(target, "DropActions", 3415)->AddInclude(statements, 0);
  (void)Composite(target, "AcceptActions", 3694)->AddInclude(statements, 0);
}

// Gives a list column everything beyond its value and heading: menus, sort settings, row colours,
// a cell button, icons, bitmaps, colours, fonts and a validation block. Schema calls it for the
// column of the ordinary List, so the other list kinds have plainer columns.
void AddColumnDecorations(const XiResCompositeProperty& column, const XiResCompositeProperty& statements) {
  for (const auto& [name, id, kind] :
       {std::tuple{"RowNumber", 3037, XiResKind::Bool}, {"ToolTip", 1754, XiResKind::Expression},
        {"ReadOnly", 1548, XiResKind::Expression}, {"HeadingMenu", 3627, XiResKind::Name},
        {"CellMenu", 3641, XiResKind::Name}, {"EmptyIsNull", 3330, XiResKind::Bool}, {"Type", 2039, XiResKind::Name},
        {"Sortable", 3434, XiResKind::Bool}, {"SortField", 3438, XiResKind::Name},
        {"SecondText", 3760, XiResKind::Expression}, {"EvenRows", 4002, XiResKind::Expression},
        {"OddRows", 4003, XiResKind::Expression}, {"NewRowBack", 4004, XiResKind::Expression},
        {"NewRowText", 4005, XiResKind::Expression}})
    Value(column, name, id, kind);
  const XiResCompositeProperty button = Composite(column, "Button", 3031);
  // The button's kind takes three regular words and Odd. As the property is multiple, a button may
  // state more than one kind.
  const XiResKeywordProperty kind(new XiResKeywordPropertyImp("Kind", 3325));
  for (const auto& [keyword, number] : {std::pair{"Plain", 3033}, {"Side", 3034}, {"Full", 3493}, {"Odd", 3999}})
    (void)kind->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  kind->SetMultiple(true);
  (void)button->AddChild(kind, true);
  Value(button, "Icon", 3027, XiResKind::Short);
  Value(button, "Flag", 3032, XiResKind::Bool);
  Value(button, "Keys", 3986, XiResKind::Bool);
  (void)Composite(button, "Actions", 3294)->AddInclude(statements, 0);
  // An icon can be chosen in two ways: by comparing with a Value here, or by a Condition in the
  // ExpressionBitmap below. Both name the icon by a short number, which the schema does not limit.
  const XiResCompositeProperty icon = Composite(column, "ValueIcon", 3036);
  Value(icon, "Icon", 3027, XiResKind::Short);
  Value(icon, "Value", 3028, XiResKind::Expression);
  const XiResCompositeProperty bitmap = Composite(column, "ExpressionBitmap", 3606);
  Value(bitmap, "Icon", 3027, XiResKind::Short);
  Value(bitmap, "Condition", 3022, XiResKind::Expression);
  const XiResCompositeProperty color = Composite(column, "Color", 3045);
  for (const auto& [name, id] : {std::pair{"Condition", 3022}, {"Fore", 3046}, {"Back", 3208}})
    Value(color, name, id, XiResKind::Expression);
  // The font item separates its condition from the font itself. An input may repeat the item, give
  // it several definitions or leave the definition out.
  const XiResCompositeProperty font = Composite(column, "Font", 3047);
  Value(font, "Condition", 3022, XiResKind::Expression);
  const XiResCompositeProperty definition = Composite(font, "Definition", 3048);
  Value(definition, "Size", 1518, XiResKind::Short);
  Value(definition, "Bold", 1523, XiResKind::Bool);
  const XiResCompositeProperty validation = Composite(column, "Validation", 3139);
  (void)Composite(validation, "Actions", 3294)->AddInclude(statements, 0);
  Value(validation, "OldValue", 3500, XiResKind::Expression);
}

//! Window { TableReference CalculatedView { View { Name Table } } Field { ... } List { ... } }, kept for the
//! process's life.
//! The browse-window actions and their properties.
//! The row actions, CopyList, Format, ScanString, CompareRows, ChangeSort and ListFocus.
void AddRowActions(const XiResCompositeProperty& statements) {
  // Source and target are names of rows in the script's context, so they may name the same row,
  // rows of different tables or none at all.
  const XiResCompositeProperty assign = Composite(statements, "AssignRow", XiBrActionAssignRowImp::kId);
  Value(assign, "Source", XiBrActionAssignRowImp::kSourceId, XiResKind::Name);
  Value(assign, "Target", XiBrActionAssignRowImp::kTargetId, XiResKind::Name);
  Value(assign, "Refresh", XiBrActionAssignRowImp::kRefreshId, XiResKind::Bool);
  for (const auto& [name, id] : {std::pair{"ClearRow", XiBrActionRowImp::kClearId},
                                 {"RowRevert", XiBrActionRowImp::kRevertId},
                                 {"RowIsChanged", XiBrActionRowImp::kIsChangedId}})
    Value(statements, name, id, XiResKind::Name);
  Value(statements, "CopyList", XiBrActionCopyListImp::kId, XiResKind::Short);
  const XiResCompositeProperty format = Composite(statements, "Format", XiBrActionFormatImp::kId);
  Value(format, "Value", XiBrActionFormatImp::kValueId, XiResKind::Expression);
  Value(format, "Template", 2067, XiResKind::Expression);
  Value(format, "Picture", 2068, XiResKind::Expression);
  const XiResCompositeProperty scan = Composite(statements, "ScanString", XiBrActionScanStringImp::kId);
  Value(scan, "Source", XiBrActionScanStringImp::kSourceId, XiResKind::Expression);
  Value(scan, "Delimiter", XiBrActionScanStringImp::kDelimiterId, XiResKind::Expression);
  Value(scan, "Merge", XiBrActionScanStringImp::kMergeId, XiResKind::Expression);
  Value(scan, "Keep", XiBrActionScanStringImp::kKeepSourceId, XiResKind::Expression);
  // The fields of ScanString are repeated composites, one for each piece of the scanned text.
  // Width and the delimiter above can both be given, so an input may mix scanning by place with
  // scanning by separator.
  const XiResCompositeProperty field = Composite(scan, "Field", XiBrScanField::kId);
  for (const auto& [name, id] : {std::pair{"Target", XiBrScanField::kTargetId}, {"Date", XiBrScanField::kDatePictureId},
                                 {"TrueText", XiBrScanField::kTrueTextId}, {"FalseText", XiBrScanField::kFalseTextId},
                                 {"Quoted", XiBrScanField::kQuotedId}, {"Required", XiBrScanField::kRequiredId},
                                 {"Width", XiBrScanField::kWidthId}})
    Value(field, name, id, XiResKind::Expression);
  const XiResCompositeProperty compare = Composite(statements, "CompareRows", XiBrActionCompareRowsImp::kId);
  Value(compare, "First", XiBrActionCompareRowsImp::kFirstId, XiResKind::Name);
  Value(compare, "Second", XiBrActionCompareRowsImp::kSecondId, XiResKind::Name);
  // The sort can be given as a text or as columns with a direction. Nothing in the schema keeps an
  // input from giving both or neither.
  const XiResCompositeProperty sort = Composite(statements, "ChangeSort", XiBrActionChangeSortImp::kId);
  Value(sort, "RecordName", XiBrActionChangeSortImp::kViewNameId, XiResKind::Name);
  Value(sort, "ViewName", XiBrActionChangeSortImp::kViewId, XiResKind::Name);
  Value(sort, "SortText", XiBrActionChangeSortImp::kSortTextId, XiResKind::Expression);
  const XiResCompositeProperty columns = Composite(sort, "Columns", XiBrActionChangeSortImp::kColumnsId);
  Value(columns, "Ascending", XiBrActionChangeSortImp::kAscendingId, XiResKind::Name);
  Value(columns, "Descending", XiBrActionChangeSortImp::kDescendingId, XiResKind::Name);
  const XiResCompositeProperty focus = Composite(statements, "ListFocus", XiBrActionListFocusImp::kId);
  Value(focus, "List", XiBrListArgument::kListId, XiResKind::Short);
  Value(focus, "Row", XiBrActionListFocusImp::kRowId, XiResKind::Name);
  Value(focus, "Column", XiBrActionListFocusImp::kColumnId, XiResKind::Expression);
}

//! The list search, row selection and selection actions.
void AddListActions(const XiResCompositeProperty& statements) {
  // The search takes the list by its number and the rest by expression, including the column, so
  // the column is known when the statement runs and not when it is read.
  const XiResCompositeProperty search = Composite(statements, "ListFocusSearch", XiBrActionListFocusSearchImp::kId);
  Value(search, "List", XiBrListArgument::kListId, XiResKind::Short);
  for (const auto& [name, id] : {std::pair{"Column", XiBrActionListFocusSearchImp::kSearchColumnId},
                                 {"FocusColumn", XiBrActionListFocusSearchImp::kFocusColumnId},
                                 {"Exact", XiBrActionListFocusSearchImp::kExactId},
                                 {"Mode", XiBrActionListFocusSearchImp::kModeId},
                                 {"Text", XiBrActionListFocusSearchImp::kTextId}})
    Value(search, name, id, XiResKind::Expression);
  const XiResCompositeProperty select = Composite(statements, "ListRowSelect", XiBrActionListRowSelectImp::kId);
  Value(select, "List", XiBrListArgument::kListId, XiResKind::Short);
  Value(select, "Row", XiBrActionListRowSelectImp::kRowId, XiResKind::Name);
  Value(select, "Select", XiBrActionListRowSelectImp::kSelectId, XiResKind::Expression);
  const XiResCompositeProperty fill = Composite(statements, "ListSelectionFill", XiBrActionListSelectionFillImp::kId);
  Value(fill, "List", XiBrListArgument::kListId, XiResKind::Short);
  // The starting point is a keyword that is not marked multiple, unlike the other keyword lists
  // around it.
  const XiResKeywordProperty from(new XiResKeywordPropertyImp("From", XiBrActionListSelectionFillImp::kModeId));
  for (const auto& [keyword, number] : {std::pair{"FirstRow", XiBrActionListSelectionFillImp::kFirstRowKeyword},
                                        {"LastRow", XiBrActionListSelectionFillImp::kLastRowKeyword},
                                        {"LastColumn", XiBrActionListSelectionFillImp::kLastColumnKeyword},
                                        {"FirstColumn", XiBrActionListSelectionFillImp::kFirstColumnKeyword}})
    (void)from->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  (void)fill->AddChild(from, true);
  Value(statements, "ListSelectAllRows", XiBrActionListSelectAllRowsImp::kId, XiResKind::Short);
  const XiResCompositeProperty columnList = Composite(statements, "ConfigList", XiBrActionConfigListImp::kId);
  Value(columnList, "List", XiBrListArgument::kListId, XiResKind::Short);
  Value(columnList, "Fixed", XiBrActionConfigListImp::kFixedColumnsId, XiResKind::Expression);
  Value(columnList, "RemoveAll", XiBrActionConfigListImp::kRemoveAllId, XiResKind::Bool);
  // Each Column entry addresses one column by an expression and can set its width, switches,
  // visibility and position. Entries may repeat a column, so a later entry may contradict an
  // earlier one.
  const XiResCompositeProperty entry = Composite(columnList, "Column", XiBrConfigListColumn::kEntryId);
  for (const auto& [name, id, kind] : {std::tuple{"Id", XiBrConfigListColumn::kColumnId, XiResKind::Expression},
                                       {"Width", XiBrConfigListColumn::kWidthId, XiResKind::Short},
                                       {"A", XiBrConfigListColumn::kSwitchAId, XiResKind::Bool},
                                       {"B", XiBrConfigListColumn::kSwitchBId, XiResKind::Bool},
                                       {"Hide", XiBrConfigListColumn::kHideId, XiResKind::Expression},
                                       {"Position", XiBrConfigListColumn::kPositionId, XiResKind::Expression}})
    Value(entry, name, id, kind);
  const XiResCompositeProperty color = Composite(statements, "SetColor", XiBrActionSetColorImp::kId);
  Value(color, "Control", XiBrActionSetColorImp::kControlId, XiResKind::Expression);
  // A pair of kParts holds the property's id and the part of the colour set it stands for. The id
  // goes into the definition and the part into the name, so the input writes Color and the part's
  // number.
  for (const auto& [property, part] : XiBrActionSetColorImp::kParts)
    Value(color, ("Color" + std::to_string(part)).c_str(), property, XiResKind::Expression);
  Value(statements, "SetMenuBar", XiBrActionSetMenuBarImp::kId, XiResKind::Name);
  Value(statements, "ShowWinName", XiBrActionShowWinImp::kNameId, XiResKind::Bool);
  Value(statements, "ShowWinFile", XiBrActionShowWinImp::kFileId, XiResKind::Bool);
  // The drop-down list brings its own columns, key values and search column, and names its table.
  // The search column can be given by id or by position in two separate properties.
  const XiResCompositeProperty drop = Composite(statements, "DropDownList", XiBrActionDropDownListImp::kId);
  Value(drop, "Table", XiBrActionDropDownListImp::kTableId, XiResKind::Name);
  Value(drop, "HeadingsHidden", XiBrActionDropDownListImp::kHeadingsHiddenId, XiResKind::Bool);
  const XiResCompositeProperty dropColumn = Composite(drop, "Column", XiBrActionDropDownListImp::kColumnId);
  Value(dropColumn, "Id", 1050, XiResKind::Short);
  Value(dropColumn, "Value", 3022, XiResKind::Expression);
  // The Keys composite is used as a temporary: the statement's definition holds it from the moment
  // it is attached, so its Value can be added without keeping a handle.
  Value(Composite(drop, "Keys", XiBrActionDropDownListImp::kKeyValuesId), "Value",
        XiBrActionDropDownListImp::kKeyValueId, XiResKind::Expression);
  const XiResCompositeProperty dropSearch = Composite(drop, "Search", XiBrActionDropDownListImp::kSearchId);
  Value(dropSearch, "ById", XiBrActionDropDownListImp::kSearchByIdId, XiResKind::Short);
  Value(dropSearch, "ByPosition", XiBrActionDropDownListImp::kSearchByPositionId, XiResKind::Short);
  const XiResCompositeProperty formFilter = Composite(statements, "FormFilter", XiBrActionFormFilterImp::kId);
  Value(formFilter, "Condition", XiBrActionFormFilterImp::kExtraConditionId, XiResKind::Expression);
  Value(formFilter, "View", XiBrActionFormFilterImp::kViewId, XiResKind::Name);
  Value(formFilter, "Inherit", XiBrActionFormFilterImp::kInheritId, XiResKind::Bool);
}

// The two window statements share one property set, and ListWindow has a smaller one. Most of them
// find something to do when the input starts with a browse action, since RunBrowseWindow then
// gives them a view and a window.
void AddBrowseActions(const XiResCompositeProperty& statements) {
  for (const auto& [name, id] : {std::pair{"BrowserWindow", XiBrActionBrowserWindowImp::kId},
                                 {"SearchWindow", XiBrActionSearchWindowImp::kId}}) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    for (const auto& [property, number, kind] :
         {std::tuple{"Name", XiBrActionWindowImp::kNameId, XiResKind::Name},
          {"Source", XiBrActionBrowserWindowImp::kSourceId, XiResKind::Name},
          {"Show", XiBrActionBrowserWindowImp::kShowId, XiResKind::Name},
          {"Hide", XiBrActionBrowserWindowImp::kHideId, XiResKind::Name},
          {"Condition", XiBrActionBrowserWindowImp::kConditionId, XiResKind::Expression},
          {"WidthFactor", XiBrActionBrowserWindowImp::kWidthFactorId, XiResKind::Double},
          {"Table", XiBrActionBrowserWindowImp::kTableId, XiResKind::Name},
          {"List", XiBrListArgument::kListId, XiResKind::Short},
          {"Filter", XiBrActionWindowImp::kFilterId, XiResKind::Name}})
      Value(action, property, number, kind);
    const XiResCompositeProperty sort = Composite(action, "Sort", XiBrActionBrowserWindowImp::kSortId);
    Value(sort, "Ascending", XiBrActionBrowserWindowImp::kAscendingId, XiResKind::Name);
    Value(sort, "Descending", XiBrActionBrowserWindowImp::kDescendingId, XiResKind::Name);
  }
  const XiResCompositeProperty listWindow = Composite(statements, "ListWindow", XiBrActionListWindowImp::kId);
  for (const auto& [property, number, kind] : {std::tuple{"Name", XiBrActionWindowImp::kNameId, XiResKind::Name},
                                               {"List", XiBrListArgument::kListId, XiResKind::Short},
                                               {"Default", XiBrListArgument::kDefaultId, XiResKind::Bool},
                                               {"Filter", XiBrActionWindowImp::kFilterId, XiResKind::Name}})
    Value(listWindow, property, number, kind);
  // Columns names the list with the settings and Target the list that receives them, each by id or
  // as the default one. ApplyColumnList writes a statement of exactly this shape.
  const XiResCompositeProperty listConfig = Composite(statements, "ListConfig", XiBrActionListConfigImp::kId);
  for (const auto& [property, number] : {std::pair{"Columns", XiBrActionListConfigImp::kColumnListId},
                                         {"Target", XiBrActionListConfigImp::kTargetListId}}) {
    const XiResCompositeProperty argument = Composite(listConfig, property, number);
    Value(argument, "List", XiBrListArgument::kListId, XiResKind::Short);
    Value(argument, "Default", XiBrListArgument::kDefaultId, XiResKind::Bool);
  }
  const XiResCompositeProperty fill = Composite(statements, "BrowserFillCol", XiBrActionBrowserFillColImp::kId);
  Value(fill, "List", XiBrListArgument::kListId, XiResKind::Short);
  Value(fill, "Source", XiBrActionBrowserFillColImp::kSourceId, XiResKind::Name);
  Value(fill, "Clear", XiBrActionBrowserFillColImp::kClearId, XiResKind::Bool);
  Value(fill, "DateFormat", XiBrActionBrowserFillColImp::kDateFormatId, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"BrowserInsert", XiBrActionBrowserInsertImp::kId},
                                 {"BrowserUpdate", XiBrActionBrowserUpdateImp::kId},
                                 {"BrowserDelete", XiBrActionBrowserDeleteImp::kId}, {"Sort", XiBrActionSortImp::kId}})
    (void)Composite(statements, name, id);
  const XiResCompositeProperty filter = Composite(statements, "ListFilter", XiBrActionListFilterImp::kId);
  for (const auto& [name, id, kind] : {std::tuple{"Columns", XiBrActionListFilterImp::kColumnListId, XiResKind::Short},
                                       {"Target", XiBrActionListFilterImp::kTargetListId, XiResKind::Short},
                                       {"Exact", XiBrActionListFilterImp::kExactId, XiResKind::Expression},
                                       {"Picture", XiBrActionListFilterImp::kPictureId, XiResKind::Expression},
                                       {"View", XiBrActionListFilterImp::kViewId, XiResKind::Name},
                                       {"Inherit", XiBrActionListFilterImp::kInheritId, XiResKind::Bool}})
    Value(filter, name, id, kind);
  const XiResCompositeProperty field = Composite(statements, "FieldFilter", XiBrActionFieldFilterImp::kId);
  Value(field, "Text", XiBrActionFieldFilterImp::kTextId, XiResKind::Expression);
  Value(field, "View", XiBrActionFieldFilterImp::kViewId, XiResKind::Name);
  Value(field, "ViewName", XiBrActionFieldFilterImp::kViewDefinitionId, XiResKind::Name);
  // Text is declared at both levels under the same id: once for the whole filter and once for each
  // Tables entry.
  const XiResCompositeProperty items = Composite(field, "Tables", XiBrActionFieldFilterImp::kItemsId);
  Value(items, "Table", XiBrActionFieldFilterImp::kTableNameId, XiResKind::Name);
  Value(items, "Text", XiBrActionFieldFilterImp::kTextId, XiResKind::Expression);
}

//! The browse window's result table and column list.
void AddBrowseLists(const XiResCompositeProperty& window) {
  // The result table and the column list of a browse window, together with the other lists such a
  // window can hold. RunBrowseWindow looks for them by class after the window has opened, and a
  // window without them is passed over.
  const XiResCompositeProperty result = Composite(window, "BrowserList", XiBrBrowserListImp::kTypeId);
  const XiResCompositeProperty columns = Composite(window, "BrowserColumns", XiBrBrowserColumnListImp::kTypeId);
  for (const XiResCompositeProperty& list : {result, columns})
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}})
      Value(list, name, id, XiResKind::Short);
  Value(result, "RowCacheLimit", XiBrBrowserListImp::kRowCacheLimitId, XiResKind::Long);
  Value(result, "WidthLimit", XiBrBrowserListImp::kWidthLimitId, XiResKind::Short);
  Value(columns, "Table", XiBrBrowserColumnListImp::kTableNameId, XiResKind::Name);
  const XiResCompositeProperty columnList = Composite(window, "ColumnList", XiBrColumnListImp::kTypeId);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}})
    Value(columnList, name, id, XiResKind::Short);
  const XiResCompositeProperty filterField = Composite(window, "FilterField", XiBrFieldFilterImp::kTypeId);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Width", 1555}})
    Value(filterField, name, id, XiResKind::Short);
  Value(filterField, "View", XiBrActionFieldFilterImp::kViewId, XiResKind::Name);
  Value(filterField, "ViewName", XiBrActionFieldFilterImp::kViewDefinitionId, XiResKind::Name);
  // The member list is declared before its parts so that the sort list can include it: one
  // definition then serves both, including the parts added to it afterwards.
  const XiResCompositeProperty members = Composite(window, "MemberList", XiBrMemberListImp::kTypeId);
  (void)Composite(window, "SortList", XiBrSortListImp::kTypeId)->AddInclude(members, 0);
  Value(members, "Table", XiBrMemberListImp::kTableId, XiResKind::Name);
  Value(members, "Sequence", XiBrMemberListImp::kSequenceId, XiResKind::Name);
  // Lists and buttons get the same children here, so a button may carry a column and a record
  // name. RunBrowseWindow uses the source and the chosen list when the control has them.
  for (const auto& [name, id] : {std::pair{"SourceList", XiBrMemberListImp::kSourceListId},
                                 {"ChosenList", XiBrMemberListImp::kChosenListId},
                                 {"AddButton", XiBrMemberListImp::kAddButtonId},
                                 {"RemoveButton", XiBrMemberListImp::kRemoveButtonId}}) {
    const XiResCompositeProperty part = Composite(members, name, id);
    for (const auto& [property, number] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}})
      Value(part, property, number, XiResKind::Short);
    Value(part, "RecordName", 3350, XiResKind::Name);
    const XiResCompositeProperty column = Composite(part, "Column", XiBrColumnImp::kTypeId);
    Value(column, "Value", 3022, XiResKind::Expression);
  }
}

//! The matrix list: its row-heading column and column template (each with its view and own properties)
//! and its cells definition.
void AddMatrixList(const XiResCompositeProperty& window, const XiResCompositeProperty& statements) {
  // The matrix is declared in three parts: the rows, the template its columns are made from, and
  // the cells. Rows and columns each come from a view of their own, and the cells link the two by
  // keys.
  const XiResCompositeProperty matrix = Composite(window, "Matrix", XiBrMatrixListImp::kTypeId);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}, {"Fixed", 1611}})
    Value(matrix, name, id, XiResKind::Short);
  Value(matrix, "RowTitle", XiBrMatrixListImp::kRowTitleId, XiResKind::Expression);
  Value(matrix, "SharedWidth", XiBrMatrixListImp::kSharedWidthId, XiResKind::Bool);
  (void)Composite(matrix, "CellStored", XiBrMatrixListImp::kCellStoredActionsId)->AddInclude(statements, 0);
  (void)Composite(matrix, "CellCurrent", XiBrMatrixListImp::kCellCurrentActionsId)->AddInclude(statements, 0);
  // The row heading and the column template have the same make-up, a table name, a view and the
  // Own properties, so one loop declares both under their two ids.
  for (const auto& [name, id] : {std::pair{"Rows", XiBrMatrixListImp::kRowColumnId},
                                 {"Columns", XiBrMatrixListImp::kColumnTemplateId}}) {
    const XiResCompositeProperty part = Composite(matrix, name, id);
    Value(part, "Table", XiBrMatrixListImp::kTableNameId, XiResKind::Name);
    const XiResCompositeProperty view = Composite(part, "View", XiBrMatrixListImp::kViewDefinitionId);
    Value(view, "Name", 2011, XiResKind::Name);
    Value(view, "Table", 2033, XiResKind::Name);
    // The Own composite holds what is evaluated for a heading: value, heading text, tooltip and a
    // bitmap with its condition.
    const XiResCompositeProperty own = Composite(part, "Own", XiBrMatrixColumnImp::kOwnPropertiesId);
    for (const auto& [property, number] : {std::pair{"Value", 3022}, {"Heading", 1065}, {"Tooltip", 1754}})
      Value(own, property, number, XiResKind::Expression);
    const XiResCompositeProperty bitmap = Composite(own, "HeadingBitmap", XiBrMatrixColumnImp::kHeadingBitmapId);
    Value(bitmap, "Icon", 3027, XiResKind::Short);
    Value(bitmap, "Condition", 3022, XiResKind::Expression);
  }
  // RowKey and ColumnKey name the fields by which a cell's record is matched to its row and
  // column; they are plain names, so they may point to fields the table does not have.
  const XiResCompositeProperty cells = Composite(matrix, "Cells", XiBrMatrixListImp::kCellsId);
  Value(cells, "Table", XiBrMatrixListImp::kTableNameId, XiResKind::Name);
  Value(cells, "Condition", XiBrMatrixListImp::kCellsConditionId, XiResKind::Expression);
  for (const auto& [name, id] : {std::pair{"RowKey", XiBrMatrixListImp::kRowKeyId},
                                 {"ColumnKey", XiBrMatrixListImp::kColumnKeyId},
                                 {"RecordName", XiBrMatrixListImp::kCellsNameId},
                                 {"KeyName", XiBrMatrixListImp::kCellsKeyNameId}})
    Value(cells, name, id, XiResKind::Name);
  const XiResCompositeProperty cell = Composite(cells, "Cell", XiBrMatrixListImp::kCellPropertiesId);
  Value(cell, "Value", 3022, XiResKind::Expression);
  Value(cell, "EmptyIsNull", 3330, XiResKind::Bool);
}

//! The dynamic list (its source, fixed columns, record name and template column) and the second-engine list
//! (its view and columns with their font items).
void AddRunTimeLists(const XiResCompositeProperty& window) {
  // The source of the dynamic list is an expression, and its one column is the pattern for the
  // others. The short Fixed takes any number, also more columns than there are.
  const XiResCompositeProperty dynamic = Composite(window, "DynamicList", XiBrDynamicListImp::kTypeId);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}, {"Fixed", 1611}})
    Value(dynamic, name, id, XiResKind::Short);
  Value(dynamic, "Source", XiBrDynamicListImp::kSourceId, XiResKind::Expression);
  Value(dynamic, "RecordName", XiBrDynamicListImp::kRowNameId, XiResKind::Name);
  const XiResCompositeProperty column = Composite(dynamic, "Column", XiBrColumnImp::kTypeId);
  Value(column, "Text", 1065, XiResKind::Expression);
  Value(column, "Width", 1555, XiResKind::Short);
  // The second-engine list uses ids of its own classes for the view, the columns and the fonts,
  // while the three ids inside the view are the same as elsewhere.
  const XiResCompositeProperty second = Composite(window, "ListV2", XiBrListV2Imp::kTypeId);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Bottom", 1515}, {"Right", 1516}})
    Value(second, name, id, XiResKind::Short);
  const XiResCompositeProperty view = Composite(second, "View", XiBrListV2Imp::kViewId);
  Value(view, "Name", 2011, XiResKind::Name);
  Value(view, "Table", 2033, XiResKind::Name);
  Value(view, "Condition", 2076, XiResKind::Expression);
  const XiResCompositeProperty secondColumn = Composite(second, "Column", XiBrListV2Imp::kColumnId);
  Value(secondColumn, "Value", XiBrColumnV2Imp::kValueId, XiResKind::Expression);
  const XiResCompositeProperty font = Composite(secondColumn, "Font", XiBrColumnV2Imp::kFontItemId);
  Value(font, "Condition", 3022, XiResKind::Expression);
  Value(Composite(font, "Definition", XiBrCellFontV2Imp::kFontId), "Size", 1518, XiResKind::Short);
}

//! The tree actions: select, hide and show, state change, names, find, focus and the selection walk.
void AddTreeActions(const XiResCompositeProperty& statements) {
  // Declares a tree statement with the full set of tree properties and returns it, so that
  // TreeSelectionIterate can be given a body and a progress flag on top.
  const auto tree = [&](const char* name, int32_t id) {
    const XiResCompositeProperty action = Composite(statements, name, id);
    for (const auto& [property, propertyId, kind] :
         {std::tuple{"Tree", 3170, XiResKind::Expression}, {"Path", 3637, XiResKind::Expression},
          {"Select", 3638, XiResKind::Expression}, {"Visible", 3164, XiResKind::Expression},
          {"Expand", 3609, XiResKind::Expression}, {"Depth", 3639, XiResKind::Expression},
          {"Pattern", 3714, XiResKind::Expression}, {"Start", 3715, XiResKind::Expression},
          {"Target", 3716, XiResKind::Expression}, {"Below", 3952, XiResKind::Bool},
          {"Deep", 3966, XiResKind::Bool}, {"Row", 3148, XiResKind::Name}})
      Value(action, property, propertyId, kind);
    return action;
  };
  for (const auto& [name, id] : {std::pair{"TreeNodeSelect", XiBrActionTreeNodeSelectImp::kId},
                                 {"TreeNodeSelectToo", XiBrActionTreeNodeSelectImp::kSecondId},
                                 {"TreeNodeHide", XiBrActionTreeNodeHideImp::kHideId},
                                 {"TreeNodeHideToo", XiBrActionTreeNodeHideImp::kSecondHideId},
                                 {"TreeNodeShow", XiBrActionTreeNodeHideImp::kShowId},
                                 {"TreeStateChange", XiBrActionTreeStateChangeImp::kId},
                                 {"TreeNodeFind", XiBrActionTreeNodeFindImp::kId},
                                 {"TreeNodeFocusSet", XiBrActionTreeNodeFocusSetImp::kId}})
    (void)tree(name, id);
  Value(statements, "TreeSelectedNodeName", XiBrActionTreeSelectedNodeNameImp::kId, XiResKind::Expression);
  Value(statements, "TreeSelectedViewName", XiBrActionTreeSelectedViewNameImp::kId, XiResKind::Expression);
  // The walk's body includes the statements, so it may select, hide or close things in the tree
  // that is being walked.
  const XiResCompositeProperty walk = tree("TreeSelectionIterate", XiBrActionTreeSelectionIterateImp::kId);
  Value(walk, "Progress", 3329, XiResKind::Bool);
  (void)Composite(walk, "Body", 3294)->AddInclude(statements, 0);
}

// Built on the first call and shared by every later input. The statements come first as a static
// of their own, because the initialiser of the root fills them and includes them in many places; a
// static needs no capture in the lambda.
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    Value(statements, "Do", XiResActionDoImp::kId, XiResKind::Expression);
    Value(statements, "Abort", XiResActionAbortImp::kId, XiResKind::Expression);
    for (const auto& [name, id] : {std::pair{"DatabaseInsert", XiBrActionDatabaseInsertImp::kId},
                                   {"DatabaseInsertKeepingKey", XiBrActionDatabaseInsertImp::kKeepKeyId},
                                   {"DatabaseUpdate", XiBrActionDatabaseUpdateImp::kId},
                                   {"DatabaseDelete", XiBrActionDatabaseDeleteImp::kId}})
      Value(statements, name, id, XiResKind::Name);
    (void)Composite(statements, "ErrorDisplay", XiBrActionErrorDisplayImp::kId);
    Value(statements, "ErrorsDisplayAlways", XiBrActionErrorsDisplayAlwaysImp::kId, XiResKind::Bool);
    AddGraphActions(statements);
    AddReportActions(statements);
    AddWizardActions(statements);
    AddControlActions(statements);
    AddDatabaseActions(statements);
    AddFileActions(statements);
    AddServerActions(statements);
    AddDatabaseActionsTwo(statements);
    AddProcessActions(statements);
    AddBrowseActions(statements);
    AddFrameActions(statements);
    AddRowActions(statements);
    AddListActions(statements);
    AddTreeActions(statements);
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    // The number 4000 is repeated in BrowseProject::Following, which accepts an element with this
    // id as the window to open. The two have to be changed together.
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    Value(window, "TableReference", 3008, XiResKind::Name);
    const XiResCompositeProperty view = Composite(Composite(window, "CalculatedView", 3367), "View", 3152);
    Value(view, "Name", 2011, XiResKind::Name);
    Value(view, "Table", 2033, XiResKind::Name);
    // The data-entry field with its own size, value and colours. Below it hang three script
    // blocks: Change, DropDown and LeaveCheck, each with a statement body.
    const XiResCompositeProperty field = Composite(window, "Field", 3122);
    for (const auto& [name, id, kind] : {std::tuple{"Id", 1050, XiResKind::Short}, {"Width", 1555, XiResKind::Short},
                                         {"TextSize", 1554, XiResKind::Short}, {"Value", 3495, XiResKind::Expression},
                                         {"Required", 3801, XiResKind::Bool}, {"EmptyIsNull", 3330, XiResKind::Bool},
                                         {"ReadOnly", 1548, XiResKind::Expression},
                                         {"BackColor", 1526, XiResKind::Expression},
                                         {"NullBackColor", 3328, XiResKind::Expression},
                                         {"Number", 1795, XiResKind::Short}})
      Value(field, name, id, kind);
    const XiResCompositeProperty change = Composite(field, "Change", 3110);
    Value(change, "OldValue", 3500, XiResKind::Expression);
    (void)Composite(change, "Actions", 3294)->AddInclude(statements, 0);
    const XiResCompositeProperty button = Composite(field, "DropDown", 3111);
    (void)Composite(button, "Actions", 3294)->AddInclude(statements, 0);
    Value(button, "KeysPressButton", 3986, XiResKind::Bool);
    Value(field, "PopupMenu", 3627, XiResKind::Name);
    Value(field, "Template", 2067, XiResKind::Expression);
    (void)Composite(Composite(field, "LeaveCheck", 3810), "Actions", 3294)->AddInclude(statements, 0);
    Value(Composite(field, "Prompt", 1562), "Text", 1065, XiResKind::Expression);
    Value(window, "PopupMenu", 3627, XiResKind::Name);
    for (const auto& [name, id] : {std::pair{"PendingActions", 3207}, {"BeforeCopyActions", 3919},
                                   {"OpenActions", 3074}, {"AfterOpenActions", 3899}, {"RecordActions", 3403},
                                   {"FocusActions", 3394}, {"HideActions", 3953}})
      (void)Composite(window, name, id)->AddInclude(statements, 0);
    // The saved layout of a window, read back after it opened.
    const XiResCompositeProperty state = Composite(top, "State", kStateId);
    // A State element is a sibling of the window, not a child. It has an effect when it comes
    // directly after the window, where LLVMFuzzerTestOneInput looks for kStateId.
    for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      Value(state, name, id, XiResKind::Short);
    const XiResCompositeProperty controlState = Composite(state, "ControlState", 3170);
    Value(controlState, "Id", 1050, XiResKind::Short);
    Value(controlState, "Width", 1555, XiResKind::Short);
    // A list's configuration in its state: sort order, fixed columns, filter and columns to add.
    const XiResCompositeProperty sortColumn =
        Composite(Composite(controlState, "SortOrder", XiBrListImp::kConfigSortOrderId), "SortColumn",
                  XiBrListImp::kConfigSortColumnId);
    // Row and Column are positions in the list, given as shorts without limits, so a saved sort
    // order may point to columns the list no longer has.
    for (const auto& [name, id, kind] : {std::tuple{"Row", XiBrListImp::kConfigRowIndexId, XiResKind::Short},
                                         {"Column", XiBrListImp::kConfigColumnIndexId, XiResKind::Short},
                                         {"Descending", XiBrListImp::kConfigDescendingId, XiResKind::Bool}})
      Value(sortColumn, name, id, kind);
    Value(controlState, "FixedColumns", XiBrListImp::kConfigFixedColumnsId, XiResKind::Short);
    Value(controlState, "Filter", XiBrListImp::kConfigFilterId, XiResKind::Expression);
    // A column's layout: value, id, width, flags, filter text, own colour item and own font.
    const XiResCompositeProperty addColumn = Composite(controlState, "AddColumn", XiBrListImp::kConfigAddColumnId);
    // Id and Width are longs in a saved column, while the same two ids are shorts in the controls
    // of the window.
    for (const auto& [name, id, kind] : {std::tuple{"Value", 1070, XiResKind::Expression},
                                         {"Id", 1050, XiResKind::Long}, {"Width", 1555, XiResKind::Long},
                                         {"NoFocus", 1618, XiResKind::Bool}, {"ReadOnly", 1548, XiResKind::Bool},
                                         {"FilterText", 3142, XiResKind::String}})
      Value(addColumn, name, id, kind);
    const XiResCompositeProperty ownColor = Composite(addColumn, "Color", 3045);
    for (const auto& [name, id] : {std::pair{"Condition", 3022}, {"Text", 3046}, {"Back", 3208}})
      Value(ownColor, name, id, XiResKind::Expression);
    const XiResCompositeProperty ownFont = Composite(addColumn, "Font", 1557);
    // The family is a keyword with its six words; size, weight and slant follow as simple
    // properties.
    const XiResKeywordProperty family(new XiResKeywordPropertyImp("Family", 1517));
    for (const auto& [keyword, number] : {std::pair{"System", 1519}, {"Fixed", 1520}, {"Times", 1521},
                                          {"Helvetica", 1522}, {"Other", 1536}, {"Default", 1543}})
      (void)family->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    (void)ownFont->AddChild(family, true);
    for (const auto& [name, id, kind] : {std::tuple{"Size", 1518, XiResKind::Short}, {"Bold", 1523, XiResKind::Bool},
                                         {"Italic", 1524, XiResKind::Bool}, {"Underline", 1797, XiResKind::Bool}})
      Value(ownFont, name, id, kind);
    const XiResCompositeProperty pushButton = Composite(window, "Button", 3115);
    Value(pushButton, "Id", 1050, XiResKind::Short);
    Value(pushButton, "Text", 1065, XiResKind::Expression);
    (void)Composite(pushButton, "Actions", 3294)->AddInclude(statements, 0);
    AddDragDrop(pushButton, statements);
    // The central list of the schema. Its rows can come from a named table, from a view, or from a
    // memory table written in the input itself, and it carries selections, row drops, rules for an
    // empty list and decorated columns.
    const XiResCompositeProperty list = Composite(window, "List", 3121);
    AddDragDrop(list, statements);
    for (const auto& [name, id, kind] : {std::tuple{"Id", 1050, XiResKind::Short}, {"Bottom", 1515, XiResKind::Short},
                                         {"Right", 1516, XiResKind::Short}, {"Table", 3008, XiResKind::Name},
                                         {"RecordName", 3350, XiResKind::Name}, {"SelectionField", 3407, XiResKind::Name},
                                         {"SelectionInTable", 3625, XiResKind::Bool},
                                         {"SingleSelection", 1665, XiResKind::Bool},
                                         {"SelectedCount", 3674, XiResKind::Expression},
                                         {"SelectionName", 3770, XiResKind::Name},
                                         {"RowCount", XiBrListImp::kRowCountId, XiResKind::Expression}})
      Value(list, name, id, kind);
    Value(Composite(list, "TypeAhead", XiBrListImp::kSearchId), "Target", 3763, XiResKind::Expression);
    // ExerciseDragAndDrop runs this block through OnRowDrop with its four flags clear and then
    // set. First and Second name the two records in the script's context, and the flags can be
    // stored through the expressions.
    const XiResCompositeProperty rowDrop = Composite(list, "RowDrop", XiBrListImp::kRowDropId);
    for (const auto& [name, id, kind] :
         {std::tuple{"First", 3409, XiResKind::Name}, {"Second", 3411, XiResKind::Name},
          {"Control", 3410, XiResKind::Expression}, {"Flag1", 3412, XiResKind::Expression},
          {"Flag2", 3413, XiResKind::Expression}, {"Flag3", 3170, XiResKind::Expression},
          {"Flag4", 3416, XiResKind::Expression}, {"ClearFirst", 3414, XiResKind::Bool}})
      Value(rowDrop, name, id, kind);
    (void)Composite(rowDrop, "Actions", 3415)->AddInclude(statements, 0);
    const XiResCompositeProperty preselection = Composite(list, "Preselection", 3499);
    Value(preselection, "Key", 3495, XiResKind::Expression);
    Value(preselection, "Stray", 3999, XiResKind::Short);
    // An input can bring its own data: the list's table with fields, a key and rows. That works
    // because LLVMFuzzerInitialize registers the memory table kind; many steps on lists need a row
    // to be there.
    const XiResCompositeProperty memory = Composite(list, "MemoryTable", XiDbMemoryTableImp::kKindId);
    Value(memory, "Name", 2011, XiResKind::Name);
    const XiResCompositeProperty memoryField = Composite(memory, "Field", 2026);
    Value(memoryField, "Name", 2011, XiResKind::Name);
    // A field's type is Long or the out-of-range Odd, and may be stated more than once.
    const XiResKeywordProperty fieldType(new XiResKeywordPropertyImp("Type", 2012));
    for (const auto& [keyword, number] : {std::pair{"Long", 2002}, {"Odd", 3999}})
      (void)fieldType->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
    fieldType->SetMultiple(true);
    (void)memoryField->AddChild(fieldType, true);
    Value(Composite(memory, "Key", 2041), "Field", 2026, XiResKind::Name);
    Value(Composite(memory, "Row", XiDbMemoryTableImp::kRowId), "Value", XiDbMemoryTableImp::kRowValueId,
          XiResKind::Expression);
    // Values can be listed in a Row or directly in the table under the same id, so the count of
    // values need not fit the count of fields.
    Value(memory, "Value", XiDbMemoryTableImp::kRowValueId, XiResKind::Expression);
    (void)Composite(list, "SelectionDone", 3470)->AddInclude(statements, 0);
    // The empty-list rules, the default actions and the filling options.
    for (const auto& [name, id] :
         {std::pair{"WhenEmpty", XiBrListImp::kEmptyRuleId}, {"WhenRows", XiBrListImp::kNotEmptyRuleId}}) {
      // One rule for an empty list and one for a list with rows, built alike: they address
      // controls, menu items and menu groups by number.
      const XiResCompositeProperty rule = Composite(list, name, id);
      for (const auto& [target, number] : {std::pair{"Control", 3004}, {"MenuItem", 3003}, {"MenuGroup", 3035},
                                           {"Stray", 3999}})
        Value(rule, target, number, XiResKind::Short);
    }
    (void)Composite(list, "DefaultActions", XiBrListImp::kDefaultActionsId)->AddInclude(statements, 0);
    Value(list, "NoPositionKeeping", XiBrListImp::kNoPositionKeepingId, XiResKind::Bool);
    Value(list, "FirstRowCurrent", XiBrListImp::kFirstRowCurrentId, XiResKind::Bool);
    const XiResCompositeProperty listView = Composite(list, "View", 3152);
    Value(listView, "Name", 2011, XiResKind::Name);
    Value(listView, "Table", 2033, XiResKind::Name);
    const XiResCompositeProperty column = Composite(list, "Column", 3123);
    Value(column, "Value", 3022, XiResKind::Expression);
    Value(column, "Text", 1065, XiResKind::Expression);
    Value(column, "Hidden", 1510, XiResKind::Bool);
    AddColumnDecorations(column, statements);
    // The folder, drive and file lists: their table name, patterns, dates and the list's own properties.
    for (const auto& [name, id] : {std::pair{"DirList", XiBrDirListImp::kKindId},
                                   {"DriveList", XiBrDriveListImp::kKindId}, {"FileList", XiBrFileListImp::kKindId}}) {
      // Folder, drive and file lists get one set, so patterns and dates are also accepted by the
      // two kinds whose classes do not declare them. Their directory names go through SandboxName.
      const XiResCompositeProperty files = Composite(window, name, id);
      for (const auto& [property, number, kind] :
           {std::tuple{"Id", 1050, XiResKind::Short}, {"TableName", XiBrFileSystemListImp::kTableNameId, XiResKind::Name},
            {"PatternA", XiBrFileListImp::kPatternAId, XiResKind::Expression},
            {"PatternB", XiBrFileListImp::kPatternBId, XiResKind::Expression},
            {"Dates", XiBrFileListImp::kWithDatesId, XiResKind::Bool}, {"RecordName", 3350, XiResKind::Name},
            {"Stray", 3999, XiResKind::Short}})
        Value(files, property, number, kind);
      Value(Composite(files, "Arguments", 3499), "Key", 3495, XiResKind::Expression);
      (void)Composite(files, "Chosen", 3211)->AddInclude(statements, 0);
      const XiResCompositeProperty filesColumn = Composite(files, "Column", 3123);
      Value(filesColumn, "Value", 3022, XiResKind::Expression);
    }
    // The import editor's list: its numbers, font and editing import columns beside the list's own.
    const XiResCompositeProperty editing = Composite(window, "EditingList", XiBrEditingListImp::kKindId);
    // The editing list has two long numbers of its own next to the usual id and table. Read inside
    // an EditorWindow element it belongs to the window made by ReadEditorWindow.
    for (const auto& [property, number, kind] :
         {std::tuple{"Id", 1050, XiResKind::Short}, {"Table", 3008, XiResKind::Name},
          {"First", XiBrEditingListImp::kFirstNumberId, XiResKind::Long},
          {"Second", XiBrEditingListImp::kSecondNumberId, XiResKind::Long}, {"Stray", 3999, XiResKind::Short}})
      Value(editing, property, number, kind);
    const XiResCompositeProperty editingFont = Composite(editing, "Font", XiBrEditingListImp::kFontId);
    Value(editingFont, "Size", kResFontSizeId, XiResKind::Short);
    Value(editingFont, "Bold", kResFontBoldId, XiResKind::Bool);
    for (const auto& [name, id] : {std::pair{"EditColumn", XiBrEditingImportColumnImp::kTypeId},
                                   std::pair{"Column", XiBrColumnImp::kTypeId}}) {
      // The list takes editing import columns and ordinary columns side by side, declared with the
      // same two properties so that an input can swap one for the other.
      const XiResCompositeProperty editingColumn = Composite(editing, name, id);
      Value(editingColumn, "Value", 3022, XiResKind::Expression);
      Value(editingColumn, "Hidden", 1510, XiResKind::Bool);
    }
    // List is multiple, so the composite can name two or more lists to keep in step, also the same
    // list twice or a number that belongs to no list.
    const XiResCompositeProperty sync = Composite(window, "SyncLists", 3866);
    for (const auto& [name, id, kind] : {std::tuple{"List", 3166, XiResKind::Short}, {"Columns", 3483, XiResKind::Bool},
                                         {"Rows", 3484, XiResKind::Bool}})
      Value(sync, name, id, kind);
    // The window's fixed rules use the statement ids 3013 and 3014, with just the three sorts of
    // targets and no condition.
    for (const auto& [name, id] : {std::pair{"EnableRule", 3013}, std::pair{"DisableRule", 3014}}) {
      const XiResCompositeProperty rule = Composite(window, name, id);
      Value(rule, "Control", 3004, XiResKind::Short);
      Value(rule, "Tag", 3003, XiResKind::Short);
      Value(rule, "Group", 3035, XiResKind::Short);
    }
    const XiResCompositeProperty query = Composite(window, "QueryField", 3282);
    Value(query, "Id", 1050, XiResKind::Short);
    Value(query, "Name", 3002, XiResKind::Name);
    Value(query, "EmptyIsNull", 3330, XiResKind::Bool);
    Value(query, "NullBackColor", 3328, XiResKind::Expression);
    // The remaining controls are added by one function each. The window is complete after these
    // calls, and the wizard's and the editor's windows below include it.
    AddBoundControls(window, statements);
    AddContainerControls(window, statements);
    AddPrintDefinitions(window);
    AddGraph(window);
    AddTree(window, statements);
    AddWindowScripts(window, statements);
    AddBrowseLists(window);
    AddShortcutBar(window, statements);
    AddMatrixList(window, statements);
    AddRunTimeLists(window);
    // A browse action at the top opens the window that follows it (see RunBrowseWindow).
    for (const auto& [name, id] : {std::pair{"BrowserWindow", XiBrActionBrowserWindowImp::kId},
                                   {"SearchWindow", XiBrActionSearchWindowImp::kId},
                                   {"ListWindow", XiBrActionListWindowImp::kId},
                                   {"ListConfig", XiBrActionListConfigImp::kId}})
      (void)Composite(top, name, id)->AddInclude(Composite(statements, name, id), 0);
    // The report wizard's window: every child of a window, and the tables list's name.
    const XiResCompositeProperty wizard = Composite(top, "ReportWizard", XiRwReportWizardImp::kElementId);
    (void)wizard->AddInclude(window, 0);
    // The wizard's window accepts what an ordinary window does and adds this name. It is resolved
    // by ResolveTablesList, which RunReportWizard calls after opening the window.
    Value(wizard, "TablesList", XiRwWizardWindowImp::kTablesListId, XiResKind::Name);
    // Its view tree: the hierarchy control's settings and the "Add Tables" group.
    const XiResCompositeProperty viewTree = Composite(wizard, "ViewTree", XiRwViewTreeImp::kTypeId);
    // The numbers place and size the tree. They are shorts without limits, so a rectangle may come
    // out empty or turned inside out.
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                   {"Right", 1516}, {"Chars", 1555}, {"Lines", 1556}, {"Inset", 1686}})
      Value(viewTree, name, id, XiResKind::Short);
    Value(viewTree, "Toggle", 1826, XiResKind::Bool);
    (void)Composite(viewTree, "AddTables", XiRwViewTreeImp::kActionsId)->AddInclude(statements, 0);
    (void)Composite(top, "EditorWindow", kEditorWindowId)->AddInclude(window, 0);
    return top;
  }();
  return root;
}


//! A memory table of text fields (a numbered LongInt key first) in the database.
XiDbTable WizardTable(XiDbDatabaseImp& database, const char* name, std::initializer_list<const char*> fields) {
  // The first handle keeps the table's own type while it is filled; at the end the database and
  // the caller get handles to the same object. The table also gets the address of its database, so
  // the database has to live as long. The callers keep theirs in statics.
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  const auto add = [&](const char* field, XiTypeCode code) {
    // A new domain is made for each field, so setting the type of one field does not change the
    // others.
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(code);
    (void)table->AddField(XiDbField(new XiDbFieldImp(field, XiValueType(domain.Get()))), true);
  };
  add("Number", XiTypeCode::LongInt);
  // A field's type follows from its name: "Included" becomes a Boolean, any other name a text. A
  // further yes-or-no field would need its name added here.
  for (const char* field : fields)
    add(field, std::string(field) == "Included" ? XiTypeCode::Boolean : XiTypeCode::VarString);
  // The key comes after the fields, because it looks up "Number" in the table. It is made
  // sequential, so rows are numbered without the caller giving a number.
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Number"), false)));
  key->SetSequential(true);
  (void)table->AddKey(key);
  (void)database.AddTable(XiDbTable(table.Get()));
  return XiDbTable(table.Get());
}

//! The database "Wizard" in the application's context: Fields, Tables and Items, whose Parent
//! refers to an item (the key "Up").
XiDbDatabase WizardDatabase() {
  // Runs once, at the first input that needs the database, and relies on the application made in
  // LLVMFuzzerInitialize. The static handle keeps the database for the later inputs, so whatever
  // is stored in its tables is seen by them too.
  static const XiDbDatabase database = [] {
    const XiDbDatabase made(new XiDbDatabaseImp());
    made->SetName(XiString("Wizard"));
    (void)made->Open(XiString("wizard"), XiString(), XiString(), XiString());
    // The database is put into the context before it has tables; they are added to the same object
    // right after.
    XiBrApplication::Instance()->GetContext()->AddDatabase(*made);
    (void)WizardTable(*made, "Fields", {"TableName", "FieldName", "Included"});
    (void)WizardTable(*made, "Tables", {"Database", "Table", "LongName", "ForeignKey"});
    const XiDbTable items = WizardTable(*made, "Items", {"Name", "Parent"});
    // Items refers to itself: Parent is the field and Items also the table referred to. That is
    // what lets RunViewTree join the table to itself by "Up" as often as it likes.
    const XiDbForeignKey up(new XiDbForeignKeyImp("Up", nullptr));
    up->SetOwningTable(items.Get());
    up->AddField(XiDbIndexField(new XiDbIndexFieldImp(items->FindField("Parent"), false)));
    up->SetReferencedTable(items.Get());
    (void)items->AddForeignKey(up);
    return made;
  }();
  return database;
}

//! The window's view tree, when it has one: Items as its base table, Items joined to it twice by
//! "Up" (the second name is asked for, and the asking ends as every dialog does), a filter each
//! way, "Add Tables" on every node (which runs the tree's group) and the joined node removed.
void RunViewTree(XiRwWizardWindowImp& window) {
  // Works through the tree's operations in the order a user could reach them: base table, joins,
  // filters, removal. It leaves early if the window has no tree or the base table is refused,
  // since the later steps need a root with a child.
  const XiHandle<XiImp> held = window.GetViewTree();
  if (!held || !held->IsKindOf(XiRwViewTreeImp::StaticClassId()))
    return;
  const XiRwViewTree tree(static_cast<XiRwViewTreeImp*>(held.Get()));
  if (!tree->SetBaseTable(XiString("Wizard.Items")))
    return;
  // Looks up the base table's node anew on each call, as the steps in between change the tree. A
  // root without children gives an empty handle, which callers have to test before they look
  // inside.
  const auto first = [&] {
    const XiHierNode root = tree->GetRoot();
    return root->Children().empty() ? XiRwViewTreeNode()
                                    : XiRwViewTreeNode(static_cast<XiRwViewTreeNodeImp*>(root->Children()[0].Get()));
  };
  tree->OnAddTables(first());
  // The join is made twice with the same key on purpose: the second one runs into a name already
  // taken. The filter texts below then use the table's real name once and once a name, "Item",
  // that differs from it.
  tree->AddTable(XiString("Items"), XiString("Up"));
  tree->AddTable(XiString("Items"), XiString("Up"));
  (void)tree->SetBaseFilter(XiString("Items.Name = \"a\""));
  (void)tree->SetBaseFilter(XiString("Item.Name = \"a\""));
  // Fetched again after the joins, because the children wanted here are the nodes those calls
  // added.
  const XiRwViewTreeNode top = first();
  if (top && !top->Children().empty()) {
    // A handle of its own keeps the node alive while OnRemoveNode takes it out of the tree.
    const XiRwViewTreeNode joined(static_cast<XiRwViewTreeNodeImp*>(top->Children()[0].Get()));
    tree->OnAddTables(joined);
    tree->OnRemoveNode(joined);
  }
  // The layout is worked out once more with the node gone, so that positions kept from before the
  // removal are replaced.
  tree->RecomputeLayout();
}

//! The wizard's window read from the element the reader stands on, over a view of Items: its lists
//! filled, then a report of every layout (and of none) written into the run's folder.
//! The table the import editor's record is stored in: "Edited" of the database "Editor" in the application's
//! context, emptied for each input.
XiDbTable EditedTable() {
  // Table and database are made once, but each call hands the table out empty, so records left by
  // one input are not found by the next. The cast below is sound because WizardTable makes memory
  // tables.
  static const XiDbTable table = [] {
    static const XiDbDatabase database(new XiDbDatabaseImp());
    database->SetName(XiString("Editor"));
    (void)database->Open(XiString("editor"), XiString(), XiString(), XiString());
    XiBrApplication::Instance()->GetContext()->AddDatabase(*database);
    return WizardTable(*database, "Edited", {"Name"});
  }();
  static_cast<XiDbMemoryTableImp&>(*table).RemoveAllRows();
  return table;
}

//! The import editor's window read from the element over a definition of the edited table and its record.
XiResWindow ReadEditorWindow(XiResNodeReader& reader) {
  // Definition and record are tied to the emptied table and passed to the window together. The
  // record gets an error sink of its own, so its messages do not mix with those of the input's
  // parser.
  const XiHandle<XiBrEditingImportDefinitionImp> definition(new XiBrEditingImportDefinitionImp(EditedTable()));
  const XiHandle<XiBrEditorRecordImp> record(new XiBrEditorRecordImp(*definition, XiError(new XiErrorImp())));
  return XiResWindow(XiBrEditingWindowImp::Read(reader, definition, record).Get());
}

// Drives the report wizard from start to end: window, lists, generated reports, view tree,
// closing. The order follows the wizard's own: the lists can be filled after the window is open
// and its tables list is resolved, and the view tree comes last, when its joins no longer affect
// the reports.
void RunReportWizard(XiResNodeReader& reader) {
  const XiDbDatabase database = WizardDatabase();
  // A plain reference is enough, as the static database keeps the table for the rest of the
  // process.
  XiDbTableImp& items = *database->FindTable(XiString("Items"));
  const XiDbView view(new XiDbViewImp(items));
  const XiRwReportWizard wizard(new XiRwReportWizardImp(view));
  const XiRwWizardWindow window = XiRwWizardWindowImp::Read(wizard, reader, XiWindow());
  // Opened as the wizard opens it: its view tree finds the window it sits in.
  window->BrInterface().UpdateContext(true);
  (void)window->OpenWindow();
  // Finds the list named by the element's TablesList property. It stands before the two
  // FillTableList calls, which write into that list.
  window->ResolveTablesList();
  window->FillFieldList();
  // The tables list is filled twice, once without a table and once for Items, so the change from
  // one content to the other is covered as well.
  window->FillTableList(XiDbTable());
  window->FillTableList(XiDbTable(&items));
  (void)window->FillForeignKeyList(view->GetRowGroup()->AccessRowAt(0));
  const XiDbTable fields = database->FindTable(XiString("Fields"));
  // The two switches vary with the style. Style 0 runs with true and true, 1 with false and true,
  // 2 with true and false, 3 as 1 and 4 as 0. All five write the same file, so each replaces the
  // one before.
  for (int16_t style = 0; style <= 4; ++style)
    (void)wizard->GenerateReport(fields, style % 2 == 0, XiString((Sandbox() + "/wizard.rpt").c_str()), style,
                                 style != 2, false, XiWindow());
  RunViewTree(*window);
  // The statements run by the view tree may have closed the window already, so that is asked
  // first.
  if (!window->IsClosed())
    (void)window->Close(true);
  // Work put off during closing runs here, while the wizard, the view and the window are still
  // held by this function.
  XinPendingEventsProcess();
}

} // namespace

//! The main project while a browse action runs: every window name gives the window element that follows
//! the action in the input.
class BrowseProject : public XiResProjectImp {
public:
  // Keeps handles to the input's tree and to its error sink, so both last as long as the
  // application holds the project.
  BrowseProject(const XiResNode& root, const XiError& sink) : XiResProjectImp(sink), root_(root), sink_(sink) {}
  // The arguments are ignored: whatever resource a script asks for, it gets the one window of the
  // input. A window that opens a further window by name therefore opens a second copy of itself.
  XiResource GetResource(const XiString&, int32_t, const XiString&, bool) override { return Following(); }
  XiResource GetResourceOfTypes(const XiString&, std::span<const int32_t>, const XiString&, bool) override {
    return Following();
  }

private:
  XiResource Following() {
    // Each call makes a new reader over the same tree, so readers do not disturb one another. The
    // first Next stands on the action and the second on what follows: for BrowserWindow { } Window
    // { } the reader is returned standing on Window. Any other second element, or none, gives an
    // empty resource.
    const XiResource reader(new XiResourceImp(root_, sink_));
    if (reader->Next() && reader->Next() && reader->GetPropertyId() == 4000)
      return reader;
    return XiResource();
  }
  XiResNode root_;
  XiError sink_;
};

//! Puts a project in place as the application's main project.
class MainProjectSetter : public XiBrApplication {
public:
  // Deriving from the application gives access to a member outsiders cannot name. No object of the
  // derived class is ever made.
  static void Set(XiBrApplication& application, const XiResProject& project) {
    // The member is named through the derived class, as the access rule asks, but the pointer has
    // the type of a member of XiBrApplication, so it can be applied to the plain application
    // object without a cast.
    XiResProject XiBrApplication::*member = &MainProjectSetter::mainProject;
    application.*member = project;
  }
};

//! Every record of the column list but the first switches its flag; ListConfig applies the list to the
//! window's target list.
void ApplyColumnList(XiBrColumnListImp& columns, XiBrWindowImp& window) {
  // Changes the column list's records the way a user's ticks would and then runs a ListConfig
  // statement over it. A list without a table skips the first part but still goes through the
  // second.
  const XiDbTable table = columns.GetMainTable();
  if (table) {
    const XiDbRowGroup group(new XiDbRowGroupImp(*table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = table->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    std::vector<XiDbRow> records;
    // The records are copied out before any is changed: the loop reuses one row for reading, and
    // updating while the range is being walked could disturb the walk.
    for (bool found = range && range->First(*row); found; found = range->Next(*row))
      records.push_back(XiDbRowImp::MakeCopyWithValues(*row));
    XiDbDatabaseImp* database = table->GetDatabase();
    // The answer is remembered, because the commit below may be made just for a transaction that
    // was really begun here. A table without a database is updated without one.
    const bool began = database && database->BeginTransaction(false);
    for (size_t index = 1; index < records.size(); ++index) {
      // UpdateRow takes the old and the new record, so the change is made on a second copy and the
      // first stays as it was read.
      const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*records[index]);
      // The flag is the last column of the record. The value is reached through a handle, so
      // writing into it changes the copied row itself.
      const XiValue flag = changed->ColumnAt(changed->GetColumnCount() - 1)->GetValue();
      flag->CopyFrom(*XiValue::InitFromBool(flag.AsBool() ? 0 : 1));
      (void)table->UpdateRow(*records[index], *changed);
    }
    if (began)
      (void)database->CommitTransaction(true);
    // The list reads its records again after the commit, so ListConfig below works with the
    // switched flags.
    columns.RefreshData();
  }
  // For a list with the id 7 the text is ListConfig { Columns { List( 7 ) } Target { Default( TRUE
  // ) } }. It is parsed against Schema like an input, so the names have to match those declared in
  // AddBrowseActions.
  const std::string text =
      "ListConfig { Columns { List( " + std::to_string(columns.GetId()) + " ) } Target { Default( TRUE ) } }";
  const XiError sink(new XiErrorImp());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource reader(new XiResourceImp(stream, Schema(), XiResVariableContext(), sink, nullptr, true, true));
  if (!reader->Next())
    return;
  // The maker is chosen by the element the reader stands on, which is why Next had to succeed
  // first. The window's context is used for finding, binding and running the action alike.
  const XiResAction config = FindActionMaker(*reader, XiResVariableContext(&window.GetContext()));
  if (!config)
    return;
  config->Bind(window.GetContext());
  (void)config->Execute(window.GetContext(), XiValue::InitFromBool(0));
}

//! The browse action the reader stands on, bound in the application's context (the view "Listed" over
//! Items among its rows) and run: it opens the window that follows it, whose browse lists read the
//! action's working view and columns; the window's result table then takes an empty filter, and its
//! column list is filled from the view's first record, read into a row, and cleared.
void RunBrowseWindow(XiResNodeReader& reader, const XiResNode& root, const XiError& sink) {
  // Runs the input's first element as an action, then visits every open browser window and works
  // its lists. Needed around it: the view "Listed" in the context for the action to find, and a
  // main project that supplies the window. Both are in place before the action is looked up.
  XiBrApplication& application = *XiBrApplication::Instance();
  XiDbTableImp& items = *WizardDatabase()->FindTable(XiString("Items"));
  static const XiDbView listed = [&] { // once: the context keeps its view entries
    const XiDbView made(new XiDbViewImp(items));
    made->SetName(XiString("Listed"));
    application.GetContext()->AddViewEntry(made);
    return made;
  }();
  // Set for each input, as the project carries that input's tree. It has to be there before
  // Execute, which asks the project for the window by name.
  MainProjectSetter::Set(application, XiResProject(new BrowseProject(root, sink)));
  const XiResAction action = FindActionMaker(reader, XiResVariableContext(application.GetContext().Get()));
  XiExprContextImp* context = application.GetContext().Get();
  // A list window is opened from a window of its own resource, whose list it names.
  XiWindow caller;
  // For a list window a first window is opened with the plain window action. The project ignores
  // the name "Caller" and gives the input's window, so caller and list window are both read from
  // that element.
  if (action && action->IsKindOf(XiBrActionListWindowImp::StaticClassId())) {
    const XiResAction opener(new XiBrActionWindowImp(XiString("Caller")));
    opener->Bind(*context);
    (void)opener->Execute(*context, XiValue::InitFromBool(0));
    // Takes the first browser window found and stops there; windows of other kinds are passed
    // over.
    XiApplicationWindowIter windows;
    for (bool more = windows.First(); more && !caller; more = windows.Next())
      if (XiBrWindowOf(windows.Current()))
        caller = XiWindow(windows.Current());
    // From here the action is bound and run in the caller's context, where its list can be found.
    // If no window opened, the application's context stays in use. The caller handle lasts to the
    // end of the function, as the context belongs to that window.
    if (XiBrWindowImp* browser = XiBrWindowOf(caller.Get()))
      context = &browser->GetContext();
  }
  if (action) {
    action->Bind(*context);
    (void)action->Execute(*context, XiValue::InitFromBool(0));
  }
  // The windows are gathered into handles before the loop works on them, because closing windows
  // would change what the iterator walks over. The handles also keep a window alive that another
  // one closes.
  std::vector<XiWindow> open;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next())
    open.emplace_back(iter.Current());
  for (const XiWindow& window : open) {
    XiBrWindowImp* browser = XiBrWindowOf(window.Get());
    // Tested for each window in turn, as scripts run for an earlier window may have closed this
    // one.
    if (!browser || browser->IsClosed())
      continue;
    // The controls are collected into handles as well, so a control that goes away during the loop
    // can still be asked for its class.
    std::vector<XiControl> tree;
    static_cast<XiBrInterfaceImp&>(*browser->GetInterface()).CollectTree(tree);
    for (const XiControl& control : tree) {
      if (control->IsKindOf(XiBrBrowserListImp::StaticClassId()))
        static_cast<XiBrBrowserListImp&>(*control).SetFilter(XiExpr());
      if (control->IsKindOf(XiBrMemberListImp::StaticClassId())) {
        // A record is moved over and back: the first row of the source list is made current and
        // added, then the first row of the chosen list is made current and removed. Either list
        // may be missing, but AddCurrent and RemoveCurrent are called in any case.
        auto& members = static_cast<XiBrMemberListImp&>(*control);
        if (XiBrSourceListImp* source = members.GetSourceList())
          source->SetCurrentRowByIndex(0);
        members.AddCurrent();
        if (XiBrListImp* chosen = members.GetChosenList())
          chosen->SetCurrentRowByIndex(0);
        members.RemoveCurrent();
      }
      // Asks for the exact class, so lists derived from the column list are not treated as one.
      if (XiIsOfExactClass<XiBrColumnListImp>(*control))
        ApplyColumnList(static_cast<XiBrColumnListImp&>(*control), *browser);
      if (!control->IsKindOf(XiBrBrowserColumnListImp::StaticClassId()))
        continue;
      auto& columns = static_cast<XiBrBrowserColumnListImp&>(*control);
      // The list is filled only if the view has a first record. Reading back and clearing happen
      // either way, so both are also met with nothing filled in.
      XiDbRowGroup first;
      if (listed->First(first))
        columns.FillValues(*first, XiString("yyyy"));
      const XiDbRow row = XiDbRowImp::MakeForTable(items);
      columns.CopyValuesInto(*row);
      columns.ClearValues();
    }
    (void)window->Close(true);
  }
  // Pending events are handled while the main project is still set, since what was put off by
  // closing may ask for a resource.
  XinPendingEventsProcess();
  // An empty project takes the place of the input's, so the next input does not open a window from
  // this one's tree.
  MainProjectSetter::Set(application, XiResProject());
}

// Sets up once what all inputs share. The order carries weight: the host comes before anything
// that needs the desktop library, the refusing hooks before any script can run, the application
// before the databases look for its context, and the folder before the file schemes that lead into
// it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::StartOffscreenHost("KrBrWindowFuzz");
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  InstallScriptLayer();
  RegisterBrowserActions();
  // Both hooks replace what the launch and System statements would call, so they have to be set
  // before the first input. They answer false, which the statements see as a program that could
  // not be started.
  XinProcessStarterSet(&RefuseStart);
  XinCommandRunnerSet(&RefuseCommand);
  XiBrEmailKitRefuseConnections(true);
  // No variable keeps the object, as it is reached through XiBrApplication::Instance from here on.
  // It is meant to last for the whole process.
  new XiBrApplication();
  // The factories are emptied first and then filled with the browser's control kinds, followed by
  // the general ones, so the set does not depend on what was registered earlier.
  ClearResClassFactories();
  RegisterBrowserControlKinds();
  RegisterControlKinds();
  RegisterValidateKinds();
  XiDbMemoryTableImp::RegisterKind(); // lists may define a table of their own
  XiResPrintClearMakers();
  XiResPrintRegisterMakers(); // the pages of print definitions
  // The catalogue takes over the table of report names, which the report and wizard actions look
  // texts up in.
  XiStringTableList::Catalogue().Add(std::make_unique<rwtest::ReportNames>());
  // An empty name means there is no folder to work in. SandboxName would then build names such as
  // "/x" at the root of the disk, so the set-up ends before the schemes are registered.
  if (Sandbox().empty())
    return 1;
  (void)setenv("TMP", Sandbox().c_str(), 1);
  XinRegistryFolderSet(QString::fromStdString(Sandbox() + "/registry")); // the registry actions write there
  // Registered before the first ResetSandbox, so the report written there already finds the file
  // layer as the inputs will.
  RegisterSandboxScheme();
  ResetSandbox();
  // Print, file and preview dialogs, and message boxes, end as soon as they show (a message box
  // without a cancel button takes no rejection: it is ended with the code 0).
  auto* closer = new QTimer();
  // A dialog opened by a script runs an event loop of its own and would wait for a user. The timer
  // fires inside that loop too and ends the dialog, so the script goes on. One window is dealt
  // with at each tick, the topmost modal one first.
  QObject::connect(closer, &QTimer::timeout, [] {
    // A dialog is ended with done and a code, as its close can be turned down; other modal windows
    // and pop-ups are simply closed. The order matters, since a dialog is also a modal widget and
    // would match the second test.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      dialog->done(QDialog::Rejected);
    else if (QWidget* modal = QApplication::activeModalWidget())
      modal->close();
    else if (QWidget* popup = QApplication::activePopupWidget())
      popup->close(); // the pop-up calendar
  });
  // Five milliseconds between ticks: short enough that nested dialogs cost little time. The timer
  // has no parent and is kept for the life of the process.
  closer->start(5);
  return 0;
}

//! A saved layout's definition: the window's sides (the controls' configurations bring their own).
XiResBaseProperty LayoutDefinition() {
  // Built once, as each input that opens a window needs it. It is the root the XiResNodeWriter in
  // LLVMFuzzerTestOneInput writes the layout under.
  static const XiResCompositeProperty layout = [] {
    const XiResCompositeProperty made(new XiResCompositePropertyImp("Layout", -1));
    for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      Value(made, name, id, XiResKind::Short);
    return made;
  }();
  return XiResBaseProperty(layout.Get());
}

//! The rows of a drag: the first row of the first list that shows one, behind the length word.
std::vector<uint8_t> DraggedMessage(const std::vector<XiControl>& tree) {
  // Goes through the controls until one list gives a row that can be packed. Lists without a main
  // table or without a first row are skipped, and so is a list whose row cannot be turned into a
  // message.
  for (const XiControl& control : tree) {
    if (!control->IsKindOf(XiBrListImp::StaticClassId()))
      continue;
    XiBrListImp& list = static_cast<XiBrListImp&>(*control);
    XiDbRow main;
    if (!list.GetMainTable() || !list.GetRowByIndex(0, main))
      continue;
    // The row set is made for the list's table, and the row has to come from the same table, which
    // holds here as both are taken from one list.
    XiBrDragRowSet rows{list.GetMainTable()};
    rows.AddRow(*main);
    std::vector<uint8_t> container;
    XiString text;
    if (!rows.MakeMessage(XiError(new XiErrorImp()), container, text))
      continue;
    return XiBrFrameDragData(container);
  }
  // No list had a row to offer. ExerciseDragAndDrop then drags with a null pointer as its data.
  return {};
}

//! Starts a drag on each list's first rows, drops its second row on its first (with no flag and with every
//! flag) and asks for the focus in its second row; then drags that message over every control and drops it
//! there.
//! The bytes after the text's first zero byte are shown by every image as its picture (a
//! device-independent bitmap from outside) and stored into its value as a user's picture would be;
//! every ActiveX host gets fired events with two arguments and a property change (until a handler
//! closes the window).
void ExerciseImagesAndHosts(const XiBrInterfaceImp& itf, const std::vector<XiControl>& tree, const uint8_t* data,
                            size_t size) {
  // The parser stops at the first zero byte, so what follows is free to carry a picture. Without
  // such a byte the picture stays an empty blob and the images are still given it.
  const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  XiBlob picture(new XiBlobImp);
  if (end) {
    // With 12 bytes and the zero at index 8, start is 9 and the picture gets the last 3 bytes. If
    // the zero is the last byte, start equals size and the blob is set to length 0; the copy is
    // then skipped.
    const size_t start = static_cast<size_t>(end - data) + 1;
    picture->Resize(static_cast<int32_t>(size - start));
    if (size > start)
      std::memcpy(picture->GetData(), data + start, size - start);
  }
  // Images are handled first in each round and hosts second; a control is normally one or the
  // other. The handles in tree keep the controls alive even when a handler takes the window down
  // in the middle.
  for (const XiControl& control : tree) {
    if (itf.IsTornDown()) // a handler closed the window
      return;
    if (control->IsKindOf(XiBrImageImp::StaticClassId())) {
      auto& image = static_cast<XiBrImageImp&>(*control);
      // The picture is set, read back and then reported as changed, in this order: PictureChanged
      // stores what the control holds at that moment and runs the accept actions.
      image.SetPicture(picture);
      (void)image.GetPicture();
      image.PictureChanged();
    }
    if (control->IsKindOf(XiBrActiveXImp::StaticClassId())) {
      auto& host = static_cast<XiBrActiveXImp&>(*control);
      // The array is zeroed, so members not set below have a defined value. Type 3 goes with
      // longValue and type 1 with text; the number is the input's length, so handlers see
      // different values.
      XiActiveXParameter arguments[2] = {};
      arguments[0].name = "x";
      arguments[0].type = 3;
      arguments[0].longValue = static_cast<int32_t>(size);
      arguments[1].name = "text";
      arguments[1].type = 1;
      arguments[1].text = "fired";
      for (const char* name : {"Click", "Change"}) {
        // The record refers to the local array and is itself local, so the host must be done with
        // it when OnActiveXEvent returns.
        XiActiveXEventRecord record{XiActiveXParams(arguments, 2), XiString(name)};
        host.OnActiveXEvent(&record);
      }
      XiActiveXPropertyNotice notice{static_cast<int32_t>(size)};
      host.OnActiveXProperty(&notice);
    }
  }
}

// Covers both ends of a drag: first what lists do as a source and with rows dropped among
// themselves, then what each control does with data held over it, dropped on it and taken away. It
// runs on an open window, with the tree collected by the caller.
void ExerciseDragAndDrop(const std::vector<XiControl>& tree) {
  // Packed before the loop, as the drops below may change or empty the lists the row comes from.
  // The buffer has to last for the whole loop, because the events point into it.
  const std::vector<uint8_t> message = DraggedMessage(tree);
  for (const XiControl& control : tree) {
    if (control->IsKindOf(XiBrListImp::StaticClassId())) {
      XiBrListImp& list = static_cast<XiBrListImp&>(*control);
      // Rows 0 to 2 are asked for whether or not the list has that many. Each gets a new row set,
      // so nothing gathers from one row to the next.
      for (int32_t row = 0; row < 3; ++row) {
        XiBrDragRowSet rows{list.GetMainTable()};
        (void)list.CollectDragRows(row, rows);
      }
      for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
        // The record in row 1 is dropped on the one in row 0. A list with fewer than two rows
        // gives no record for one or both, and OnRowDrop is called with that as well.
        XiBrListImp::RowDrop drop;
        drop.control = control;
        drop.first = list.RecordAtRow(1);
        drop.second = list.RecordAtRow(0);
        drop.flags = {flag, flag, flag, flag};
        list.OnRowDrop(drop);
      }
      // The list manager's reports: rows dropped (the dragged record by its number, also one that names
      // none, and by a control that is no list) and drag starts on rows there and not there.
      for (const int32_t first : {list.GetRowRecord(1), 0, -7}) {
        // Three record numbers, one real, 0 and -7, times two dropping controls, the list itself
        // and none, make six events. The target is the record in row 0 each time.
        for (const XiControl& named : {control, XiControl()}) {
          XiFortyOneEvent dropped{named, first, list.GetRowRecord(0), 1, 0, 1, 0};
          list.OnXi41(control, dropped);
        }
      }
      // The first two rows may exist; -1 and 1000 lie before and, for any list shorter than that,
      // behind the rows.
      for (const int32_t row : {0, 1, -1, 1000})
        list.OnXi47(row);
      // The focus is asked for only when the second row has a record and that record a position to
      // build the row group from. The column handle is empty, so no particular cell is named.
      if (const XiBrListRow* record = list.RecordAtRow(1); record && record->position)
        (void)list.FocusCell(XiDbRowGroup(new XiDbRowGroupImp(*record->position)), XiHandle<XiBrColumnImp>());
    }
    // The drag point is the middle of the control: with left 10 and right 50 it is at 30. The
    // rectangle is read after the drops above, which may have moved things.
    const XiRect rect = control->GetRect();
    XiDragEvent event;
    event.point.h = (rect.left + rect.right) / 2;
    event.point.v = (rect.top + rect.bottom) / 2;
    // An empty message becomes a null pointer here, as the address of an empty vector's data is
    // nothing to rely on.
    event.data = message.empty() ? nullptr : message.data();
    (void)control->OnDragOver(event);
    (void)control->OnDrop(event);
    control->OnDragLeave();
  }
  // The current drop is kept outside the window, so it is cleared here. Otherwise the next input
  // could find a drop whose rows belong to a window that is gone.
  XiBrDropInfoImp::ClearCurrentDrop();
}

// Parses the input into a node tree, then chooses by the first element: the report wizard, a
// browse action, the import editor's window or an ordinary window. The first two have functions of
// their own and end there; a window is built, bound and opened here and then taken through state,
// fields, drags, images, commands and lists.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text form is read up to a first zero byte, as a C text would be.
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One sink gathers the messages of reading for this input and is dropped with it, so errors do
  // not pile up across inputs.
  const XiError sink(new XiErrorImp());
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, Schema(), scope, sink, nullptr, true, true));
  // Two readers on purpose: the first turns the text into a tree, the second walks that tree
  // element by element. The tree stays available, and RunBrowseWindow uses it to find the window
  // behind the action.
  const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
  if (!reader->Next())
    return 0;
  // The wizard may write reports and run statements, so the folder is put back in order before
  // returning.
  if (reader->GetPropertyId() == XiRwReportWizardImp::kElementId) {
    RunReportWizard(*reader);
    ResetSandbox();
    return 0;
  }
  if (reader->GetPropertyId() == XiBrActionBrowserWindowImp::kId ||
      reader->GetPropertyId() == XiBrActionSearchWindowImp::kId ||
      reader->GetPropertyId() == XiBrActionListWindowImp::kId) {
    RunBrowseWindow(*reader, parsed->GetRoot(), sink);
    return 0;
  }
  // Both ways read from the element the reader stands on and give the same window type, so the
  // rest of the function need not know which one was taken. An element that makes no window ends
  // the input.
  const XiResWindow window = reader->GetPropertyId() == kEditorWindowId ? ReadEditorWindow(*reader)
                                                                         : XiBrInterfaceImp::BuildWindow(*reader);
  if (!window)
    return 0;
  XiBrInterfaceImp& itf = static_cast<XiBrInterfaceImp&>(*window->GetInterface());
  // Everything after this works on a window whose expressions are bound and whose opening actions
  // have run. Those actions may already have changed or closed it.
  itf.BindAndOpen();
  DiscardingWriter writer;
  (void)itf.WriteDescription(writer);
  // The state is saved twice: once into the writer that drops everything and once into a node
  // tree, where the elements have to find their place below the layout definition.
  itf.SaveState(writer);
  XiResNodeWriter layout{LayoutDefinition()};
  itf.SaveState(layout); // the lists write their configurations too
  // The window's remaining occasions for running actions are raised by hand, as the window is not
  // created and the desktop raises none. The close question is asked without acting on its answer.
  itf.OnFocusChanged();
  itf.OnRecordLoaded();
  (void)itf.QueryClose(false);
  // Next moves from the window to its neighbour. Restoring comes after opening and after the saves
  // above, so those describe the window as the input defined it, and the steps below see the
  // restored one.
  if (reader->Next() && reader->GetPropertyId() == kStateId)
    itf.RestoreState(*reader, XiBrInterfaceImp::StateOptions());
  // Collected once, after the state was restored, since that may have added columns or changed the
  // lists. The handles keep the controls valid for the loops below even if a script closes the
  // window.
  std::vector<XiControl> tree;
  itf.CollectTree(tree);
  for (const XiControl& control : tree) {
    if (control->IsKindOf(XiBrFieldImp::StaticClassId()))
      (void)static_cast<XiBrFieldImp&>(*control).StoreText(false, 0);
  }
  ExerciseDragAndDrop(tree);
  // Gets the raw input and not the text, because the bytes behind the first zero are the ones it
  // needs.
  ExerciseImagesAndHosts(itf, tree, data, size);
  // Every entry of a shortcut bar is picked once, as a click on its native item would.
  for (const XiControl& control : tree) {
    // The window is asked again for each control, because the statements of one entry may close it
    // for all that follow.
    if (itf.IsTornDown() || !control->IsKindOf(XiBrShortcutBarImp::StaticClassId()))
      continue;
    auto& bar = static_cast<XiBrShortcutBarImp&>(*control);
    // The ids are copied out before the first one is used: HandleCommandId runs the entry's
    // actions, and these may change the bar whose sections are being walked.
    std::vector<int32_t> ids;
    for (int32_t index = 0; index < bar.SectionCount(); ++index)
      for (const auto& entry : bar.SectionAt(index)->entries)
        ids.push_back(entry->id);
    for (const int32_t id : ids)
      if (!itf.IsTornDown())
        (void)bar.HandleCommandId(id);
  }
  // The record lists fill again as their filling options say and apply their change rules.
  for (const XiControl& control : tree) {
    // Takes ordinary lists by their exact class, so derived ones such as the file lists, which are
    // handled in the next loop, are not refreshed here.
    if (!itf.IsTornDown() && XiIsOfExactClass<XiBrListImp>(*control))
      static_cast<XiBrListImp&>(*control).Refresh();
  }
  // The lists of the file system read the directory again as a change would make them (no row is chosen:
  // a folder list's choice would leave the sandbox's folder).
  for (const XiControl& control : tree) {
    if (itf.IsTornDown() || !control->IsKindOf(XiBrFileSystemListImp::StaticClassId()))
      continue;
    auto& files = static_cast<XiBrFileSystemListImp&>(*control);
    // Called with an empty list of changed variables, so the file list has to decide with nothing
    // to go by. The directory change that follows makes it read the folder again.
    files.CheckChange(XiVariableList());
    files.OnDirectoryChanged();
    if (files.IsKindOf(XiBrDriveListImp::StaticClassId()))
      (void)files.ChooseRow(0);
  }
  // The registries outlast the window, so what the scripts left in them is closed by hand;
  // otherwise it would still be there for the next input.
  ProgressBarRegistry::CloseAll(); // the progress windows its scripts left open
  // The files and consoles its scripts left open, and what they wrote.
  PrintFileRegistry::CloseAll();
  ConsoleRegistry::CloseAll();
  CloseAllConsoles();
  // Comes last: the files and consoles are closed by now, so the folder can be emptied without one
  // of them writing into it again. The next input then starts with the fresh report and the right
  // current directory.
  ResetSandbox();
  return 0;
}
