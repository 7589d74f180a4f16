/*
 * Checks the designer window by driving its actions, clicks, shortcuts, drags and dialogs, then
 * comparing the tree on screen with the flat list of lines in the report behind it. Helpers turn a
 * short script into a report file, open it in a full-editing window (mode 0) or a layout-only one
 * (mode 1), and find rows by their token. In the expected texts "<" and ">" are the start and end
 * lines, and square brackets hold nested rows. Inserts and deletes run from case tables, and tests
 * that meet a modal dialog queue its answer before triggering it.
 */
#include "qtreports/KRRW.h"

#include "qtreports/FieldsTree.h"
#include "qtreports/RWDelegate.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportFile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace KRRWTest {

using qtrwtest::LayoutReportText;
using qtrwtest::LineToken;
using qtrwtest::ModalSteps;
using qtrwtest::PreOrderText;
using qtrwtest::ReportText;
using qtrwtest::LayoutTree;

//! A menu's entries as "text" per action, "-" for a separator, "[title]" for a submenu.
std::vector<std::string> MenuEntries(const QMenu& menu) {
  // Hidden actions are listed here too, so this shows how a menu was built; VisibleEntries shows
  // what the user gets to see of it.
  std::vector<std::string> entries;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator())
      entries.push_back("-");
    else if (action->menu())
      entries.push_back("[" + action->text().toStdString() + "]");
    else
      entries.push_back(action->text().toStdString());
  }
  return entries;
}

//! The texts of the visible entries.
std::vector<std::string> VisibleEntries(const QMenu& menu) {
  // A submenu appears under its plain text here, without the brackets that MenuEntries puts round
  // it.
  std::vector<std::string> entries;
  for (const QAction* action : menu.actions()) {
    if (action->isVisible())
      entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return entries;
}

// Makes windows for the tests and owns them through the list at the end of the class. A test that
// obtains a window in another way must add it to that list or delete it itself.
class KRRWTest : public qtrwtest::DesignerReportTest {
protected:
  // Windows that are already gone, closed by themselves or destroyed with a parent, have left a
  // null pointer here, so nothing is deleted twice. This body runs before the base class is torn
  // down, so the windows go first.
  ~KRRWTest() override {
    for (const QPointer<KRRW>& window : windows)
      delete window.data();
  }

  //! A shown full-editing window on a new report.
  KRRW& NewWindow() {
    // The empty file name is what makes this a full-editing window on a new report; LayoutWindow
    // passes a file and gets mode 1.
    auto* window = new KRRW(QString());
    windows.push_back(window);
    Show(*window);
    return *window;
  }
  //! A shown full-editing window that opened the script's report through its file dialog.
  KRRW& OpenedWindow(const std::string& script) {
    const QString file = WriteReport("full.rpt", script);
    KRRW& window = NewWindow();
    ModalSteps steps;
    steps.Then(qtrwtest::Modal<QFileDialog>, qtrwtest::TypeFileName(file));
    window.actionOpenReport->trigger();
    // The checks are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which a function returning a reference cannot do.
    EXPECT_FALSE(steps.Missed());
    EXPECT_EQ(window.fileName, file);
    return window;
  }
  //! A shown layout-only window on the script's report file.
  KRRW& LayoutWindow(const std::string& script, QWidget* parent = nullptr) {
    // With a parent given, that parent may destroy the window before the fixture does; the
    // QPointer in the list allows for it.
    auto* window = new KRRW(WriteReport("layout.rpt", script), parent);
    windows.push_back(window);
    Show(*window);
    return *window;
  }
  static void Show(QWidget& window) {
    window.show();
    window.activateWindow();
    // Row rectangles and mouse clicks depend on a window that is really on screen, so the helpers
    // wait for it here.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The cast result is dereferenced unchecked, so the view must have a TreeModel set directly,
  // with no proxy model in between.
  static TreeModel& Model(const KRRW& window) { return *qobject_cast<TreeModel*>(window.view->model()); }
  static QModelIndex Find(const KRRW& window, const std::string& token) {
    return qtrwtest::FindLine(*window.view->model(), token);
  }
  //! Clicks the row of the line with the token.
  static void Click(KRRW& window, const std::string& token) {
    // A failed ASSERT in here leaves this helper but not the calling test, which carries on with
    // whatever line was current.
    const QModelIndex index = Find(window, token);
    ASSERT_TRUE(index.isValid()) << token;
    // The row has to be scrolled into the viewport first, or the centre of its rectangle could lie
    // outside and the click would miss it.
    window.view->scrollTo(index);
    QTest::mouseClick(window.view->viewport(), Qt::LeftButton, {}, window.view->visualRect(index).center());
    ASSERT_EQ(window.view->currentIndex(), index) << token;
  }
  static std::string Current(const KRRW& window) { return LineToken(TreeModel::lineOf(window.view->currentIndex())); }
  //! The tree's pre-order matches the report's order (the lines with rows).
  static void ExpectInStep(const KRRW& window) {
    // A layout-only tree has no rows for query close lines, so it is held against a report text
    // without them. For "Q:A D:a C D:b" the full tree must show the C, while the layout tree shows
    // Q:A, D:a and D:b.
    EXPECT_EQ(PreOrderText(Model(window)),
              window.mode == 0 ? ReportText(*window.report) : LayoutReportText(*window.report));
  }
  //! Adds a top-level entry to the fields dock.
  static QTreeWidgetItem* AddEntry(KRRW& window, const char* text) {
    auto* entry = new QTreeWidgetItem(QStringList{QString::fromLatin1(text)});
    // The tree widget takes ownership of the entry; the returned pointer is valid until the entry
    // is removed or the dock is cleared.
    window.rptFields->addTopLevelItem(entry);
    return entry;
  }
  // Joins the top-level entries with blanks and marks a hidden one with a trailing "-". Entries
  // Functions, a and a hidden c give "Functions a c-".
  static std::string DockEntries(const KRRW& window) {
    std::string text;
    for (int row = 0; row < window.rptFields->topLevelItemCount(); ++row) {
      const QTreeWidgetItem* entry = window.rptFields->topLevelItem(row);
      text += (row ? " " : "") + entry->text(0).toStdString() + (entry->isHidden() ? "-" : "");
    }
    return text;
  }

  // QPointer entries turn null when their window is destroyed, which lets tests delete or close
  // windows freely.
  std::vector<QPointer<KRRW>> windows;
};

// Looks at the finished window, so it sees the form together with what the window's constructor
// changed or added. The tests on a bare Ui_KRRW further down check the form alone.
TEST_F(KRRWTest, TheFormHoldsItsActionsMenusViewAndDock) {
  KRRW& window = NewWindow();
  EXPECT_EQ(window.objectName(), QStringLiteral("KRRW"));
  EXPECT_STREQ(window.metaObject()->className(), "KRRW");
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Writer"));
  EXPECT_EQ(window.statusTip(), QStringLiteral("Press F1 for help"));
  // Only direct children count: separators and submenu title actions belong to their menus and
  // would inflate the number.
  EXPECT_EQ(window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly).size(), 43)
      << "the form's 42 actions and What's This";
  EXPECT_EQ(window.actionInsertDetail->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_I), QKeyCombination(Qt::Key_R)));
  EXPECT_EQ(window.actionDeleteDetail->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_R), QKeyCombination(Qt::Key_R)));
  EXPECT_EQ(window.actionCut->shortcutContext(), Qt::ApplicationShortcut);
  EXPECT_TRUE(window.actionSetPreviewHdr->isCheckable());
  EXPECT_FALSE(window.actionInsertDetail->isCheckable());

  std::vector<std::string> bar;
  for (const QAction* action : window.menubar->actions())
    bar.push_back(action->text().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"&File", "Edit", "&Lines", "Report", "Tools", "What's This?"}));
  EXPECT_EQ(MenuEntries(*window.fileMenu),
            (std::vector<std::string>{"New Report...", "Open Report...", "Save Report..", "Save As...", "-",
                                      "New Window...", "-", "Expand Report", "Collapse Report", "-",
                                      "Preview Report", "Print to PDF", "Print Report", "-", "E&xit"}));
  EXPECT_EQ(MenuEntries(*window.menuEdit), (std::vector<std::string>{"Undo", "Redo", "-"}));
  EXPECT_EQ(MenuEntries(*window.linesMenu),
            (std::vector<std::string>{"Insert Detail", "Insert Page Header", "Insert Page Footer", "-",
                                      "Insert Standard Query", "Insert Aggregate Query", "Insert Script Query",
                                      "Insert Template Query", "Insert Section", "Insert Close Query/Section", "-",
                                      "Insert Page Break", "Insert Clear Headers", "-", "Line Properties", "-",
                                      "Delete Line"}));
  EXPECT_EQ(MenuEntries(*window.menuReport), (std::vector<std::string>{"Report Settings", "Save as Text"}));
  EXPECT_EQ(MenuEntries(*window.menuTools),
            (std::vector<std::string>{"Show/Hide Table -Fields", "-", "[Morph Query to...]", "-",
                                      "Set as Preview Header", "Set as Preview Footer", "Copy Layout",
                                      "Paste Layout", "Change Query Name"}));
  EXPECT_EQ(MenuEntries(*window.menuMorph_Query_to),
            (std::vector<std::string>{"Morph Query to Standard", "Morph Query to Template", "Morph Query to Aggregate",
                                      "Morph Query to Script"}));

  EXPECT_EQ(window.view->parentWidget(), window.centralwidget);
  EXPECT_EQ(window.view->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(window.view->dragDropMode(), QAbstractItemView::InternalMove);
  EXPECT_EQ(window.view->editTriggers(), QAbstractItemView::AllEditTriggers);
  // A negative delay turns off expanding a row by hovering over it during a drag. The form itself
  // sets 6.
  EXPECT_EQ(window.view->autoExpandDelay(), -1);
  EXPECT_TRUE(window.view->viewport()->acceptDrops());
  EXPECT_NE(qobject_cast<RWDelegate*>(window.view->itemDelegate()), nullptr);
  EXPECT_EQ(window.TableFields->windowTitle(), QStringLiteral("Available Fields"));
  EXPECT_TRUE(window.TableFields->isFloating());
  EXPECT_EQ(window.getFieldsList(), window.rptFields);
  EXPECT_EQ(window.rptFields->dragDropMode(), QAbstractItemView::DragOnly);
  EXPECT_EQ(window.rptFields->headerItem()->text(0), QStringLiteral("1"));

  EXPECT_EQ(window.mode, 0);
  EXPECT_FALSE(window.reportChanged);
  EXPECT_TRUE(window.layoutClipboard.isEmpty());
  // A new report is not empty: it already has its start and end lines, and both have rows.
  EXPECT_EQ(LayoutTree(Model(window)), "< >");
  EXPECT_EQ(Model(window).headerData(0, Qt::Horizontal).toString(), QStringLiteral("New Report"));
  for (QAction* action : {window.actionInsertQueryOpen_std, window.actionInsertQueryOpen_tpl,
                          window.actionMorphToScript, window.menuMorph_Query_to->menuAction()})
    EXPECT_TRUE(action->isVisible());

  std::vector<std::string> methods;
  const QMetaObject& meta = *window.metaObject();
  // Starting at methodOffset() leaves out what QMainWindow and its bases declare. The list is
  // compared in order, so adding, renaming or moving a signal or slot of the window means changing
  // the expected list too.
  for (int index = meta.methodOffset(); index < meta.methodCount(); ++index)
    methods.push_back(meta.method(index).methodSignature().toStdString());
  EXPECT_EQ(methods,
            (std::vector<std::string>{
                "closing(QString)", "updateActions()", "openTableFields()", "addFieldsTreeTable(QString&,QString&)",
                "getFieldsList()", "insertDetail()", "insertHeader()", "insertFooter()", "insertQueryOpen()",
                "insertSectionOpen()", "insertQueryClose()", "insertPageBreak()", "insertClearHeaders()",
                "deleteDetail()", "reportOpen()", "reportSave()", "reportSaveAs()", "reportPreview()",
                "reportPrint()", "newWindow()", "reportPrintPDF()", "reportNew()", "expandAll()", "collapseAll()",
                "setPreviewHeader()", "setPreviewFooter()", "morphQuery()", "lineProperties()", "reportSettings()",
                "copyLayout()", "pasteLayout()", "changeQueryName()", "setReportChanged()"}));
}

