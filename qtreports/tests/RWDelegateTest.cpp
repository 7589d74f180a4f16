/*
 * Drives RWDelegate through the life of a row editor: making it, loading it from the report line,
 * placing its widgets and committing it back. The fixtures build a report and a TreeModel over it,
 * or open a whole designer window; the tests then change the editor's child widgets and read the
 * line's properties after setModelData(). Widgets are reached by their position among the frame's
 * children, so the order in which the delegate creates them is part of what is checked. Properties
 * and styles are set before an editor is opened, because it is built and loaded from the line at
 * that moment. The insertion tests emit the fields tree's double-click signal and look at which
 * text box received the name.
 */
#include "qtreports/RWDelegate.h"

#include "qtreports/KRRW.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWFilterEdit.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTreeView>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace RWDelegateTest {

//! A report of a detail and a section-open line with their layout tree, and
//! the delegate with a widget to hold its editors.
class RWDelegateTest : public qtrwtest::DesignerReportTest {
protected:
  // "D:a S" stands for two lines, a detail whose column text is "a" and a section-open line; Row()
  // finds them again by the same tokens. The model is made after Build(), from the finished
  // report.
  void SetUp() override {
    Build("D:a S");
    model = std::make_unique<TreeModel>(QString(), report, 0);
    host.resize(1200, 200);
  }
  QModelIndex Row(const std::string& token) const { return qtrwtest::FindLine(*model, token); }
  XiRwReportLine Line(const std::string& token) const { return TreeModel::lineOf(Row(token)); }
  XiRwReportDetailImp& Detail() const { return static_cast<XiRwReportDetailImp&>(*Line("D:a")); }
  //! The editor of the row, made and loaded as the view makes it.
  QFrame* Open(const QModelIndex& index) {
    // Replaces, and so deletes, the editor of an earlier call. The result need not be a frame: for
    // a non-frame nothing is loaded and the caller gets null, which the tests assert on before
    // they touch the children.
    editor.reset(delegate.createEditor(&host, QStyleOptionViewItem(), index));
    auto* frame = qobject_cast<QFrame*>(editor.get());
    if (frame)
      delegate.setEditorData(frame, index);
    return frame;
  }
  // Commits whatever editor Open() made last, so a test can edit the same widgets again and commit
  // a second time.
  void Commit(const QModelIndex& index) { delegate.setModelData(editor.get(), model.get(), index); }
  // Converts a report width in hundredths of an inch to pixels of the widget's screen, rounded to
  // nearest: at 96 dots per inch a width of 250 gives 240.
  static int Pixels(int hundredths, const QWidget& widget) {
    return int(std::lround(hundredths * widget.logicalDpiX() / 100.0));
  }

  // Members are destroyed from the last to the first. The editor therefore goes while its parent,
  // the host, still exists and leaves the host's child list, where the opposite order would delete
  // it twice. The model goes before the report, which the base class holds.
  std::unique_ptr<TreeModel> model;
  RWDelegate delegate;
  QWidget host;
  std::unique_ptr<QWidget> editor;
};

