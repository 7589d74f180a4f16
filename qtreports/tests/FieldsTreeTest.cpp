/*
 * Tests the designer window's tree of functions, variables and query fields: how it is filled, how
 * query entries are added and removed, and what a drag or a double click yields. Most tests turn
 * the whole tree into one string and compare it, so order, tool tips and nesting are checked
 * together. The main fixture sets up the variables and both databases before it makes the window,
 * whose constructor already fills the tree. A second fixture opens a detail row editor to receive
 * double clicks.
 */
#include "qtreports/FieldsTree.h"

#include "qtreports/KRRW.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "framework/menus/XiMenu.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFrame>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace FieldsTreeTest {

//! The sales database's context with the variables a browser context would
//! build: the access row Customer with two fields and the variable Total.
class VariablesEnvironment : public rwtest::DatabaseEnvironment {
public:
  // Numbers the items from next in the order they are made: starting at 10, Customer gets 10, Name
  // 11, City 12 and Total 13. When variables are switched off it returns false and leaves both the
  // menu and next untouched.
  bool BuildVariablesMenu(bool, XiMenuItemImp& menu, int32_t& next, int32_t) override {
    if (!withVariables)
      return false;
    XiMenuItemImp row(XiString("Customer"), XiString(), next++, true, false, false);
    for (const char* field : {"Name", "City"})
      EXPECT_TRUE(row.InsertSubItem(XiMenuItemImp(XiString(field), XiString(), next++, true, false, false), -1));
    EXPECT_TRUE(menu.InsertSubItem(row, -1));
    EXPECT_TRUE(menu.InsertSubItem(XiMenuItemImp(XiString("Total"), XiString(), next++, true, false, false), -1));
    return true;
  }
  // Cleared by a test before it refills the tree, since the window has by then been filled once
  // with variables.
  bool withVariables = true;
};

//! A designer window over a context of two databases: sales (the current
//! one, with Orders and Items) and Archive (with the table "Old.Rows").
class FieldsTreeTest : public qtrwtest::DesignerReportTest {
protected:
  // The window comes last because its constructor fills the tree from the context prepared here.
  void SetUp() override {
    variables.context = environment.context;
    variables.databases = environment.databases;
    MakeTables();
    archive->SetName(XiString("Archive"));
    rwtest::MakeTable(*archive, "Old.Rows", {"Key"}, {});
    context->AddDatabase(*archive);
    window = new KRRW(QString());
  }
  // The QPointer turns null if the window is destroyed earlier, and deleting null does nothing.
  void TearDown() override { delete window.data(); }

  //! Items: a Double with a heading, a String with an alternative name, a
  //! hidden field and a Binary field; Hidden: hidden fields alone.
  void MakeTables() {
    dbtest::Definitions defs;
    const XiErrorGroup sink = dbtest::NewGroup();
    // Wraps the properties in a composite resource and reads the field back from it, so the test
    // fields come from the resource reader rather than from setters.
    const auto field = [&](std::vector<XiResNode> properties, XiDbTableImp& table) {
      const XiResource reader = defs.ReaderOn(defs.Composite(2026, properties), sink);
      EXPECT_TRUE(table.AddField(XiDbFieldImp::ReadFrom(*reader, nullptr, nullptr, table.GetName(), true), true));
    };
    const XiHandle<XiDbMemoryTableImp> items(new XiDbMemoryTableImp("Items", sales.Get()));
    field({defs.Name(2011, "Amount"), defs.Keyword(2012, 2004), defs.Text(2119, "Amount due")}, *items);
    // The tree shows this field as CODE_ALT, not as Code.
    field({defs.Name(2011, "Code"), defs.Keyword(2012, 2000), defs.Name(2207, "CODE_ALT")}, *items);
    field({defs.Name(2011, "Secret"), defs.Keyword(2012, 2002), defs.Bool(2206, true)}, *items);
    field({defs.Name(2011, "Data"), defs.Keyword(2012, 2218), defs.Text(2119, "Raw")}, *items);
    EXPECT_TRUE(sales->AddTable(XiDbTable(items.Get())));
    const XiHandle<XiDbMemoryTableImp> hidden(new XiDbMemoryTableImp("Hidden", sales.Get()));
    field({defs.Name(2011, "Gone"), defs.Keyword(2012, 2002), defs.Bool(2206, true)}, *hidden);
    EXPECT_TRUE(sales->AddTable(XiDbTable(hidden.Get())));
  }