// The form can be set up on any QMainWindow, and it gives the window its own object name only
// where none has been set. The pointers checked below confirm that menu bar, dock and central
// widget end up attached to the window passed in.
TEST_F(KRRWTest, TheFormKeepsTheNameOfAWindowThatHasOne) {
  QMainWindow named;
  named.setObjectName(QStringLiteral("Other"));
  Ui_KRRW form;
  form.setupUi(&named);
  EXPECT_EQ(named.objectName(), QStringLiteral("Other"));
  EXPECT_EQ(named.size(), QSize(1235, 787));
  EXPECT_EQ(named.centralWidget(), form.centralwidget);
  EXPECT_EQ(named.menuBar(), form.menubar);
  EXPECT_EQ(named.dockWidgetArea(form.TableFields), Qt::LeftDockWidgetArea);
  EXPECT_EQ(form.menuMorph_Query_to->parent(), form.menuTools);
  EXPECT_EQ(form.TableFields->widget(), form.dockWidgetContents);
  EXPECT_EQ(form.rptFields->parentWidget(), form.dockWidgetContents);
}

//! One action of the form as drawn: its texts and its shortcut ("" where it has none).
struct FormActionCase {
  // The action's object name, also used as the trace text when a row fails.
  const char* name;
  const char* text;
  const char* shortcut;
  // An empty text skips the comparison, because QAction then answers toolTip() with a text derived
  // from its own caption.
  const char* toolTip;
  const char* statusTip;
  const char* whatsThis;
};