TEST_F(RWDelegateTest, ASectionRowEditsItsNestedFlagRequiredChildrenAndFilter) {
  // A section line keeps its filter in property 0, its required children in 1 and its nested flag
  // in 2, while the frame holds the widgets in the reverse order.
  XiRwReportLine section = Line("S");
  section->SetProperty(2, XiValue::InitFromLong(1));
  section->SetProperty(1, XiValue::InitFromText("Lines"));
  section->SetProperty(0, XiValue::InitFromText("a<b>c"));
  QFrame* frame = Open(Row("S"));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->children().size(), 3);
  auto* nested = qobject_cast<QCheckBox*>(frame->children().at(0));
  auto* required = qobject_cast<QLineEdit*>(frame->children().at(1));
  auto* filter = qobject_cast<RWFilterEdit*>(frame->children().at(2));
  ASSERT_TRUE(nested && required && filter);
  EXPECT_TRUE(filter->acceptDrops());
  EXPECT_TRUE(nested->whatsThis().startsWith(QStringLiteral("Specifies that this section is nested")));
  EXPECT_TRUE(nested->isChecked());
  EXPECT_EQ(required->text(), QStringLiteral("Lines"));
  EXPECT_EQ(filter->toPlainText(), QStringLiteral("a<b>c")) << "the filter is plain text";

  nested->setChecked(false);
  required->clear();
  QTest::keyClicks(required, QStringLiteral("Items"));
  // Two conversions are tried at once: the tags must survive as typed characters, not as
  // formatting, and the euro sign, which Latin-1 lacks, must come back as a question mark.
  filter->setPlainText(QStringLiteral("x <i>y</i> \u20ac"));
  // The spy is attached after the edits, so its single signal belongs to the commit alone.
  QSignalSpy changed(&delegate, &RWDelegate::setRptChanged);
  Commit(Row("S"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(section->GetProperty(2).AsBool());
  EXPECT_STREQ(section->GetProperty(1).AsString().GetText(), "Items");
  EXPECT_STREQ(section->GetProperty(0).AsString().GetText(), "x <i>y</i> ?") << "text outside Latin-1 becomes ?";
}

TEST_F(RWDelegateTest, TheSectionEditorsWidgetsTakeTheirPlacesInTheRow) {
  QFrame* frame = Open(Row("S"));
  ASSERT_NE(frame, nullptr);
  QStyleOptionViewItem option;
  // The frame takes this rectangle as it is, but the widgets are placed relative to the frame, so
  // the offset of 20 and 40 appears in none of their positions. The height of 60 makes two bands
  // of 30, each with 4 pixels left free above a widget of 26: 4 to 30 and 34 to 60.
  option.rect = QRect(20, 40, 1000, 60);
  delegate.updateEditorGeometry(frame, option, Row("S"));
  EXPECT_EQ(frame->geometry(), option.rect);
  EXPECT_EQ(qobject_cast<QWidget*>(frame->children().at(0))->geometry(), QRect(132, 4, 25, 26));
  EXPECT_EQ(qobject_cast<QWidget*>(frame->children().at(1))->geometry(), QRect(290, 4, 450, 26));
  EXPECT_EQ(qobject_cast<QWidget*>(frame->children().at(2))->geometry(), QRect(290, 34, 450, 26));
}

TEST_F(RWDelegateTest, ADetailRowShowsAPanePerColumnWithItsTextFontColourAndAlignment) {
  XiRwReportDetailImp& detail = Detail();
  // The added column becomes column 1. A detail's property number is the number of the column
  // whose text it holds, so SetProperty(1, ...) below writes the new column's text.
  detail.AddColumn(true, 0);
  ASSERT_EQ(detail.GetColumnCount(), 2);
  // A leading doctype is enough for Qt's text detection to take a string for HTML and swallow the
  // tag. The pane has to show it literally, so it must be loaded as plain text.
  detail.SetProperty(1, XiValue::InitFromText("<!DOCTYPE html>{Orders.Total}"));
  XiRwReportColumnImp& second = *detail.GetColumnAt(1);
  // Code 3 is justified. Code 4, given to the first column below, has no meaning to the delegate
  // and falls back to left.
  second.SetAlignment(3);
  second.SetFont(QFont(QStringLiteral("Liberation Serif"), 14));
  second.SetColor(QColor(0, 0, 200));
  detail.GetColumnAt(0)->SetAlignment(4);
  QFrame* frame = Open(Row("D:a"));
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->children().size(), 1);
  auto* splitter = qobject_cast<QSplitter*>(frame->children().at(0));
  ASSERT_NE(splitter, nullptr);
  EXPECT_TRUE(splitter->whatsThis().startsWith(QStringLiteral("Report columns are inserted in a splitter")));
  ASSERT_EQ(splitter->count(), 2);
  // The line width fixes the splitter's width: the maximum is one pixel above the minimum, so
  // dragging a handle shares out the width between columns but cannot widen the line.
  const int lineWidth = Pixels(report->GetLineWidth(), *splitter);
  EXPECT_EQ(splitter->minimumWidth(), lineWidth);
  EXPECT_EQ(splitter->maximumWidth(), lineWidth + 1);
  EXPECT_EQ(splitter->handleWidth(), 3);
  auto* pane = qobject_cast<RWDtlEdit*>(splitter->widget(1));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->toPlainText(), QStringLiteral("<!DOCTYPE html>{Orders.Total}"));
  EXPECT_EQ(pane->toolTip(), pane->toPlainText());
  EXPECT_EQ(pane->alignment(), Qt::AlignJustify);
  EXPECT_EQ(pane->currentFont().family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(pane->currentFont().pointSize(), 14);
  EXPECT_EQ(pane->textColor(), QColor(0, 0, 200));
  EXPECT_EQ(qobject_cast<RWDtlEdit*>(splitter->widget(0))->alignment(), Qt::AlignLeft)
      << "an unknown alignment code keeps the default";
}

TEST_F(RWDelegateTest, CommittingAnUneditedDetailEditorLeavesTheColumnsAsTheyWere) {
  XiRwReportDetailImp& detail = Detail();
  detail.AddColumn(true, 0);
  // These widths show up a needless trip through pixels. At 96 dots per inch 137 becomes 131.52,
  // rounded to 132 pixels, and 132 pixels turn back into 137.5, rounded to 138. An unedited commit
  // must keep the stored 137.
  detail.GetColumnAt(0)->SetWidth(137);
  detail.GetColumnAt(1)->SetWidth(251);
  detail.SetProperty(1, XiValue::InitFromText("<b>x</b>"));
  QFrame* frame = Open(Row("D:a"));
  ASSERT_NE(frame, nullptr);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 1100, 60);
  // Laying the editor out gives the splitter real sizes before the commit, as in a view. Those
  // sizes alone must not count as an edit of the widths.
  delegate.updateEditorGeometry(frame, option, Row("D:a"));
  Commit(Row("D:a"));
  ASSERT_EQ(detail.GetColumnCount(), 2);
  EXPECT_EQ(detail.GetColumnAt(0)->GetWidth(), 137);
  EXPECT_EQ(detail.GetColumnAt(1)->GetWidth(), 251);
  EXPECT_STREQ(detail.GetProperty(0).AsString().GetText(), "a");
  EXPECT_STREQ(detail.GetProperty(1).AsString().GetText(), "<b>x</b>");
}