  //! The top-level entries, each with its tool tip and children as
  //! "text(tip)[child(tip) ...]".
  std::string Entries() const {
    std::string text;
    for (int row = 0; row < window->rptFields->topLevelItemCount(); ++row)
      text += (row ? " " : "") + Entry(*window->rptFields->topLevelItem(row));
    return text;
  }
  // Recurses through the children. A query inv over Orders reads "inv(Orders)[Id(: Integer)
  // Total(: Integer)]"; an item without a tip gets no parentheses and one without children no
  // brackets. The parentheses in "Page()" are therefore part of the item's own text.
  static std::string Entry(const QTreeWidgetItem& item) {
    std::string text = item.text(0).toStdString();
    if (!item.toolTip(0).isEmpty())
      text += "(" + item.toolTip(0).toStdString() + ")";
    if (item.childCount() == 0)
      return text;
    text += "[";
    for (int row = 0; row < item.childCount(); ++row)
      text += (row ? " " : "") + Entry(*item.child(row));
    return text + "]";
  }
  // MatchFixedString alone ignores case, so the second flag is needed to keep "inv" and "INV"
  // apart. Gives the first match, or null when there is none.
  QTreeWidgetItem* TopLevel(const char* text) const {
    const QList<QTreeWidgetItem*> found =
        window->rptFields->findItems(QString::fromLatin1(text), Qt::MatchFixedString | Qt::MatchCaseSensitive, 0);
    return found.isEmpty() ? nullptr : found.first();
  }
  void Add(const char* table, const char* name) {
    QString tableName = QString::fromLatin1(table);
    QString queryName = QString::fromLatin1(name);
    window->addFieldsTreeTable(tableName, queryName);
  }
  // The caller owns the mime data, hence the unique_ptr. Each use also checks that plain text is
  // the one format offered.
  std::string DragText(QTreeWidgetItem* item) const {
    const std::unique_ptr<QMimeData> data(window->rptFields->mimeData({item}));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    return data->text().toStdString();
  }

  VariablesEnvironment variables;
  XiDbDatabase archive{new XiDbDatabaseImp()};
  QPointer<KRRW> window;
};

// The order matters beyond this text: the drag and double click tests reach Min() as child 4,
// counting from Page() at 0.
const char kFunctions[] =
    "Functions(Built-in)[Page() Date() Time() Filter( ) Min() Max() Total() Count() Last() Average()]";

TEST_F(FieldsTreeTest, AFillListsFunctionsVariablesAndEachQuerysFields) {
  Build("Q:inv C Q:items C");
  // The lines are Report Start at 0, inv at 1, its close at 2 and items at 3. Build puts every
  // query over Orders, so the second one is pointed at Items here.
  static_cast<XiRwReportQueryOpenImp&>(*report->LineGroup().LineAt(3)).SetTableName(XiString("Items"));
  window->report = report;
  window->fillFieldsTree();
  const std::string filled = Entries();
  // Secret is hidden and has no entry. A field's tip is its heading, a colon and its type: "Amount
  // due: Double" for Amount, just ": Integer" for Id, which has no heading, and "Raw: " for Data,
  // whose type shows as empty.
  EXPECT_EQ(filled, std::string(kFunctions) +
                        " Global Variables(Application)[Customer[Name City] Total]"
                        " inv(Orders)[Id(: Integer) Total(: Integer)]"
                        " items(Items)[Amount(Amount due: Double) CODE_ALT(: String) Data(Raw: )]");
  window->fillFieldsTree();
  EXPECT_EQ(Entries(), filled) << "a fill clears first";
  EXPECT_EQ(window->TableFields->geometry(), QRect(30, 30, 200, 750));
}