// Rows stand in the order in which setupUi creates the actions, because the test pairs row and
// action by position. An action added in the middle of the form needs its row at the same place,
// or the rows after it are compared with their neighbours.
const FormActionCase kFormActions[] = {
    {"actionExit", "E&xit", "Ctrl+Q", "", "", ""},
    {"actionInsertDetail", "Insert Detail", "Ctrl+I, R", "", "", ""},
    {"actionDeleteDetail", "Delete Line", "Ctrl+R, R", "", "", ""},
    {"actionShowTableFields", "Show/Hide Table -Fields", "", "", "", ""},
    {"actionOpenReport", "Open Report...", "", "", "", ""},
    {"actionNewReport", "New Report...", "", "", "", ""},
    {"actionExpandReport", "Expand Report", "", "", "", ""},
    {"actionCollapseReport", "Collapse Report", "", "", "", ""},
    {"actionInsertQueryOpen_std", "Insert Standard Query", "", "", "", ""},
    {"actionInsertSectionOpen", "Insert Section", "", "Insert a new section for grouping lines together", "",
     "Sections allow you to group lines together. You can control visibility of lines inside a section using the "
     "'Required Children' field"},
    {"actionInsertQueryClose", "Insert Close Query/Section", "", "", "", ""},
    {"actionInsertPageBreak", "Insert Page Break", "", "", "", ""},
    {"actionPreviewReport", "Preview Report", "", "", "", ""},
    {"actionPrintReport", "Print Report", "", "", "", ""},
    {"actionSaveReport", "Save Report..", "", "", "", ""},
    {"actionSaveAsReport", "Save As...", "", "", "", ""},
    {"actionInsertClearHeaders", "Insert Clear Headers", "", "", "", ""},
    {"actionInsertPageHeader", "Insert Page Header", "", "", "", ""},
    {"actionInsertPageFooter", "Insert Page Footer", "", "", "", ""},
    {"actionInsertQueryOpen_agg", "Insert Aggregate Query", "", "", "", ""},
    {"actionInsertQueryOpen_scr", "Insert Script Query", "", "", "", ""},
    {"actionInsertQueryOpen_tpl", "Insert Template Query", "", "Insert a new query based on an application Template",
     "", ""},
    {"actionMorphToStandard", "Morph Query to Standard", "", "", "", ""},
    {"actionMorphToTemplate", "Morph Query to Template", "", "", "", ""},
    {"actionMorphToAggregate", "Morph Query to Aggregate", "", "", "", ""},
    {"actionMorphToScript", "Morph Query to Script", "", "", "", ""},
    {"actionSetPreviewHdr", "Set as Preview Header", "", "", "",
     "A preview header is used to identify a group of lines that can be compacted. You assign a name to the header, "
     "and you can expand/compact lines under the header. You can expand/compact individual blocks using the "
     "triangle icon or double-clicking."},
    {"actionSetPreviewFtr", "Set as Preview Footer", "", "", "",
     "Set this line as a preview footer. When the line block is compacted, this line will continue to display. "
     "Used for showing totals and subtotal lines when the detail is compacted."},
    {"actionSetLineFont", "Set Line Font", "", "", "", ""},
    {"actionReportSettings", "Report Settings", "", "", "", ""},
    {"actionSave_as_Text", "Save as Text", "", "", "", ""},
    {"actionLineProperties", "Line Properties", "", "", "", ""},
    {"actionPrintPDF", "Print to PDF", "", "", "", ""},
    {"actionUndo", "Undo", "Ctrl+Z", "", "", ""},
    {"actionRedo", "Redo", "Ctrl+Y", "", "", ""},
    {"actionCut", "Cut", "Ctrl+X", "Cut selected text", "", ""},
    {"actionCopy", "Copy", "Ctrl+C", "Copy select text to the clipboard", "", ""},
    {"actionPaste", "Paste", "Ctrl+V", "Paste text on the clipboard at the cursor location", "", ""},
    {"actionCopyLayout", "Copy Layout", "", "Copy detail line layout for applying to another detail line",
     "Copy detail line layout", ""},
    {"actionPasteLayout", "Paste Layout", "", "Paste a layout copied from another detail line to the current line",
     "",
     "Use Copy Layout to copy column widths from one line to another. Use Paste Layout to apply the same layout to "
     "another line. Useful for making heading and detail lines the same layout."},
    {"actionChangeQueryName", "Change Query Name", "", "Changes a query name and all fields that refer to the query name",
     "", ""},
    {"actionNewWindow", "New Window...", "", "", "", ""},
};

TEST_F(KRRWTest, TheFormsActionsCarryTheirTextsTipsAndShortcutsInOrder) {
  QMainWindow window;
  Ui_KRRW form;
  form.setupUi(&window);
  // The parent is a plain QMainWindow, so the What's This action that KRRW adds is absent and the
  // count matches the table.
  const QList<QAction*> made = window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
  // Must be fatal: the loop below indexes the found actions by table row and would run past their
  // end if there were fewer.
  ASSERT_EQ(made.size(), qsizetype(std::size(kFormActions)));
  int checkable = 0;
  for (size_t at = 0; at < std::size(kFormActions); ++at) {
    const FormActionCase& c = kFormActions[at];
    SCOPED_TRACE(c.name);
    const QAction* action = made[qsizetype(at)];
    EXPECT_EQ(action->objectName().toStdString(), c.name) << "the actions are made in their order";
    EXPECT_EQ(action->text().toStdString(), c.text);
    // The text form is parsed into strokes, so "Ctrl+I, R" equals the two-stroke sequence built
    // from key codes in the window test.
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    // Without a tool tip of its own an action shows its text as one.
    if (*c.toolTip) {
      EXPECT_EQ(action->toolTip().toStdString(), c.toolTip);
    }
    EXPECT_EQ(action->statusTip().toStdString(), c.statusTip);
    EXPECT_EQ(action->whatsThis().toStdString(), c.whatsThis);
    EXPECT_TRUE(action->icon().isNull());
    // Cut alone has an application-wide shortcut; the other actions keep Qt's default, the window.
    EXPECT_EQ(action->shortcutContext(),
              std::string(c.name) == "actionCut" ? Qt::ApplicationShortcut : Qt::WindowShortcut);
    // Adds 1 for a checkable action and 0 otherwise. The total of 2, with the two checks after the
    // loop, rules out a third one.
    checkable += action->isCheckable();
  }
  EXPECT_EQ(checkable, 2) << "only the two preview actions";
  EXPECT_TRUE(form.actionSetPreviewHdr->isCheckable());
  EXPECT_TRUE(form.actionSetPreviewFtr->isCheckable());
  EXPECT_EQ(form.fileMenu->title(), QStringLiteral("&File"));
  EXPECT_EQ(form.linesMenu->title(), QStringLiteral("&Lines"));
  EXPECT_EQ(form.menuTools->title(), QStringLiteral("Tools"));
  EXPECT_EQ(form.menuMorph_Query_to->title(), QStringLiteral("Morph Query to..."));
  EXPECT_EQ(form.menuReport->title(), QStringLiteral("Report"));
  EXPECT_EQ(form.menuEdit->title(), QStringLiteral("Edit"));
  // No associated object means that the action was added to no menu, tool bar or other widget.
  // These four exist as children of the window and nothing more.
  for (const QAction* loose : {form.actionSetLineFont, form.actionCut, form.actionCopy, form.actionPaste})
    EXPECT_TRUE(loose->associatedObjects().isEmpty()) << loose->objectName().toStdString() << " is in no menu";
}