TEST_F(RWDelegateTest, CommittingMorePanesAddsColumnsAndFewerRemovesThem) {
  XiRwReportDetailImp& detail = Detail();
  QFrame* frame = Open(Row("D:a"));
  ASSERT_NE(frame, nullptr);
  auto* splitter = qobject_cast<QSplitter*>(frame->children().at(0));
  // Adds panes the way a user's column insertion would leave them, one splitter child per column.
  // addWidget() makes the splitter their owner.
  for (const char* text : {"b", "c"}) {
    auto* pane = new RWDtlEdit();
    pane->setPlainText(QLatin1String(text));
    pane->setAlignment(Qt::AlignRight);
    // An invalid colour stands for a pane without a colour of its own; the commit then falls back
    // to the line's colour.
    pane->setTextColor(QColor());
    splitter->addWidget(pane);
  }
  // A splitter treats these numbers as proportions of the width it has, so the panes need not end
  // up at 96, 48 and 192 pixels. That is why the expected width further down is computed from
  // sizes().
  splitter->setSizes({96, 48, 192});
  // Set after the editor was opened, so the colour found in the column must have been read from
  // the line during the commit.
  detail.SetLineColor(QColor(10, 20, 30));
  Commit(Row("D:a"));
  ASSERT_EQ(detail.GetColumnCount(), 3);
  std::string texts;
  for (int32_t at = 0; at < 3; ++at)
    texts += std::string(at ? "|" : "") + detail.GetProperty(at).AsString().GetText();
  EXPECT_EQ(texts, "a|b|c");
  EXPECT_EQ(detail.GetColumnAt(2)->GetAlignment(), 1);
  EXPECT_EQ(detail.GetColumnAt(2)->GetColor(), QColor(10, 20, 30)) << "an invalid pane colour takes the line's";
  const int dpi = splitter->logicalDpiX();
  const QList<int> sizes = splitter->sizes();
  // The reverse of Pixels(), from pixels to hundredths of an inch: at 96 dots per inch a pane of
  // 48 pixels is stored as 50.
  EXPECT_EQ(detail.GetColumnAt(1)->GetWidth(), uint16_t(std::lround(sizes[1] * 100.0 / dpi)));

  // Deleting a pane takes it out of the splitter and moves the later ones up, so the last goes
  // first and index 1 still means the second pane.
  delete splitter->widget(2);
  delete splitter->widget(1);
  Commit(Row("D:a"));
  ASSERT_EQ(detail.GetColumnCount(), 1);
  EXPECT_STREQ(detail.GetProperty(0).AsString().GetText(), "a");
}

// Goes through the ways a call can lack what it needs: an index without a report line, an editor
// that is no frame, and a frame without the expected children. None may write to the report.
TEST_F(RWDelegateTest, RowsWithoutALineAndEditorsThatAreNoFramesAreLeftAlone) {
  QStandardItemModel plain;
  plain.appendRow(new QStandardItem(QStringLiteral("no line")));
  const QModelIndex none = plain.index(0, 0);
  QSignalSpy changed(&delegate, &RWDelegate::setRptChanged);
  // The delegate may return an ordinary item editor or nothing here; what matters is that no frame
  // is made for a row without a line.
  std::unique_ptr<QWidget> base(delegate.createEditor(&host, QStyleOptionViewItem(), none));
  EXPECT_EQ(qobject_cast<QFrame*>(base.get()), nullptr);
  // QLineEdit derives straight from QWidget, so it fails the cast to QFrame.
  QLineEdit notAFrame;
  delegate.setEditorData(&notAFrame, none);
  delegate.setModelData(&notAFrame, &plain, none);
  EXPECT_EQ(changed.count(), 0);

  delegate.setEditorData(&notAFrame, Row("S"));
  delegate.setModelData(&notAFrame, model.get(), Row("S"));
  EXPECT_EQ(changed.count(), 1) << "a line's commit is announced even when nothing is written";
  EXPECT_STREQ(Line("S")->GetProperty(1).AsString().GetText(), "");

  // A frame with no splitter has no panes to count. The detail must keep its one column and not be
  // cut down to none.
  QFrame empty;
  delegate.setEditorData(&empty, Row("D:a"));
  delegate.setModelData(&empty, model.get(), Row("D:a"));
  EXPECT_EQ(Detail().GetColumnCount(), 1);
}

} // namespace RWDelegateTest

namespace RWDelegateTest {

//! A designer window on a new report with a detail line current, its editor open.
class RWDelegateInsertTextTest : public qtrwtest::DesignerReportTest {
protected:
  // Takes the editor the window has already opened for the current row. children().value(0) gives
  // null for an empty frame where at(0) would fail, so a missing splitter ends in the assertion
  // after it.
  void SetUp() override {
    window = WindowOnNewDetail();
    const auto* frame = qobject_cast<QFrame*>(window->view->indexWidget(window->view->currentIndex()));
    ASSERT_NE(frame, nullptr);
    splitter = qobject_cast<QSplitter*>(frame->children().value(0));
    ASSERT_NE(splitter, nullptr);
    ASSERT_GE(splitter->count(), 1);
    // The tree owns the "Orders" entry once it is added, and that entry owns "Total". Both
    // pointers stay usable until TearDown() deletes the window, and must not be deleted
    // separately.
    orders = new QTreeWidgetItem(QStringList{QStringLiteral("Orders")});
    window->rptFields->addTopLevelItem(orders);
    total = new QTreeWidgetItem(orders, QStringList{QStringLiteral("Total")});
  }
  void TearDown() override { delete window.data(); }
  RWDtlEdit* Pane() const { return qobject_cast<RWDtlEdit*>(splitter->widget(0)); }