// The entry itself stays, with its tip, although nothing is listed below it.
TEST_F(FieldsTreeTest, WithoutVariablesTheirEntryHasNoChildren) {
  variables.withVariables = false;
  window->fillFieldsTree();
  EXPECT_EQ(Entries(), std::string(kFunctions) + " Global Variables(Application)");
}

TEST_F(FieldsTreeTest, ANewReportFillsTheDockAndAnOpenedOneFillsItWithItsQueries) {
  EXPECT_EQ(window->rptFields->topLevelItemCount(), 2) << "the constructor's new report";
  const QString file = WriteReport("fields.rpt", "Q:inv D:a C");
  auto* opened = new KRRW(file);
  EXPECT_TRUE(opened->rptFields->findItems(QStringLiteral("inv"), Qt::MatchFixedString, 0).size() == 1);
  // Functions, Global Variables and the report's single query.
  EXPECT_EQ(opened->rptFields->topLevelItemCount(), 3);
  delete opened;
}

// One call to add a query's entry: the table as given, with or without a database in front, the
// query name, and the text expected for the new entry.
struct AddCase {
  const char* name;
  const char* table;
  const char* query;
  const char* entry; // "" when none is added
};

// The first dot divides database from table, so "archive.Old.Rows" finds the table Old.Rows in
// Archive, and the tip shows the table name without the database. A name without a dot is looked
// up in the current database. The query name must not be empty or match an existing top-level
// entry in any case, while a table whose fields are all hidden still gets an entry, only without
// children.
const AddCase kAddCases[] = {
    {"ATableOfTheCurrentDatabase", "Orders", "inv", "inv(Orders)[Id(: Integer) Total(: Integer)]"},
    {"ADatabaseNamedIgnoringCase", "SALES.Orders", "inv", "inv(Orders)[Id(: Integer) Total(: Integer)]"},
    {"ATableNameWithADotAfterTheFirst", "archive.Old.Rows", "old", "old(Old.Rows)[Key(: Integer)]"},
    {"ADotFirstIsPartOfTheName", ".Orders", "inv", ""},
    {"ADotLastLeavesNoTableName", "sales.", "inv", ""},
    {"AnUnknownDatabase", "Nowhere.Orders", "inv", ""},
    {"AnUnknownTable", "Missing", "inv", ""},
    {"AnEmptyQueryName", "Orders", "", ""},
    {"ANameOfAnEntryThereIgnoringCase", "Orders", "FUNCTIONS", ""},
    {"ATableOfHiddenFieldsAlone", "Hidden", "h", "h(Hidden)"},
};

class FieldsTreeAddTest : public FieldsTreeTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(FieldsTreeAddTest, AddsTheQuerysEntryAtTheEnd) {
  const AddCase& test = GetParam();
  const std::string before = Entries();
  Add(test.table, test.query);
  // A refused table must leave the text exactly as before. An added one follows a blank, which is
  // right because the new window's tree already has two entries.
  EXPECT_EQ(Entries(), before + (*test.entry ? " " : "") + test.entry);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, FieldsTreeAddTest, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldsTreeTest, RemovingAQueryRemovesEveryEntryOfItsNameIgnoringCase) {
  Add("Orders", "inv");
  Add("Orders", "INV"); // refused: known
  window->removeFieldsTreeTable(QStringLiteral("Inv"));
  EXPECT_EQ(TopLevel("inv"), nullptr);
  // Removal goes by name alone and doesn't tell a query's entry from the built-in ones.
  window->removeFieldsTreeTable(QStringLiteral("functions"));
  EXPECT_EQ(TopLevel("Functions"), nullptr) << "a query of that name would take the functions with it";
  EXPECT_NE(TopLevel("Global Variables"), nullptr);
}