// Pins the settings as the form makes them, before a KRRW changes some of them.
TEST_F(KRRWTest, TheFormsWidgetsHaveTheirDrawnSettings) {
  QMainWindow window;
  Ui_KRRW form;
  form.setupUi(&window);
  EXPECT_EQ(window.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(window.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  EXPECT_TRUE(window.autoFillBackground());
  EXPECT_TRUE(form.centralwidget->acceptDrops());
  EXPECT_EQ(form.centralwidget->layout(), form.vboxLayout);
  EXPECT_EQ(form.vboxLayout->spacing(), 0);
  EXPECT_EQ(form.vboxLayout->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(form.vboxLayout->indexOf(form.view), 0);
  EXPECT_EQ(form.vboxLayout->stretch(0), 0);

  const QTreeView& view = *form.view;
  EXPECT_EQ(view.styleSheet(),
            QStringLiteral("selection-background-color: rgb(222, 252, 209);\nselection-color: rgb(85, 170, 0);"));
  EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(view.alternatingRowColors());
  EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(view.horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
  EXPECT_EQ(view.autoExpandDelay(), 6) << "the form's delay; the main window changes it";
  EXPECT_FALSE(view.isAnimated());
  EXPECT_TRUE(view.allColumnsShowFocus());

  EXPECT_EQ(window.statusBar(), form.statusbar);
  EXPECT_TRUE(window.findChildren<QToolBar*>().isEmpty()) << "the window has no tool bar";
  EXPECT_TRUE(form.TableFields->isFloating());
  EXPECT_EQ(form.TableFields->parent(), &window);
  EXPECT_EQ(form.dockWidgetContents->parentWidget(), form.TableFields);
  const FieldsTree& fields = *form.rptFields;
  EXPECT_EQ(fields.geometry(), QRect(10, 11, 161, 711));
  EXPECT_TRUE(fields.dragEnabled());
  EXPECT_EQ(fields.dragDropMode(), QAbstractItemView::DragOnly);
  EXPECT_TRUE(fields.alternatingRowColors());
  EXPECT_TRUE(fields.isHeaderHidden());
  EXPECT_EQ(fields.headerItem()->text(0), QStringLiteral("1"));
}

// The same menus serve both modes: a layout-only window hides the query entries and does not
// rebuild the menu, so the visible texts are compared here.
TEST_F(KRRWTest, ALayoutOnlyWindowHidesTheQueryCommandsAndKeepsSectionsAndCloses) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = LayoutWindow("Q:A D:a C D:b");
  EXPECT_EQ(window.mode, 1);
  EXPECT_EQ(window.fileName, folder.filePath(QStringLiteral("layout.rpt")));
  // The close line C has no row in this mode. It is still in the report, and D:b after it stands
  // at the top level again.
  EXPECT_EQ(LayoutTree(Model(window)), "< Q:A[D:a] D:b >");
  EXPECT_EQ(Model(window).mode(), 1);
  EXPECT_TRUE(window.view->isExpanded(Find(window, "Q:A")));
  // A full window accepts AllEditTriggers; here the editor opens by moving to a line, by a double
  // click or by a click on the selected row, and not by typing.
  EXPECT_EQ(window.view->editTriggers(), QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::SelectedClicked);
  EXPECT_EQ(VisibleEntries(*window.linesMenu),
            (std::vector<std::string>{"Insert Detail", "Insert Page Header", "Insert Page Footer", "-",
                                      "Insert Section", "Insert Close Query/Section", "-", "Insert Page Break",
                                      "Insert Clear Headers", "-", "Line Properties", "-", "Delete Line"}));
  EXPECT_FALSE(window.menuMorph_Query_to->menuAction()->isVisible());
  EXPECT_FALSE(window.actionMorphToStandard->isVisible());
}

TEST_F(KRRWTest, SelectingALineColoursTheRowsEnablesItsActionsAndExpandsTheTree) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a D:b C");
  auto& named = static_cast<XiRwReportDetailImp&>(*TreeModel::lineOf(Find(window, "D:b")));
  // A header name makes D:b a preview header, which is why the header action is expected to be
  // checked once the line is selected, and the footer action is not.
  named.SetHeaderName(QStringLiteral("Orders"));

  // On a query the morph actions are usable and the preview ones are not; the move to a detail
  // below must reverse both.
  Click(window, "Q:A");
  for (QAction* action : {window.actionMorphToStandard, window.actionMorphToTemplate, window.actionMorphToAggregate,
                          window.actionMorphToScript})
    EXPECT_TRUE(action->isEnabled());
  EXPECT_FALSE(window.actionSetPreviewHdr->isEnabled());
  EXPECT_FALSE(window.actionSetPreviewFtr->isEnabled());

  window.actionCollapseReport->trigger();
  EXPECT_FALSE(window.view->isExpanded(Find(window, "Q:A")));
  // The collapsed row has no place on screen to click, so it is made current through the view.
  window.view->setCurrentIndex(Find(window, "D:b"));
  EXPECT_TRUE(window.view->isExpanded(Find(window, "Q:A"))) << "every selection change expands the tree";
  EXPECT_FALSE(window.actionMorphToStandard->isEnabled());
  EXPECT_TRUE(window.actionSetPreviewHdr->isEnabled());
  EXPECT_TRUE(window.actionSetPreviewFtr->isEnabled());
  EXPECT_TRUE(window.actionSetPreviewHdr->isChecked());
  EXPECT_FALSE(window.actionSetPreviewFtr->isChecked());
  // The row is looked up afresh at each call, so no index is kept across changes to the tree.
  const auto brush = [&window](const char* token) { return Find(window, token).data(Qt::BackgroundRole).value<QBrush>(); };
  // The current row is yellow, other details are white, and query and close rows are light grey.
  EXPECT_EQ(brush("D:b"), QBrush(Qt::yellow, Qt::Dense6Pattern));
  EXPECT_EQ(brush("D:a"), QBrush(Qt::white, Qt::SolidPattern));
  EXPECT_EQ(brush("Q:A"), QBrush(Qt::lightGray, Qt::Dense6Pattern));
  EXPECT_EQ(brush("C"), QBrush(Qt::lightGray, Qt::Dense6Pattern));
  EXPECT_TRUE(window.reportChanged) << "leaving the query's row commits its editor";
}

// An update for the current line would touch these actions and colours. Without such a line the
// menu must leave them as they were.
TEST_F(KRRWTest, OpeningTheLinesMenuWithNoCurrentLineChangesNothing) {
  KRRW& window = NewWindow();
  window.view->selectionModel()->clearCurrentIndex();
  // Both states are set by hand as markers, one disabled and one checked, so that any refresh
  // resetting them would show.
  window.actionMorphToScript->setEnabled(false);
  window.actionSetPreviewHdr->setChecked(true);
  // exec() blocks until the menu closes. The zero timer fires inside the menu's own event loop and
  // closes it, so it must be started before exec().
  QTimer::singleShot(0, window.linesMenu, [&window] { window.linesMenu->close(); });
  window.linesMenu->exec(window.mapToGlobal(QPoint(10, 10)));
  EXPECT_FALSE(window.actionMorphToScript->isEnabled());
  EXPECT_TRUE(window.actionSetPreviewHdr->isChecked());
  EXPECT_FALSE(Model(window).index(0, 0).data(Qt::BackgroundRole).value<QBrush>() ==
               QBrush(Qt::yellow, Qt::Dense6Pattern));
}

TEST_F(KRRWTest, TwoStrokeShortcutsInsertAndDeleteTheCurrentLine) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  window.activateWindow();
  // Shortcuts are matched against the active window, so without this wait the keys could be sent
  // too early and trigger nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Click(window, "D:a");
  // The first stroke is just a partial match and inserts nothing; the R that follows completes the
  // sequence.
  QTest::keyClick(window.view, Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(window.view, Qt::Key_R);
  // "D:" is the new detail, whose text is still empty.
  EXPECT_EQ(ReportText(*window.report), "< D:a D: >");
  EXPECT_EQ(Current(window), "D:a") << "the new line is not made current";
  EXPECT_TRUE(window.reportChanged);
  QTest::keyClick(window.view, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(window.view, Qt::Key_R);
  // D:a had stayed current after the insert, so the delete strokes remove it and leave the
  // inserted line.
  EXPECT_EQ(ReportText(*window.report), "< D: >");
  EXPECT_EQ(LayoutTree(Model(window)), "< D: >");
}

TEST_F(KRRWTest, CommandsWithNoCurrentLineOrConnectedToNothingChangeNothing) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a C");
  // With no current line there is no place to insert at and nothing to delete or morph, so the
  // commands in this loop must do nothing.
  window.view->selectionModel()->clearCurrentIndex();
  for (QAction* action : window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString name = action->objectName();
    if (name.startsWith(QLatin1String("actionInsert")) || name.startsWith(QLatin1String("actionMorph")) ||
        name == QLatin1String("actionDeleteDetail") || name == QLatin1String("actionShowTableFields"))
      action->trigger();
  }
  // These actions are tried with a current line, to show that they have no effect even where there
  // would be something to act on.
  window.view->setCurrentIndex(Find(window, "D:a"));
  for (QAction* action : {window.actionSetLineFont, window.actionSave_as_Text, window.actionUndo, window.actionRedo,
                          window.actionCut, window.actionCopy, window.actionPaste})
    action->trigger();
  EXPECT_EQ(ReportText(*window.report), "< Q:A D:a C >");
  EXPECT_EQ(LayoutTree(Model(window)), "< Q:A[D:a C] >");
  EXPECT_FALSE(window.reportChanged);
  // The show/hide command was among those triggered without a current line, and it did not bring
  // the dock up either.
  EXPECT_TRUE(window.TableFields->isHidden());
}

// One insert command run on the report of a script. In the tokens D is a detail, Q a query, S a
// section, C a close line, B a page break and H a clear-headers line, and what follows the colon
// is the line's text or name. New lines have nothing after it.
struct InsertCase {
  // Becomes part of the test's name, so it must be unique in the table and consist of letters and
  // digits.
  const char* title;
  const char* script;
  // 0 opens the report in a full-editing window, 1 in a layout-only window.
  int mode;
  const char* current;
  // Held as an object name and looked up in the window later, since the table exists before any
  // window does.
  const char* action;
  const char* tree;
  const char* report;
  // The expected reportChanged after the command, which differs between rows: the section, close
  // and clear-headers rows expect false.
  bool changed;
};

// A new line goes after the current one, and for a query that means in front of its first nested
// line: a detail inserted at Q:A of "Q:A D:a C" gives "Q:A D: D:a C". After the close line C the
// new row stays nested beside it, as in "Q:A[D:a C H]". In layout-only mode the report text still
// has the hidden C, so the last row shows that the new footer lands after D:b and not before the
// close.
const InsertCase kInsertCases[] = {
    {"ADetailUnderAQuery", "Q:A D:a C", 0, "Q:A", "actionInsertDetail", "< Q:A[D: D:a C] >", "< Q:A D: D:a C >",
     true},
    {"ADetailAfterADetail", "D:a D:b", 0, "D:a", "actionInsertDetail", "< D:a D: D:b >", "< D:a D: D:b >", true},
    // Inserting a query commits the open editor of the current line first.
    {"AScriptQuery", "D:a", 0, "D:a", "actionInsertQueryOpen_scr", "< D:a Q: >", "< D:a Q: >", true},
    {"AQueryUnderAQuery", "Q:A C", 0, "Q:A", "actionInsertQueryOpen_std", "< Q:A[Q: C] >", "< Q:A Q: C >", true},
    {"ASectionAfterADetail", "D:a", 0, "D:a", "actionInsertSectionOpen", "< D:a S >", "< D:a S >", false},
    {"ACloseAfterADetail", "Q:A D:a", 0, "D:a", "actionInsertQueryClose", "< Q:A[D:a C >]", "< Q:A D:a C >",
     false},
    {"APageBreakBesideABlockGoesBeforeItsLines", "Q:A D:a C", 0, "Q:A", "actionInsertPageBreak",
     "< Q:A[B D:a C] >", "< Q:A B D:a C >", true},
    {"ClearHeadersAfterACloseLine", "Q:A D:a C", 0, "C", "actionInsertClearHeaders", "< Q:A[D:a C H] >",
     "< Q:A D:a C H >", false},
    {"APageHeaderInLayoutOnlyMode", "Q:A D:a C D:b", 1, "D:a", "actionInsertPageHeader", "< Q:A[D:a D:] D:b >",
     "< Q:A D:a D: C D:b >", true},
    {"APageFooterAfterAHiddenClose", "Q:A D:a C D:b", 1, "D:b", "actionInsertPageFooter", "< Q:A[D:a] D:b D: >",
     "< Q:A D:a C D:b D: >", true},
};

class KRRWInsertTest : public KRRWTest, public ::testing::WithParamInterface<InsertCase> {};

// Checks the tree and the report separately against the table, then against each other, because a
// command has to update both.
TEST_P(KRRWInsertTest, PutsTheNewLineAfterTheCurrentLine) {
  ASSERT_TRUE(folder.isValid());
  const InsertCase& test = GetParam();
  KRRW& window = test.mode == 0 ? OpenedWindow(test.script) : LayoutWindow(test.script);
  Click(window, test.current);
  // Opening the file and clicking the line must not mark the report, or the flag checked below
  // would say nothing about the command.
  ASSERT_FALSE(window.reportChanged);
  QAction* action = window.findChild<QAction*>(QLatin1String(test.action));
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_EQ(LayoutTree(Model(window)), test.tree);
  EXPECT_EQ(ReportText(*window.report), test.report);
  EXPECT_EQ(window.reportChanged, test.changed);
  EXPECT_EQ(Current(window), test.current) << "the new line is not made current";
  ExpectInStep(window);
}

INSTANTIATE_TEST_SUITE_P(Commands, KRRWInsertTest, ::testing::ValuesIn(kInsertCases),
                         [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.title); });

// Inserts one line of each kind after the same detail, checks the line and its row, and takes it
// out again before the next.
TEST_F(KRRWTest, NewLinesTakeTheirKindStyleFontAndFlags) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  // The report's default font is changed before the inserts, so a new detail that shows Courier 12
  // must have taken it from the report.
  window.report->SetDefaultFontFamily(QStringLiteral("Courier"));
  window.report->SetDefaultFontSize(12);
  Click(window, "D:a");
  // What one command should make. A value of -1 means that the line has no such property, and its
  // check is skipped.
  struct Made {
    const char* action;
    XiRwLineKind kind;
    int detailKind;
    int style;
  };
  // Page header, page footer and detail commands make the same kind of line and differ in its
  // detail kind, 0, 1 and 2. The four query commands likewise differ in their style, 0 to 3.
  const Made made[] = {{"actionInsertPageHeader", XiRwLineKind::Detail, 0, -1},
                       {"actionInsertPageFooter", XiRwLineKind::Detail, 1, -1},
                       {"actionInsertDetail", XiRwLineKind::Detail, 2, -1},
                       {"actionInsertQueryOpen_std", XiRwLineKind::QueryOpen, -1, 0},
                       {"actionInsertQueryOpen_agg", XiRwLineKind::QueryOpen, -1, 1},
                       {"actionInsertQueryOpen_scr", XiRwLineKind::QueryOpen, -1, 2},
                       {"actionInsertQueryOpen_tpl", XiRwLineKind::QueryOpen, -1, 3},
                       {"actionInsertSectionOpen", XiRwLineKind::SectionOpen, -1, -1},
                       {"actionInsertQueryClose", XiRwLineKind::QueryClose, -1, -1},
                       {"actionInsertPageBreak", XiRwLineKind::PageBreak, -1, -1},
                       {"actionInsertClearHeaders", XiRwLineKind::ClearHeaders, -1, -1}};
  for (const Made& expect : made) {
    SCOPED_TRACE(expect.action);
    window.findChild<QAction*>(QLatin1String(expect.action))->trigger();
    // D:a stays current throughout, so the new row is the one right below it.
    const QModelIndex index = Model(window).index(Find(window, "D:a").row() + 1, 0);
    const XiRwReportLine line = TreeModel::lineOf(index);
    ASSERT_EQ(XiRwLineKindOf(line), expect.kind);
    // The start line has index 0 and D:a index 1, so a line directly after D:a has index 2.
    EXPECT_EQ(window.report->LineGroup().IndexOf(line), 2);
    const QStandardItem* item = Model(window).itemFromIndex(index);
    EXPECT_TRUE(item->isDragEnabled());
    EXPECT_TRUE(item->isSelectable());
    // Rows that can hold nested lines accept drops; other lines cannot have anything dropped into
    // them.
    EXPECT_EQ(item->isDropEnabled(), expect.kind == XiRwLineKind::QueryOpen || expect.kind == XiRwLineKind::SectionOpen);
    EXPECT_EQ(item->isEditable(), expect.kind == XiRwLineKind::QueryOpen || expect.kind == XiRwLineKind::SectionOpen ||
                                      expect.kind == XiRwLineKind::Detail);
    // Query, section, close, break and clear-headers rows get a background as soon as they are
    // made. A new detail has none until a selection change colours the rows.
    EXPECT_EQ(index.data(Qt::BackgroundRole).isValid(), expect.kind != XiRwLineKind::Detail);
    if (expect.detailKind >= 0) {
      const auto& detail = static_cast<const XiRwReportDetailImp&>(*line);
      EXPECT_EQ(detail.GetDetailKind(), expect.detailKind);
      EXPECT_EQ(detail.GetFont().family(), QStringLiteral("Courier"));
      EXPECT_EQ(detail.GetFont().pointSize(), 12);
    }
    if (expect.style >= 0) {
      EXPECT_EQ(line->GetProperty(XiRwReportQueryOpenImp::kStyleFlag).AsShort(), expect.style);
    }
    // The next insert goes after "D:a" again, beside what this one made.
    (void)Model(window).removeRow(index.row());
    // Removing the row does not take the line out of the report, so both are done to keep tree and
    // report in step. The line was fetched before its row went, since the index cannot be used
    // afterwards.
    window.report->LineGroup().RemoveLine(line);
  }
}