  QPointer<KRRW> window;
  QSplitter* splitter = nullptr;
  QTreeWidgetItem* orders = nullptr;
  QTreeWidgetItem* total = nullptr;
};

TEST_F(RWDelegateInsertTextTest, ADoubleClickedFieldGoesIntoTheFocusedPaneInBraces) {
  // focusWidget() remembers the child that last received setFocus() within the splitter, even if
  // the window is not the active one. This marks the pane that is to take the field.
  Pane()->setFocus();
  Pane()->setPlainText(QStringLiteral("Sum "));
  // setPlainText() leaves the cursor at the start. Without this move the field's name would be
  // inserted before "Sum ".
  Pane()->moveCursor(QTextCursor::End);
  Q_EMIT window->rptFields->itemDoubleClicked(total, 0);
  EXPECT_EQ(Pane()->toPlainText(), QStringLiteral("Sum {Orders.Total}"));
  // The pane already contains a pair of braces by now, and the second name is added bare. After
  // clear() the braces are back, as the last case shows.
  Q_EMIT window->rptFields->itemDoubleClicked(total, 0);
  EXPECT_EQ(Pane()->toPlainText(), QStringLiteral("Sum {Orders.Total}Orders.Total"));
  Pane()->clear();
  Q_EMIT window->rptFields->itemDoubleClicked(orders, 0);
  EXPECT_EQ(Pane()->toPlainText(), QStringLiteral("{}")) << "an entry without a parent gives empty braces";
}

TEST_F(RWDelegateInsertTextTest, NoPaneThatHadTheFocusTakesNothing) {
  Pane()->clear();
  // States the precondition: if a pane had received the focus while the window opened, the double
  // click would rightly insert text and the test would prove nothing.
  ASSERT_EQ(splitter->focusWidget(), nullptr);
  Q_EMIT window->rptFields->itemDoubleClicked(total, 0);
  EXPECT_EQ(Pane()->toPlainText(), QString());
  // A delegate that belongs to no window, called directly and not by a tree's signal, has no tree
  // from which to find a pane.
  RWDelegate loose;
  loose.insertText(total, 0);
  EXPECT_EQ(Pane()->toPlainText(), QString()) << "a call from no fields tree does nothing";
}

} // namespace RWDelegateTest