TEST_F(FieldsTreeTest, DragsCarryWhatTheReportResolves) {
  Add("Orders", "inv");
  QTreeWidgetItem* inv = TopLevel("inv");
  QTreeWidgetItem* functions = TopLevel("Functions");
  QTreeWidgetItem* variablesEntry = TopLevel("Global Variables");
  // Stops the test here if an entry is missing, because the lines below dereference all three.
  ASSERT_TRUE(inv && functions && variablesEntry);
  // Only a query's fields carry their parent's name. Functions and variables give their own text,
  // even a nested one such as Name under Customer.
  EXPECT_EQ(DragText(inv->child(1)), "inv.Total");
  EXPECT_EQ(DragText(inv), "inv");
  EXPECT_EQ(DragText(functions->child(4)), "Min()");
  EXPECT_EQ(DragText(variablesEntry->child(1)), "Total") << "a variable by its name alone";
  EXPECT_EQ(DragText(variablesEntry->child(0)->child(0)), "Name");
  EXPECT_EQ(DragText(variablesEntry), "Global Variables");
  const std::unique_ptr<QMimeData> last(window->rptFields->mimeData({functions->child(0), inv->child(0)}));
  EXPECT_EQ(last->text(), QStringLiteral("inv.Id")) << "the last item wins";
  EXPECT_EQ(window->rptFields->supportedDropActions(), Qt::CopyAction);
  EXPECT_EQ(window->rptFields->mimeTypes(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(FieldsTreeTest, ADragOfANameOutsideAsciiCarriesItUnchanged) {
  auto* query = new QTreeWidgetItem(QStringList{QString::fromLatin1("B\xE4ume")});
  window->rptFields->addTopLevelItem(query);
  // The literal is split before the final e because e is a hex digit and would otherwise be read
  // as part of the escape.
  auto* field = new QTreeWidgetItem(query, QStringList{QString::fromLatin1("Gr\xF6\xDF" "e")});
  // Both conversions use UTF-8, so the trip through std::string loses nothing.
  EXPECT_EQ(QString::fromStdString(DragText(field)), QString::fromLatin1("B\xE4ume.Gr\xF6\xDF" "e"));
}

//! A shown designer on a new detail line whose first pane has the focus.
class FieldsTreeInsertTest : public qtrwtest::DesignerReportTest {
protected:
  void SetUp() override {
    designer = WindowOnNewDetail();
    pane = CurrentFirstPane(*designer);
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
  }
  void TearDown() override { delete designer.data(); }
  // Clears the pane first, so the text returned is just what this double click inserted. The
  // signal is emitted directly, without a mouse event.
  QString DoubleClick(QTreeWidgetItem* item) {
    pane->clear();
    Q_EMIT designer->rptFields->itemDoubleClicked(item, 0);
    return pane->toPlainText();
  }

  VariablesEnvironment variables;
  QPointer<KRRW> designer;
  // Belongs to the row editor inside the designer, so it must not be used once that editor or the
  // window is gone.
  RWDtlEdit* pane = nullptr;
};

TEST_F(FieldsTreeInsertTest, ADoubleClickInsertsTheSameReferenceADragCarries) {
  variables.context = environment.context;
  variables.databases = environment.databases;
  // The window was made in SetUp before the variables had their context, so the tree is filled
  // again. The query is added afterwards because a fill clears the tree.
  designer->fillFieldsTree();
  QString table = QStringLiteral("Orders");
  QString name = QStringLiteral("inv");
  designer->addFieldsTreeTable(table, name);
  const QList<QTreeWidgetItem*> inv = designer->rptFields->findItems(name, Qt::MatchFixedString, 0);
  const QList<QTreeWidgetItem*> functions =
      designer->rptFields->findItems(QStringLiteral("Functions"), Qt::MatchFixedString, 0);
  const QList<QTreeWidgetItem*> globals =
      designer->rptFields->findItems(QStringLiteral("Global Variables"), Qt::MatchFixedString, 0);
  ASSERT_EQ(inv.size(), 1);
  ASSERT_EQ(functions.size(), 1);
  ASSERT_EQ(globals.size(), 1);
  // The pane receives the reference in braces: a drag of this field carries "inv.Total", a double
  // click inserts "{inv.Total}".
  EXPECT_EQ(DoubleClick(inv[0]->child(1)), QStringLiteral("{inv.Total}"));
  EXPECT_EQ(DoubleClick(functions[0]->child(4)), QStringLiteral("{Min()}"));
  EXPECT_EQ(DoubleClick(globals[0]->child(1)), QStringLiteral("{Total}"));
}

} // namespace FieldsTreeTest