// One delete command run on a script's report, with the tokens written as in InsertCase.
struct DeleteCase {
  const char* title;
  const char* script;
  int mode;
  const char* current;
  const char* tree;
  const char* report;
  //! The line made current afterwards.
  const char* next;
};

// Deleting a query also removes its close line and moves the nested lines up to the query's place,
// while a section leaves its close behind. With nested queries one close goes: "Q:A Q:B D:a C C
// D:b" becomes "Q:B D:a C D:b", so Q:B is still closed. After a nested detail is deleted the row
// above becomes current, as D:a does for D:b, or the parent if there was no row above.
const DeleteCase kDeleteCases[] = {
    {"AQueryTakesItsCloseAndLiftsItsLines", "D:x Q:A D:a D:b C D:c", 0, "Q:A", "< D:x D:a D:b D:c >",
     "< D:x D:a D:b D:c >", "D:x"},
    {"ASectionLeavesItsClose", "S D:a C", 0, "S", "< D:a C >", "< D:a C >", "C"},
    {"AQueryWithoutACloseGoesAlone", "Q:A D:a", 0, "Q:A", "< D:a >", "< D:a >", "D:a"},
    {"ADetailMakesTheRowAboveCurrent", "Q:A D:a D:b C", 0, "D:b", "< Q:A[D:a C] >", "< Q:A D:a C >", "D:a"},
    {"TheFirstNestedLineMakesItsParentCurrent", "Q:A D:a C", 0, "D:a", "< Q:A[C] >", "< Q:A C >", "Q:A"},
    {"LayoutOnlyAQueryTakesItsHiddenClose", "Q:A D:a C D:b", 1, "Q:A", "< D:a D:b >", "< D:a D:b >", "D:b"},
    {"LayoutOnlyNestedQueriesKeepTheirCloses", "Q:A Q:B D:a C C D:b", 1, "Q:A", "< Q:B[D:a] D:b >",
     "< Q:B D:a C D:b >", "D:a"},
};