namespace RWDelegateTest {

using Q = XiRwReportQueryOpenImp;

//! Query rows edited in a real tree view over a report whose context holds
//! the sales database (the context's own), a second database and a hidden one.
class RWDelegateQueryTest : public qtrwtest::DesignerReportTest {
protected:
  // Each table stands for one case of the table list: a plain one, a hidden one, one named
  // DropDownTable in each of two databases, and one in a hidden database. "Orders" comes from the
  // base fixture.
  void SetUp() override {
    rwtest::MakeTable(*sales, "Items", {"Id"}, {});
    rwtest::MakeTable(*sales, "DropDownTable", {"Id"}, {});
    rwtest::MakeTable(*sales, "Secret", {"Id"}, {})->SetHidden(true);
    stock->SetName(XiString("stock"));
    rwtest::MakeTable(*stock, "Parts", {"Id"}, {});
    rwtest::MakeTable(*stock, "DropDownTable", {"Id"}, {});
    system->SetName(XiString("system"));
    system->SetHidden(true);
    rwtest::MakeTable(*system, "Users", {"Id"}, {});
    environment.databases.push_back(stock);
    environment.databases.push_back(system);
    Build("Q:A C");
    model = std::make_unique<TreeModel>(QString(), report, 0);
    query = TreeModel::lineOf(qtrwtest::FindLine(*model, "Q:A"));
    ASSERT_TRUE(query);
    view.setObjectName(QStringLiteral("view"));
    view.setModel(model.get());
    view.setItemDelegate(&delegate);
    view.resize(1200, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  // Detaches the view while model, delegate and report all still exist, so it lets go of its rows
  // and editors before any of them is destroyed.
  void TearDown() override { view.setModel(nullptr); }
  //! The query's row, found by its line: a commit may rename the query.
  QModelIndex Row() const { return model->itemOfLine(query)->index(); }
  XiRwReportLine Line() const { return query; }
  // Takes effect on the next Open(): the style decides which widgets the frame gets, and an editor
  // already open keeps its own.
  void SetStyle(int style) { Line()->SetProperty(Q::kStyleFlag, XiValue::InitFromLong(style)); }
  //! A view of the application over Orders, as its definition declares one.
  void DefineApplicationView(const char* name) {
    // Writes a composite definition holding a name and a table, then reads it back through a
    // resource reader into the context. The composite must be open before its two entries are
    // begun and is closed after them. Errors are collected in the sink, and an empty sink shows
    // that the context accepted the view. A failed assertion leaves only this helper, not the
    // calling test, though the test still fails.
    dbtest::Definitions definitions;
    XiResNodeWriter writer(definitions.Def(1, XiResKind::Composite));
    ASSERT_TRUE(writer.Begin(XiDbViewImp::kDefinitionId, XiResKind::Composite));
    ASSERT_TRUE(writer.Begin(XiDbViewImp::kNameId, XiResKind::Name) && writer.AddValue(XiValue::InitFromText(name)));
    ASSERT_TRUE(writer.Begin(XiDbViewImp::kTableId, XiResKind::Name) &&
                writer.AddValue(XiValue::InitFromText("Orders")));
    (void)writer.End(XiDbViewImp::kDefinitionId);
    const XiErrorGroup sink = dbtest::NewGroup();
    const XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(sink.Get())));
    ASSERT_TRUE(reader->Next());
    context->AddViewFromProperties(*reader, sales.Get());
    ASSERT_EQ(sink->EntryCount(), 0) << dbtest::ErrorLine(XiError(sink.Get()));
  }
  // A persistent editor is made and loaded by the view through the delegate and stays until it is
  // closed, so the tests can commit it repeatedly. Opening a row that already has one gives the
  // same editor again.
  QFrame* Open() {
    view.setCurrentIndex(Row());
    view.openPersistentEditor(Row());
    return qobject_cast<QFrame*>(view.indexWidget(Row()));
  }
  void Commit() { delegate.setModelData(view.indexWidget(Row()), model.get(), Row()); }
  std::string Text(int32_t property) const { return Line()->GetProperty(property).AsString().GetText(); }
  template <class Widget>
  static Widget* At(QFrame* frame, int position) {
    // Null both for a position past the end and for a widget of another class, so one assertion on
    // the result covers both.
    return qobject_cast<Widget*>(frame->children().value(position));
  }
  static QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int at = 0; at < box.count(); ++at)
      entries << box.itemText(at);
    return entries;
  }

  XiDbDatabase stock{new XiDbDatabaseImp()};
  XiDbDatabase system{new XiDbDatabaseImp()};
  std::unique_ptr<TreeModel> model;
  XiRwReportLine query;
  // The view does not take ownership of its delegate. Declared before the view, the delegate is
  // destroyed after it.
  RWDelegate delegate;
  QTreeView view;
};