class KRRWDeleteTest : public KRRWTest, public ::testing::WithParamInterface<DeleteCase> {};

// Also covers the fields dock, since deleting a query must drop the entries named after it while
// deleting another line leaves them alone.
TEST_P(KRRWDeleteTest, RemovesTheCurrentLineFromTheTreeAndTheReport) {
  ASSERT_TRUE(folder.isValid());
  const DeleteCase& test = GetParam();
  KRRW& window = test.mode == 0 ? OpenedWindow(test.script) : LayoutWindow(test.script);
  window.rptFields->clear(); // the dock of these entries alone
  // "a" stands for the fields of query A, matched regardless of case. "Functions" belongs to no
  // query and must survive in each of the cases.
  AddEntry(window, "a");
  AddEntry(window, "Functions");
  Click(window, test.current);
  window.actionDeleteDetail->trigger();
  EXPECT_EQ(LayoutTree(Model(window)), test.tree);
  EXPECT_EQ(ReportText(*window.report), test.report);
  EXPECT_EQ(Current(window), test.next);
  EXPECT_TRUE(window.reportChanged);
  // Among the cases the queries deleted are always named A, so the token alone tells whether the
  // entry "a" should be gone.
  const bool query = std::string(test.current) == "Q:A";
  EXPECT_EQ(DockEntries(window), query ? "Functions" : "a Functions") << "a query's entries go with it";
  ExpectInStep(window);
}

INSTANTIATE_TEST_SUITE_P(Commands, KRRWDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.title); });

TEST_F(KRRWTest, TheStartAndEndLinesAreNeverDeleted) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  for (const char* token : {"<", ">"}) {
    // NoUpdate moves the current index without changing the selection, so the command is tried on
    // a line that is current but not selected.
    window.view->selectionModel()->setCurrentIndex(Find(window, token), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(Current(window), token);
    window.actionDeleteDetail->trigger();
    EXPECT_EQ(ReportText(*window.report), "< D:a >");
    EXPECT_EQ(LayoutTree(Model(window)), "< D:a >");
    // Holds for the second line as well because the first, refused delete must leave the report
    // unmarked.
    EXPECT_FALSE(window.reportChanged);
  }
}

// With the only line between start and end gone, the test leaves open which row is current and
// checks just the tree and the report.
TEST_F(KRRWTest, DeletingTheOnlyLineLeavesTheCurrentIndexToTheView) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  Click(window, "D:a");
  window.actionDeleteDetail->trigger();
  EXPECT_EQ(LayoutTree(Model(window)), "< >");
  EXPECT_EQ(ReportText(*window.report), "< >");
}