TEST_F(RWDelegateQueryTest, AStandardQueryListsTheShownTablesAndItsIndexesAndWritesItsBoxesBack) {
  XiRwReportLine line = Line();
  line->SetProperty(Q::kForceOutputFlag, XiValue::InitFromLong(1));
  line->SetProperty(Q::kFilterString, XiValue::InitFromText("a<b>c"));
  line->SetProperty(Q::kRequiredChildren, XiValue::InitFromText("Lines"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->children().size(), 6);
  auto* name = At<QLineEdit>(frame, 0);
  auto* table = At<QComboBox>(frame, 1);
  auto* index = At<QComboBox>(frame, 2);
  auto* force = At<QCheckBox>(frame, 3);
  auto* filter = At<RWFilterEdit>(frame, 4);
  auto* required = At<QLineEdit>(frame, 5);
  ASSERT_TRUE(name && table && index && force && filter && required);
  EXPECT_TRUE(table->isEditable());
  EXPECT_FALSE(index->isEditable());
  // Tables of the context's own database appear by bare name, those of another with the database
  // in front. "Secret" is hidden and "Users" lies in a hidden database, so both are absent. The
  // own DropDownTable is left out too, while the one in "stock" is listed under its qualified
  // name.
  EXPECT_EQ(Entries(*table), (QStringList{"Items", "Orders", "stock.DropDownTable", "stock.Parts"}));
  EXPECT_EQ(name->text(), QStringLiteral("A"));
  EXPECT_EQ(table->currentText(), QStringLiteral("Orders"));
  EXPECT_EQ(Entries(*index), QStringList{QStringLiteral("Primary")});
  EXPECT_EQ(index->currentText(), QStringLiteral("Primary"));
  EXPECT_TRUE(force->isChecked());
  EXPECT_EQ(filter->toPlainText(), QStringLiteral("a<b>c"));
  EXPECT_EQ(required->text(), QStringLiteral("Lines"));

  // The space key toggles the box as a user would; it was loaded checked, so the commit must store
  // false.
  QTest::keyClick(force, Qt::Key_Space);
  filter->setPlainText(QStringLiteral("x > 1"));
  name->setText(QStringLiteral("B"));
  Commit();
  EXPECT_EQ(Text(Q::kQueryName), "B");
  EXPECT_EQ(Text(Q::kTableName), "Orders");
  EXPECT_EQ(Text(Q::kIndexName), "Primary");
  EXPECT_FALSE(Line()->GetProperty(Q::kForceOutputFlag).AsBool());
  EXPECT_EQ(Text(Q::kFilterString), "x > 1");
  EXPECT_EQ(Text(Q::kRequiredChildren), "Lines");
  EXPECT_EQ(Text(Q::kStyleString), "Standard");
}

TEST_F(RWDelegateQueryTest, ChoosingATableAnnouncesItAndFillsTheIndexBox) {
  // The table has no index of this name, so the box must show no choice instead of quietly
  // offering the first entry, which a commit would then store.
  Line()->SetProperty(Q::kIndexName, XiValue::InitFromText("Nowhere"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  auto* table = At<QComboBox>(frame, 1);
  auto* index = At<QComboBox>(frame, 2);
  EXPECT_EQ(index->currentIndex(), -1) << "a stored index the table lacks";
  QStringList announced;
  // The signal carries the table's name and the query's name; joined by a slash they show in one
  // string that both arrived and how often it was sent.
  QObject::connect(&delegate, &RWDelegate::addTable, &view,
                   [&announced](QString& name, QString& queryName) { announced << name + "/" + queryName; });
  // Setting the index from code counts as a choice, so no mouse click is needed. The index box is
  // then filled from the new table.
  table->setCurrentIndex(table->findText(QStringLiteral("Items")));
  EXPECT_EQ(announced, QStringList{QStringLiteral("Items/A")});
  EXPECT_EQ(Entries(*index), QStringList{QStringLiteral("Primary")});
}

TEST_F(RWDelegateQueryTest, AnAggregateCommitKeepsTheIndexAndRequiredChildren) {
  SetStyle(Q::kAggregate);
  Line()->SetProperty(Q::kRequiredChildren, XiValue::InitFromText("Lines"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  // This style's seven widgets include none for the index or the required children, so the commit
  // has nothing to read them from and must leave both stored values alone.
  ASSERT_EQ(frame->children().size(), 7);
  At<QCheckBox>(frame, 2)->setChecked(true);
  At<RWFilterEdit>(frame, 4)->setPlainText(QStringLiteral("Id"));
  At<RWFilterEdit>(frame, 6)->setPlainText(QStringLiteral("{sum(Total) total}"));
  Commit();
  EXPECT_TRUE(Line()->GetProperty(Q::kForceOutputFlag).AsBool());
  EXPECT_EQ(Text(Q::kGroupBy), "Id");
  EXPECT_EQ(Text(Q::kAggregates), "{sum(Total) total}");
  EXPECT_EQ(Text(Q::kIndexName), "Primary");
  EXPECT_EQ(Text(Q::kRequiredChildren), "Lines");
  EXPECT_EQ(Text(Q::kStyleString), "Aggregate");
}

TEST_F(RWDelegateQueryTest, AScriptQueryEditsItsScript) {
  SetStyle(Q::kScript);
  Line()->SetProperty(Q::kViewString, XiValue::InitFromText("<!DOCTYPE html>"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->children().size(), 4);
  EXPECT_EQ(At<RWFilterEdit>(frame, 3)->toPlainText(), QStringLiteral("<!DOCTYPE html>"));
  At<RWFilterEdit>(frame, 3)->setPlainText(QStringLiteral("SELECT 1"));
  Commit();
  EXPECT_EQ(Text(Q::kViewString), "SELECT 1");
  EXPECT_EQ(Text(Q::kStyleString), "Script");
}

TEST_F(RWDelegateQueryTest, ATemplateQueryIsNamedByItsPrefixTemplateAndSuffix) {
  // The name box is disabled because the name is put together from the other three. With no
  // template chosen, "North", nothing and "2" give "North2".
  SetStyle(Q::kTemplate);
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->children().size(), 7);
  auto* name = At<QLineEdit>(frame, 0);
  EXPECT_FALSE(name->isEnabled());
  EXPECT_EQ(name->text(), QStringLiteral("A")) << "loading does not rename";
  auto* prefix = At<QLineEdit>(frame, 2);
  auto* suffix = At<QLineEdit>(frame, 3);
  prefix->setFocus();
  QTest::keyClicks(prefix, QStringLiteral("North"));
  // Return ends the edit, and the name is expected to be up to date at once, before any commit.
  QTest::keyClick(prefix, Qt::Key_Return);
  EXPECT_EQ(name->text(), QStringLiteral("North"));
  QTest::keyClicks(suffix, QStringLiteral("2"));
  QTest::keyClick(suffix, Qt::Key_Return);
  EXPECT_EQ(name->text(), QStringLiteral("North2"));
  Commit();
  EXPECT_EQ(Text(Q::kPrefix), "North");
  EXPECT_EQ(Text(Q::kSuffix), "2");
  EXPECT_EQ(Text(Q::kQueryName), "North2");
  EXPECT_EQ(Text(Q::kStyleString), "Template");
}

TEST_F(RWDelegateQueryTest, ATemplateQueryListsTheApplicationsViewsSortedAndWritesTheChosenOneBack) {
  // Defined out of alphabetical order on purpose, so that a list in order of definition would fail
  // the comparison.
  for (const char* name : {"Regional", "Annual", "Monthly"})
    DefineApplicationView(name);
  // This view sits in the report's own list and not in the context. It must not turn up among the
  // templates.
  XiDbView passed(new XiDbViewImp(*orders));
  passed->SetName(XiString("Passed"));
  report->GetViews()->Add(passed);
  SetStyle(Q::kTemplate);
  Line()->SetProperty(Q::kTemplateName, XiValue::InitFromText("Monthly"));
  Line()->SetProperty(Q::kPrefix, XiValue::InitFromText("N"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  auto* templates = At<QComboBox>(frame, 1);
  ASSERT_NE(templates, nullptr);
  EXPECT_FALSE(templates->isEditable());
  EXPECT_EQ(Entries(*templates), (QStringList{"Annual", "Monthly", "Regional"}))
      << "the views the run copies, not the report's passed ones";
  EXPECT_EQ(templates->currentText(), QStringLiteral("Monthly"));
  // The choice renames the query immediately: prefix "N", template "Regional" and an empty suffix
  // give "NRegional".
  templates->setCurrentIndex(templates->findText(QStringLiteral("Regional")));
  EXPECT_EQ(At<QLineEdit>(frame, 0)->text(), QStringLiteral("NRegional"));
  Commit();
  EXPECT_EQ(Text(Q::kTemplateName), "Regional");
  EXPECT_EQ(Text(Q::kQueryName), "NRegional");
}

TEST_F(RWDelegateQueryTest, AnUneditedCommitKeepsATemplateOrTableTheListsLack) {
  SetStyle(Q::kTemplate);
  Line()->SetProperty(Q::kTemplateName, XiValue::InitFromText("Undefined"));
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  // No entry is selected, yet the commit must not store an empty template. It keeps "Undefined"
  // and builds the name from it: an empty prefix and suffix around "Undefined" replace the former
  // "A".
  EXPECT_EQ(At<QComboBox>(frame, 1)->currentIndex(), -1);
  Commit();
  EXPECT_EQ(Text(Q::kTemplateName), "Undefined") << "a report whose template this application lacks";
  EXPECT_EQ(Text(Q::kQueryName), "Undefined");
  // The open editor still has the widgets of the template style, and opening the row again would
  // return it unchanged. Closing it first makes the next Open() build one for the standard style.
  view.closePersistentEditor(Row());

  SetStyle(Q::kStandard);
  Line()->SetProperty(Q::kTableName, XiValue::InitFromText("system.Users"));
  frame = Open();
  ASSERT_NE(frame, nullptr);
  // The table box is editable, so it can hold a text that matches no entry of its list.
  EXPECT_EQ(At<QComboBox>(frame, 1)->currentText(), QStringLiteral("system.Users")) << "shown, though not listed";
  Commit();
  EXPECT_EQ(Text(Q::kTableName), "system.Users");
  EXPECT_EQ(Text(Q::kIndexName), "Primary") << "no index chosen, the stored one stays";
}

TEST_F(RWDelegateQueryTest, AStyleOutsideTheFourGetsAnEmptyFrameAndWritesNothing) {
  // None of the four styles has the value 4. The row still gets a frame, but one without widgets,
  // so the commit finds nothing to store.
  SetStyle(4);
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->children().isEmpty());
  Commit();
  EXPECT_EQ(Text(Q::kQueryName), "A");
  EXPECT_EQ(Text(Q::kStyleString), "");
}

} // namespace RWDelegateTest

namespace RWDelegateTest {

// One style and the rectangles expected for its widgets, in the order of the frame's children and
// relative to the frame. The title ends up in the test's name, so it must be unique and made of
// letters and digits.
struct PlaceCase {
  const char* title;
  int style;
  std::vector<QRect> places; // in a row 60 pixels high: t = 20
};

// The row's height is divided by three, 60 / 3 = 20. Standard starts its bands at 0, 20 and 40.
// Aggregate starts each 4 lower with boxes of 16, so they run from 4 to 20, 24 to 40 and 44 to 60.
// Script has two bands, the second taking two thirds, 40. Template also starts 4 lower but keeps
// the height of 20.
const PlaceCase kPlaceCases[] = {
    {"Standard",
     Q::kStandard,
     {{75, 0, 150, 20}, {315, 0, 150, 20}, {540, 0, 150, 20}, {820, 0, 150, 20}, {75, 20, 780, 20}, {175, 40, 500, 20}}},
    {"Aggregate",
     Q::kAggregate,
     {{75, 4, 150, 16},
      {315, 4, 150, 16},
      {820, 4, 150, 16},
      {75, 24, 780, 16},
      {125, 44, 200, 16},
      {385, 44, 200, 16},
      {675, 44, 250, 16}}},
    {"Script", Q::kScript, {{75, 0, 150, 20}, {315, 0, 150, 20}, {820, 0, 150, 20}, {75, 20, 780, 40}}},
    {"Template",
     Q::kTemplate,
     {{75, 4, 150, 20},
      {315, 4, 150, 20},
      {520, 4, 80, 20},
      {650, 4, 80, 20},
      {820, 4, 150, 20},
      {75, 24, 780, 20},
      {175, 44, 500, 20}}},
};

class RWDelegatePlaceTest : public RWDelegateQueryTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RWDelegatePlaceTest, EachStylesWidgetsTakeTheirPlacesInTheRow) {
  SetStyle(GetParam().style);
  QFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  QStyleOptionViewItem option;
  // Differs from the place the view gave the row, and lies away from the origin, so widgets placed
  // in the view's coordinates would be off by 30 and 90.
  option.rect = QRect(30, 90, 1000, 60);
  delegate.updateEditorGeometry(frame, option, Row());
  EXPECT_EQ(frame->geometry(), option.rect);
  std::vector<QRect> places;
  // Comparing whole vectors checks the number of widgets along with their order and places.
  for (QObject* child : frame->children())
    places.push_back(qobject_cast<QWidget*>(child)->geometry());
  EXPECT_EQ(places, GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(Styles, RWDelegatePlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.title); });

} // namespace RWDelegateTest

namespace RWDelegateTest {

//! A style of query row and the texts of its filter-like boxes, in frame
//! order and joined by "|", after the field "Orders.Total" is double-clicked.
struct InsertCase {
  const char* name;
  const char* action; // the Lines menu's action inserting the row
  int style;
  const char* boxes;
};

// The Aggregate text has three bars for four boxes, with the name in the second, which is the
// frame's fifth widget. Script has a box as well, but as its fourth widget, so it stays empty. The
// name goes in without the braces a detail pane adds.
const InsertCase kInsertCases[] = {
    {"Standard", "actionInsertQueryOpen_std", XiRwReportQueryOpenImp::kStandard, "Orders.Total"},
    {"Aggregate", "actionInsertQueryOpen_agg", XiRwReportQueryOpenImp::kAggregate, "|Orders.Total||"},
    {"Script", "actionInsertQueryOpen_scr", XiRwReportQueryOpenImp::kScript, ""},
    {"Template", "actionInsertQueryOpen_tpl", XiRwReportQueryOpenImp::kTemplate, ""},
};

std::string InsertCaseName(const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; }

//! A designer window on a new report with a query-open row of the case's
//! style current, its editor open, and the fields dock holding Orders.Total.
class RWDelegateQueryInsertTest : public qtrwtest::DesignerReportTest,
                                  public ::testing::WithParamInterface<InsertCase> {
protected:
  // Goes the user's way: select the first row, trigger the menu action, then make the new query
  // row current, which opens its editor. The token "Q:" finds the row by its still empty query
  // name, and the style is checked so that an action inserting another kind fails here.
  void SetUp() override {
    window = new KRRW(QString());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAbstractItemModel& model = *window->view->model();
    window->view->setCurrentIndex(model.index(0, 0));
    auto* insert = window->findChild<QAction*>(QString::fromLatin1(GetParam().action));
    ASSERT_NE(insert, nullptr);
    insert->trigger();
    const QModelIndex row = qtrwtest::FindLine(model, "Q:");
    ASSERT_TRUE(row.isValid());
    ASSERT_EQ(TreeModel::lineOf(row)->GetProperty(XiRwReportQueryOpenImp::kStyleFlag).AsShort(), GetParam().style);
    window->view->setCurrentIndex(row);
    frame = qobject_cast<QFrame*>(window->view->indexWidget(row));
    ASSERT_NE(frame, nullptr);
    orders = new QTreeWidgetItem(QStringList{QStringLiteral("Orders")});
    window->rptFields->addTopLevelItem(orders);
    total = new QTreeWidgetItem(orders, QStringList{QStringLiteral("Total")});
  }
  void TearDown() override {
    // The insertion has changed the report, so the flag is reset before the window is deleted. The
    // pointer is null if the window was never made or is already gone; then nothing is written,
    // and deleting null does nothing.
    if (window)
      window->reportChanged = false;
    delete window.data();
  }
  // Searches direct children only, in the order they were added, so text boxes nested deeper in
  // some widget cannot shift the positions between the bars.
  QString Boxes() const {
    QStringList texts;
    for (const RWFilterEdit* box : frame->findChildren<RWFilterEdit*>(Qt::FindDirectChildrenOnly))
      texts << box->toPlainText();
    return texts.join(QLatin1Char('|'));
  }

  QPointer<KRRW> window;
  // Becomes null by itself if the editor is destroyed, which is how the test notices that an
  // insertion closed it.
  QPointer<QFrame> frame;
  QTreeWidgetItem* orders = nullptr;
  QTreeWidgetItem* total = nullptr;
};

// The parentless entry is tried first, while the boxes are still untouched. In a detail pane it
// would leave "{}", here it must change nothing. No box is given the focus by the test: the
// widget's place in the frame decides where the name goes.
TEST_P(RWDelegateQueryInsertTest, ADoubleClickedFieldGoesIntoTheBoxAtTheFifthPlaceOnly) {
  const QString before = Boxes();
  Q_EMIT window->rptFields->itemDoubleClicked(orders, 0);
  EXPECT_EQ(Boxes(), before) << "an entry without a parent inserts nothing";
  Q_EMIT window->rptFields->itemDoubleClicked(total, 0);
  EXPECT_EQ(Boxes(), QString::fromLatin1(GetParam().boxes));
  ASSERT_FALSE(frame.isNull()) << "the editor stays open";
}

INSTANTIATE_TEST_SUITE_P(Styles, RWDelegateQueryInsertTest, ::testing::ValuesIn(kInsertCases), InsertCaseName);

} // namespace RWDelegateTest