TEST_F(KRRWTest, MorphingChangesOnlyTheQueryStyle) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a C");
  Click(window, "Q:A");
  // The item, its line and its flags are remembered to show that morphing edits the query in
  // place. Replacing the row or the line would lose its nested lines or the selection.
  const QStandardItem* item = Model(window).itemFromIndex(Find(window, "Q:A"));
  const XiRwReportLine line = TreeModel::lineOf(item);
  const Qt::ItemFlags flags = item->flags();
  struct Morph {
    QAction* action;
    int style;
  };
  // After the first step each style differs from the one the step before it set (3, 1, 2, 0), so a
  // command that did nothing would be noticed.
  for (const Morph& morph : {Morph{window.actionMorphToTemplate, 3}, Morph{window.actionMorphToAggregate, 1},
                             Morph{window.actionMorphToScript, 2}, Morph{window.actionMorphToStandard, 0}}) {
    // Cleared before each step, so every morph has to set the flag itself.
    window.reportChanged = false;
    morph.action->trigger();
    EXPECT_EQ(line->GetProperty(XiRwReportQueryOpenImp::kStyleFlag).AsShort(), morph.style);
    EXPECT_TRUE(window.reportChanged);
  }
  EXPECT_EQ(Model(window).itemFromIndex(Find(window, "Q:A")), item);
  EXPECT_EQ(TreeModel::lineOf(item).Get(), line.Get());
  EXPECT_EQ(item->flags(), flags);
  EXPECT_EQ(LayoutTree(Model(window)), "< Q:A[D:a C] >");
  EXPECT_EQ(ReportText(*window.report), "< Q:A D:a C >");
  EXPECT_EQ(Current(window), "Q:A");
}

// The command toggles the dock and, when showing it, hides the entries of queries that begin after
// the current line. A query that is already closed still counts, as A does for the line D:c.
TEST_F(KRRWTest, TheDockShowsTheTablesOfTheQueriesUpToTheCurrentLine) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a C Q:B D:b B D:c C Q:C C");
  window.rptFields->clear(); // the dock of these entries alone
  for (const char* entry : {"Functions", "a", "b", "c"})
    AddEntry(window, entry);
  // The command switches between shown and hidden, so the dock is hidden first to make the next
  // trigger show it.
  window.TableFields->hide();
  Click(window, "D:c");
  window.actionShowTableFields->trigger();
  EXPECT_FALSE(window.TableFields->isHidden());
  // Up to D:c the report has opened A and B, while Q:C comes later, so "c" is hidden. "Functions"
  // matches no query and stays visible.
  EXPECT_EQ(DockEntries(window), "Functions a b c-") << "names match ignoring case";
  // The token "B" is the page break inside query B, not the query itself, whose token is "Q:B".
  Click(window, "B");
  window.actionShowTableFields->trigger();
  EXPECT_TRUE(window.TableFields->isHidden());
  Click(window, "Q:A");
  window.actionShowTableFields->trigger();
  // At Q:A the later queries B and C have not begun, so this time both of their entries are
  // hidden.
  EXPECT_EQ(DockEntries(window), "Functions a b- c-");
  EXPECT_FALSE(window.TableFields->isHidden());
}

// Compares the menus for a detail, for a query and for no current line. They share their first
// entries and differ in what follows the last separator.
TEST_F(KRRWTest, TheContextMenuOffersTheCommandsOfTheCurrentLine) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a C");
  const std::vector<std::string> common{"Insert Detail",
                                        "Insert Page Header",
                                        "Insert Page Footer",
                                        "-",
                                        "Insert Standard Query",
                                        "Insert Aggregate Query",
                                        "Insert Script Query",
                                        "Insert Template Query",
                                        "Insert Section",
                                        "Insert Close Query/Section",
                                        "-",
                                        "Insert Page Break",
                                        "Insert Clear Headers",
                                        "-",
                                        "Delete Line",
                                        "-"};
  // Set before the click, because selecting the line is what copies its footer state to the check
  // mark of the action.
  static_cast<XiRwReportDetailImp&>(*TreeModel::lineOf(Find(window, "D:a"))).SetFooter(true);
  Click(window, "D:a");
  std::vector<std::string> detail = common;
  detail.insert(detail.end(),
                {"Set as Preview Header", "Set as Preview Footer", "Line Properties", "Copy Layout", "Paste Layout"});
  // A right click in the tree reaches the window, whose menu runs modally.
  std::vector<std::string> shown;
  ModalSteps steps;
  steps.Then(qtrwtest::PopupMenu, [&shown](QWidget* menu) {
    shown = MenuEntries(*static_cast<QMenu*>(menu));
    menu->close();
  });
  // The position is in viewport coordinates, as the viewport receives the event; the menu needs
  // the same point on the screen, which mapToGlobal supplies.
  const QPoint at = window.view->visualRect(Find(window, "D:a")).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.view->viewport()->mapToGlobal(at));
  // sendEvent returns after the modal menu has closed, so "shown" is filled by then. Without the
  // queued step that closes the menu the call would not return.
  QApplication::sendEvent(window.view->viewport(), &event);
  EXPECT_FALSE(steps.Missed());
  EXPECT_EQ(shown, detail);
  EXPECT_FALSE(window.actionSetPreviewHdr->isChecked());
  EXPECT_TRUE(window.actionSetPreviewFtr->isChecked());

  Click(window, "Q:A");
  // The caller owns the menu that is returned. Building it directly allows it to be inspected
  // without running it.
  const std::unique_ptr<QMenu> query(window.makeContextMenu());
  std::vector<std::string> queryEntries = common;
  queryEntries.push_back("[Morph Query to...]");
  EXPECT_EQ(MenuEntries(*query), queryEntries);
  // The entries are those of the submenu in the Tools menu, but here Script comes before
  // Aggregate.
  EXPECT_EQ(MenuEntries(*query->actions().back()->menu()),
            (std::vector<std::string>{"Morph Query to Standard", "Morph Query to Template", "Morph Query to Script",
                                      "Morph Query to Aggregate"}));

  window.view->selectionModel()->clearCurrentIndex();
  const std::unique_ptr<QMenu> none(window.makeContextMenu());
  // Without a current line the shared entries remain, including the separator that ends them.
  EXPECT_EQ(MenuEntries(*none), common);
}

// This menu leaves out more than the Lines menu does in the same mode: the section and close
// commands, visible there, are missing here as well.
TEST_F(KRRWTest, TheLayoutOnlyContextMenuHasNoQueryEntries) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = LayoutWindow("Q:A D:a C");
  Click(window, "Q:A");
  const std::unique_ptr<QMenu> menu(window.makeContextMenu());
  EXPECT_EQ(MenuEntries(*menu),
            (std::vector<std::string>{"Insert Detail", "Insert Page Header", "Insert Page Footer", "-",
                                      "Insert Page Break", "Insert Clear Headers", "-", "Delete Line", "-"}));
}

// Goes through both ways of not saving: Cancel keeps the window open and silent, Discard closes it
// and still sends the file name.
TEST_F(KRRWTest, ALayoutOnlyWindowHandsItsFileToTheParentWhenItCloses) {
  ASSERT_TRUE(folder.isValid());
  // Declared before the window is made and destroyed when the test body ends, which is earlier
  // than the fixture's own clean-up.
  QWidget parent;
  KRRW& window = LayoutWindow("D:a", &parent);
  QSignalSpy closing(&window, &KRRW::closing);
  const QPointer<KRRW> guard(&window);
  window.reportChanged = true;
  ModalSteps cancel;
  cancel.Then(qtrwtest::Modal<QMessageBox>, [](QWidget* box) {
    EXPECT_EQ(static_cast<QMessageBox*>(box)->text(), QStringLiteral("The report has been modified."));
    EXPECT_EQ(static_cast<QMessageBox*>(box)->informativeText(), QStringLiteral("Do you want to save your changes?"));
    static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
  });
  // close() returns false when the window refuses the close event, which is how Cancel shows up
  // here.
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(cancel.Missed());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(closing.count(), 0);

  ModalSteps discard;
  discard.Then(qtrwtest::Modal<QMessageBox>,
               [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Discard)->click(); });
  EXPECT_TRUE(window.close());
  ASSERT_EQ(closing.count(), 1);
  EXPECT_EQ(closing.at(0).at(0).toString(), folder.filePath(QStringLiteral("layout.rpt")));
  // The window's self-deletion is a deferred delete, which is carried out later by the event loop.
  // Sending that event type explicitly makes it happen now, and "window" must not be used after
  // this line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "the window deletes itself";
}

TEST_F(KRRWTest, SavingOnCloseWritesTheLayoutBeforeTheParentShowsItAgain) {
  ASSERT_TRUE(folder.isValid());
  QWidget parent;
  KRRW& window = LayoutWindow("Q:A D:a C", &parent);
  Click(window, "D:a");
  window.actionInsertPageBreak->trigger();
  ASSERT_TRUE(window.reportChanged);
  QString shown;
  // The file is read back inside the signal's handler. Reading it after close() had returned would
  // not show that the save came before the signal.
  QObject::connect(&window, &KRRW::closing, &parent, [&shown](const QString& file) {
    XiRwReportImp reread;
    const QFileInfo info(file);
    // The reader takes the folder and the file name as two separate arguments, hence the split.
    EXPECT_TRUE(xirwfile::Open(reread, XiString(info.path().toLatin1().constData()),
                               XiString(info.fileName().toLatin1().constData())));
    shown = QString::fromStdString(ReportText(reread));
  });
  ModalSteps save;
  save.Then(qtrwtest::Modal<QMessageBox>,
            [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Save)->click(); });
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(save.Missed());
  // The page break inserted after D:a is in the file, as is the close line that the layout-only
  // tree does not show.
  EXPECT_EQ(shown, QStringLiteral("< Q:A D:a B C >"));
}

// Repeats by hand what a view does for an internal move: it drops a copy at the target, then
// removes the source row. The report must follow both steps and end up with the line once.
TEST_F(KRRWTest, ADraggedLineMarksTheReportChanged) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a D:b");
  TreeModel& model = Model(window);
  const QModelIndex dragged = Find(window, "D:a");
  // The drop inserts a row and may shift the source; a persistent index follows it, where a plain
  // one could point to another row.
  const QPersistentModelIndex source(dragged);
  const std::unique_ptr<QMimeData> data(model.mimeData({dragged}));
  // Row -1 means that the drop is onto D:b itself and not between rows. As a detail cannot hold
  // lines, the dragged one lands behind it.
  ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, Find(window, "D:b")));
  ASSERT_TRUE(model.removeRow(source.row(), source.parent()));
  EXPECT_EQ(ReportText(*window.report), "< D:b D:a >");
  EXPECT_TRUE(window.reportChanged);
  ExpectInStep(window);
}

//! A consumer that takes every line: only its run's start matters here.
class DiscardingConsumer : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(DiscardingConsumer, XiRwReportConsumerImp)
public:
  explicit DiscardingConsumer(const XiRwReport& report) : XiRwReportConsumerImp(report) {}
  // Returning true accepts the line; the text of the output does not matter to this test.
  bool ConsumeLine(const XiRwOutputLine&) override { return true; }
};
XI_DEFINE_IDENTITY(DiscardingConsumer)

TEST_F(KRRWTest, ARunThatCannotStartMakesTheFailingLineCurrentInTheDesigner) {
  ASSERT_TRUE(folder.isValid());
  // The second detail refers to a field of "Nowhere", a query that the script does not have, and
  // this is what keeps the run from starting.
  KRRW& window = OpenedWindow("Q:A D:a D:{Nowhere.Id,9} C");
  // The report's line group knows the window that shows it, and through that link a failing run
  // can reach the tree.
  EXPECT_EQ(window.report->LineGroup().GetDesignerView(), &window);
  // Starts on a different line, so the final check can succeed only if the failure moved the
  // current line.
  Click(window, "D:a");
  // Making the consumer already attempts the run, so its outcome can be asked for right away.
  const auto consumer = XiRwReportConsumerImp::Make<DiscardingConsumer>(window.report);
  EXPECT_FALSE(consumer->IsRunStarted());
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(Current(window), "D:{Nowhere.Id,9}");
}

// The report points back to its window, so the link must be cut when the window moves on to
// another report and when it is destroyed, or the report would keep a pointer to a window that no
// longer shows it or no longer exists.
TEST_F(KRRWTest, TheDesignerOfTheReportIsTheWindowThatShowsIt) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  // This handle keeps the old report alive after the window has let go of it, so it can still be
  // asked for its designer.
  const XiRwReport first = window.report;
  EXPECT_EQ(first->LineGroup().GetDesignerView(), &window);
  window.actionNewReport->trigger();
  EXPECT_EQ(first->LineGroup().GetDesignerView(), nullptr) << "the report it left has no designer";
  EXPECT_EQ(window.report->LineGroup().GetDesignerView(), &window);
  const XiRwReport shown = window.report;
  // Deleted directly to test the destructor; the fixture's pointer to the window turns null, so it
  // is not deleted again.
  delete &window;
  EXPECT_EQ(shown->LineGroup().GetDesignerView(), nullptr);
}

TEST_F(KRRWTest, AReportThatReplacedItsLinesIsShownAgain) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("Q:A D:a C");
  // Empties the report behind the window's back, without any command of the window.
  window.report->ClearReport();
  // Lets the event loop run for 10 ms, so that an update the window has queued can take place
  // before the comparison.
  QTest::qWait(10);
  EXPECT_EQ(PreOrderText(Model(window)), ReportText(*window.report));
  EXPECT_EQ(ReportText(*window.report), "< >");
}

// The counterpart to the layout-only tests above: the closing signal is for a parent waiting for
// its file. The report is unchanged, so no question about saving is expected and no answer is
// queued.
TEST_F(KRRWTest, AFullWindowClosesWithoutTellingAnyone) {
  KRRW& window = NewWindow();
  QSignalSpy closing(&window, &KRRW::closing);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(closing.count(), 0);
}

TEST_F(KRRWTest, NewWindowOpensAnIndependentWindowOnANewReport) {
  ASSERT_TRUE(folder.isValid());
  KRRW& window = OpenedWindow("D:a");
  const QList<KRRW*> before = QApplication::topLevelWidgets().isEmpty() ? QList<KRRW*>() : QList<KRRW*>();
  window.actionNewWindow->trigger();
  KRRW* other = nullptr;
  // The command returns no pointer to the new window, so it is searched for among the visible
  // top-level widgets, passing over the window that opened it and any that the fixture already
  // knows.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* candidate = qobject_cast<KRRW*>(widget);
    if (candidate && candidate != &window && candidate->isVisible() &&
        std::find(windows.begin(), windows.end(), QPointer<KRRW>(candidate)) == windows.end())
      other = candidate;
  }
  ASSERT_NE(other, nullptr);
  // Nothing else in the test deletes the new window, so it is handed to the fixture's list.
  windows.push_back(other);
  EXPECT_TRUE(before.isEmpty());
  EXPECT_EQ(other->mode, 0);
  // Comparing the handles' pointers proves that there are two reports; equal texts alone could
  // come from one shared report.
  EXPECT_NE(other->report.Get(), window.report.Get());
  EXPECT_EQ(ReportText(*other->report), "< >");
  EXPECT_EQ(ReportText(*window.report), "< D:a >");
}

} // namespace KRRWTest
