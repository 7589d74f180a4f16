/*
 * Checks that the tree model and the report under it stay in step, from the first build through
 * drags and moves of whole blocks. Each test makes a report from a short script and reads the tree
 * back as text, with children in brackets: "< Q:A[D:a C] >". The flat pre-order text of the tree
 * is then compared with the report's own lines. A drag runs in the order of a view: payload, drop,
 * then removal of the source row. Mode 1 hides close and section lines, so comparisons there use
 * the report's text without them.
 */
#include "qtreports/TreeModel.h"

#include "qtreports/XiRwReportLineMetaType.h"
#include "qtreports/tests/DesignerTestSupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>
#include <QMetaType>
#include <QMimeData>
#include <QPersistentModelIndex>

#include <memory>
#include <string>

namespace TreeModelTest {

using qtrwtest::LayoutReportText;
using qtrwtest::PreOrderText;
using qtrwtest::ReportText;
using qtrwtest::LayoutTree;

class TreeModelTest : public qtrwtest::DesignerReportTest {
protected:
  //! The model of the script's report in full editing, or of its file in layout-only mode.
  std::unique_ptr<TreeModel> Model(const std::string& script, int mode) {
    // Mode 0 shows the report built in memory under an empty file name. Mode 1 sends the script
    // through a file and hands the model its path, so the fixture's folder has to be valid first.
    if (mode == 0) {
      Build(script);
      return std::make_unique<TreeModel>(QString(), report, 0);
    }
    const QString file = WriteReport("layout.rpt", script);
    return std::make_unique<TreeModel>(file, report, 1);
  }
  static QModelIndex Find(const QStandardItemModel& model, const std::string& token) {
    return qtrwtest::FindLine(model, token);
  }
  //! Drags the item as the tree view does: the payload, the drop, then the
  //! source row's removal when the drop was taken.
  static bool Drag(TreeModel& model, const QModelIndex& dragged, int row, const QModelIndex& parent) {
    // A row inserted above the source moves it down: with D:c at row 2, a new row at 0 makes that
    // 3. The persistent index follows such changes, while the plain one would name the wrong row
    // by the time of the removal.
    const QPersistentModelIndex source(dragged);
    std::unique_ptr<QMimeData> data(model.mimeData({dragged}));
    // A refused drop must leave the source row alone, or the line would be lost from the tree.
    if (!model.dropMimeData(data.get(), Qt::MoveAction, row, 0, parent))
      return false;
    return model.removeRow(source.row(), source.parent());
  }
  std::string Expected(int mode) const { return mode == 0 ? ReportText(*report) : LayoutReportText(*report); }
};

struct BuildCase {
  const char* title;
  const char* script;
  int mode;
  const char* tree;
};

// Brackets hold the children of a block. Without a close the query runs on to the end and takes
// the Report End as a child. In the last script the first C ends the section and the second the
// query: D:b is still inside Q:A, D:c is at the root, and the section's own lines move up to the
// level where it stood.
const BuildCase kBuildCases[] = {
    {"OnlyStartAndEnd", "", 0, "< >"},
    {"AQueryHoldsItsLinesAndItsClose", "Q:A D:a C D:b", 0, "< Q:A[D:a C] D:b >"},
    {"NestedQueries", "Q:A Q:B D:a C C", 0, "< Q:A[Q:B[D:a C] C] >"},
    {"AnUnclosedQueryTakesTheReportEnd", "Q:A D:a", 0, "< Q:A[D:a >]"},
    {"ACloseWithNoBlockStaysAtTheRoot", "C D:a", 0, "< C D:a >"},
    {"ASectionNestsLikeAQuery", "S D:a C B H", 0, "< S[D:a C] B H >"},
    {"LayoutOnlyHidesCloseLines", "Q:A D:a C D:b", 1, "< Q:A[D:a] D:b >"},
    {"LayoutOnlyNestedQueries", "Q:A Q:B D:a C D:b C D:c", 1, "< Q:A[Q:B[D:a] D:b] D:c >"},
    {"LayoutOnlyShowsASectionsLinesAtItsLevel", "Q:A S D:a C D:b C D:c", 1, "< Q:A[D:a D:b] D:c >"},
};

class TreeModelBuildTest : public TreeModelTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(TreeModelBuildTest, NestsTheLinesByBlock) {
  ASSERT_TRUE(folder.isValid());
  const BuildCase& test = GetParam();
  const std::unique_ptr<TreeModel> model = Model(test.script, test.mode);
  EXPECT_EQ(LayoutTree(*model), test.tree) << boxes.errors.size();
  // The table checks the nesting, this line the order: read from top to bottom, the tree has to
  // give the lines of the report.
  EXPECT_EQ(PreOrderText(*model), Expected(test.mode));
  EXPECT_EQ(model->columnCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TreeModelBuildTest, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.title); });

TEST_F(TreeModelTest, ItemsCarryTheLineTheModeTheHelpTextAndTheFlagsOfTheirKind) {
  ASSERT_TRUE(folder.isValid());
  const std::unique_ptr<TreeModel> model = Model("Q:A D:a B H C S C", 0);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("New Report"));
  EXPECT_EQ(QMetaType::fromName("XiRwReportLine"), QMetaType::fromType<XiRwReportLine>());
  EXPECT_STREQ(model->metaObject()->className(), "TreeModel");
  struct Expect {
    const char* token;
    XiRwLineKind kind;
    Qt::ItemFlags flags;
  };
  const Qt::ItemFlags plain = Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsSelectable;
  const Expect expects[] = {
      {"<", XiRwLineKind::ReportStart, Qt::ItemIsEnabled},
      {">", XiRwLineKind::ReportEnd, Qt::NoItemFlags},
      {"Q:A", XiRwLineKind::QueryOpen, plain | Qt::ItemIsEditable | Qt::ItemIsDropEnabled},
      {"S", XiRwLineKind::SectionOpen, plain | Qt::ItemIsEditable | Qt::ItemIsDropEnabled},
      {"D:a", XiRwLineKind::Detail, plain | Qt::ItemIsEditable},
      {"B", XiRwLineKind::PageBreak, plain},
      {"H", XiRwLineKind::ClearHeaders, plain},
      {"C", XiRwLineKind::QueryClose, plain},
  };
  for (const Expect& expect : expects) {
    SCOPED_TRACE(expect.token);
    const QModelIndex index = Find(*model, expect.token);
    ASSERT_TRUE(index.isValid());
    const QStandardItem* item = model->itemFromIndex(index);
    EXPECT_EQ(item->flags(), expect.flags);
    // The model adds drag and drop to whatever the item allows, so even the Report End, whose item
    // has no flags, reports both. What may really move is decided in dropMimeData, which refuses
    // the Report Start in a test below.
    EXPECT_EQ(model->flags(index), expect.flags | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    EXPECT_EQ(index.data(TreeModel::kModeRole).toInt(), 0);
    EXPECT_EQ(index.data(Qt::WhatsThisRole).toString(), TreeModel::lineHelpText(static_cast<int>(expect.kind)));
    // Details are the one kind without a background of their own; the others get the same light
    // gray pattern.
    EXPECT_EQ(index.data(Qt::BackgroundRole).isValid(), expect.kind != XiRwLineKind::Detail);
    if (expect.kind != XiRwLineKind::Detail) {
      EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>(), QBrush(Qt::lightGray, Qt::Dense6Pattern));
    }
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString()) << "items hold no text";
  }
  EXPECT_EQ(model->flags(QModelIndex()) & Qt::ItemIsDropEnabled, Qt::ItemIsDropEnabled);
  EXPECT_EQ(model->supportedDropActions(), Qt::MoveAction);
  EXPECT_EQ(model->mimeTypes(), QStringList{QStringLiteral("application/rpt_line")});
  // A number without a help text gives an empty string, not an error.
  EXPECT_TRUE(TreeModel::lineHelpText(5).isEmpty());
  EXPECT_TRUE(TreeModel::lineHelpText(42).isEmpty());
  EXPECT_TRUE(TreeModel::lineHelpText(2).endsWith(QStringLiteral("Open Query. ")));
  EXPECT_FALSE(TreeModel::lineOf(QModelIndex())) << "no index holds no line";
  EXPECT_FALSE(XiRwReportLineFromVariant(QVariant(7))) << "a variant of another type holds no line";
}

TEST_F(TreeModelTest, AFileShowsItsNameAndLayoutOnlyModeFindsItemsByTheirLine) {
  ASSERT_TRUE(folder.isValid());
  const QString file = WriteReport("blocks.rpt", "Q:A D:a C D:b");
  const TreeModel model(file, report, 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), file);
  EXPECT_EQ(model.index(0, 0).data(TreeModel::kModeRole).toInt(), 1);
  ASSERT_EQ(ReportText(*report), "< Q:A D:a C D:b >");
  // Positions count the report's lines, hidden ones included: 0 is the start, 1 Q:A, 2 D:a, 3 the
  // close and 4 D:b. In the tree D:b comes at 3, so counting items instead of lines would be one
  // off behind each hidden close.
  EXPECT_EQ(qtrwtest::LineToken(TreeModel::lineOf(model.itemOfLine(4))), "D:b")
      << "the fourth item in pre-order is the Report End";
  EXPECT_EQ(model.itemOfLine(3), nullptr) << "a close line has no item";
  EXPECT_EQ(model.itemOfLine(-1), nullptr);
  EXPECT_EQ(model.itemOfLine(99), nullptr);

  // With a file that does not exist the heading falls back to "New Report", and the report keeps
  // the lines it held before.
  const TreeModel missing(folder.filePath(QStringLiteral("missing.rpt")), report, 1);
  EXPECT_EQ(missing.headerData(0, Qt::Horizontal).toString(), QStringLiteral("New Report"));
  EXPECT_EQ(LayoutTree(missing), "< Q:A[D:a] D:b >") << "the report's lines as they are";
}

TEST_F(TreeModelTest, ThePayloadHoldsTheDraggedLinesPositionOnce) {
  // Twelve details put D:12 at position 12, after the start at 0. A position of two digits shows
  // that the number is written whole, as the text "12".
  const std::unique_ptr<TreeModel> model = Model("D:1 D:2 D:3 D:4 D:5 D:6 D:7 D:8 D:9 D:10 D:11 D:12", 0);
  const QModelIndex twelve = Find(*model, "D:12");
  ASSERT_EQ(twelve.row(), 12);
  // The same index twice and an invalid one: the payload has to drop the repeat and skip the one
  // without a line.
  std::unique_ptr<QMimeData> data(model->mimeData({twelve, twelve, QModelIndex()}));
  QByteArray bytes = data->data(QStringLiteral("application/rpt_line"));
  QDataStream stream(&bytes, QIODevice::ReadOnly);
  QStringList texts;
  while (!stream.atEnd()) {
    QString text;
    stream >> text;
    texts << text;
  }
  EXPECT_EQ(texts, QStringList{QStringLiteral("12")});
}

struct DropCase {
  const char* title;
  const char* script;
  int mode;
  const char* dragged;
  //! The item dropped on or into ("" the root), the row (-1 onto the item).
  const char* target;
  int row;
  const char* tree;
};

// Rows count within the target, the Report Start included: in "< Q:A D:b D:c >" row 3 of the root
// lies before D:c. A drop may not land before the start or after the end, so row 0 of the root
// becomes the place after "<", and the empty area the place before ">". Where an unclosed query
// holds the end, the line goes before that query. In layout-only mode a query takes its hidden
// lines along, and a drop onto it lands behind its hidden close.
const DropCase kDropCases[] = {
    {"ADetailToTheFirstRowOfItsQuery", "Q:A D:a D:b D:c C", 0, "D:c", "Q:A", 0, "< Q:A[D:c D:a D:b C] >"},
    {"ADetailOntoAnotherGoesAfterIt", "D:a D:b D:c", 0, "D:a", "D:c", -1, "< D:b D:c D:a >"},
    {"AQueryMovesItsWholeBlock", "Q:A D:a C D:b D:c", 0, "Q:A", "", 3, "< D:b Q:A[D:a C] D:c >"},
    {"ABlockMovesUpIntoAnotherQuery", "Q:A D:a C Q:B D:b C", 0, "Q:B", "Q:A", 1,
     "< Q:A[D:a Q:B[D:b C] C] >"},
    {"ADropAtTheTopOfTheRootGoesAfterTheStart", "D:a D:b", 0, "D:b", "", 0, "< D:b D:a >"},
    {"ADropOnTheEmptyAreaGoesBeforeTheEnd", "D:a D:b", 0, "D:a", "", -1, "< D:b D:a >"},
    {"ADropOntoTheEndGoesBeforeIt", "D:a D:b", 0, "D:a", ">", -1, "< D:b D:a >"},
    {"ARowBelowTheFirstGoesFirst", "Q:A D:a D:b C", 0, "D:b", "Q:A", -5, "< Q:A[D:b D:a C] >"},
    {"ADropIntoTheEndGoesBeforeIt", "D:a D:b", 0, "D:a", ">", 0, "< D:b D:a >"},
    {"ADropAfterAnUnclosedBlockGoesBeforeIt", "D:a Q:A D:b", 0, "D:a", "", -1, "< D:a Q:A[D:b >]"},
    {"LayoutOnlyKeepsAQueryWithItsHiddenClose", "Q:A D:a C D:b", 1, "Q:A", "D:b", -1, "< D:b Q:A[D:a] >"},
    {"LayoutOnlyDropsAfterAQueryGoAfterItsClose", "Q:A D:a C D:b", 1, "D:b", "Q:A", -1, "< Q:A[D:a] D:b >"},
    {"LayoutOnlyADetailIntoAQuery", "D:b Q:A D:a C", 1, "D:b", "Q:A", 1, "< Q:A[D:a D:b] >"},
    {"LayoutOnlyANestedQueryWithASection", "Q:A S D:a C C D:b", 1, "Q:A", "D:b", -1, "< D:b Q:A[D:a] >"},
};

class TreeModelDropTest : public TreeModelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(TreeModelDropTest, MovesTheLineInTheTreeAndTheReport) {
  ASSERT_TRUE(folder.isValid());
  const DropCase& test = GetParam();
  const std::unique_ptr<TreeModel> model = Model(test.script, test.mode);
  const std::string before = ReportText(*report);
  const QModelIndex dragged = Find(*model, test.dragged);
  ASSERT_TRUE(dragged.isValid());
  const QModelIndex target = *test.target ? Find(*model, test.target) : QModelIndex();
  // Catches a mistyped token: Find would give an invalid index for it, which stands for the root,
  // and the drop would quietly go there.
  ASSERT_EQ(target.isValid(), *test.target != 0);
  ASSERT_TRUE(Drag(*model, dragged, test.row, target));
  EXPECT_EQ(LayoutTree(*model), test.tree);
  // Fails when the drop moved the item but not the line, or put the two in different places.
  EXPECT_EQ(PreOrderText(*model), Expected(test.mode)) << "report " << ReportText(*report);
  // The same tokens in another order give a text of the same length, while a lost or doubled line
  // changes it.
  EXPECT_EQ(ReportText(*report).size(), before.size()) << "every line stays once";
  // The tree built afresh from the report shows what the drop left.
  EXPECT_EQ(LayoutTree(TreeModel(QString(), report, test.mode)), test.tree);
}

INSTANTIATE_TEST_SUITE_P(Drops, TreeModelDropTest, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.title); });

TEST_F(TreeModelTest, DropsThatMoveNothing) {
  const std::unique_ptr<TreeModel> model = Model("Q:A D:a C D:b", 0);
  const std::string tree = LayoutTree(*model);
  const std::string lines = ReportText(*report);
  const QModelIndex detail = Find(*model, "D:b");
  std::unique_ptr<QMimeData> data(model->mimeData({detail}));
  // True does not mean that something moved: an ignored action and data of another format both
  // return true, and the checks at the end still find the tree and the report as they were.
  EXPECT_TRUE(model->dropMimeData(data.get(), Qt::IgnoreAction, 1, 0, QModelIndex()));
  EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, 1, 1, QModelIndex())) << "another column";
  QMimeData text;
  text.setText(QStringLiteral("3"));
  EXPECT_TRUE(model->dropMimeData(&text, Qt::MoveAction, 1, 0, QModelIndex())) << "no line payload";
  // A block cannot go into itself, and a payload naming no movable line moves nothing.
  std::unique_ptr<QMimeData> query(model->mimeData({Find(*model, "Q:A")}));
  EXPECT_FALSE(model->dropMimeData(query.get(), Qt::MoveAction, 0, 0, Find(*model, "D:a")));
  // Row 0 of the root is the Report Start. It gets a payload like any line, and the drop is what
  // refuses it.
  std::unique_ptr<QMimeData> start(model->mimeData({model->index(0, 0)}));
  EXPECT_FALSE(model->dropMimeData(start.get(), Qt::MoveAction, 1, 0, QModelIndex())) << "Report Start stays";
  QMimeData wrong;
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // One text that is no number, one below the range and one past the end: the report has six
  // lines, at positions 0 to 5.
  stream << QStringLiteral("x") << QStringLiteral("-4") << QStringLiteral("99");
  wrong.setData(QStringLiteral("application/rpt_line"), bytes);
  EXPECT_FALSE(model->dropMimeData(&wrong, Qt::MoveAction, 1, 0, QModelIndex()));
  // Compared once after all the drops, so a change made by any of them shows here.
  EXPECT_EQ(LayoutTree(*model), tree);
  EXPECT_EQ(ReportText(*report), lines);
}

// The tree is "< D:b Q:A[D:a >]", so moving the query's block would carry the Report End along and
// leave D:b behind it. The drop is refused and both sides stay as they are.
TEST_F(TreeModelTest, AnUnclosedQueryHoldingTheEndIsNotDragged) {
  const std::unique_ptr<TreeModel> model = Model("D:b Q:A D:a", 0);
  std::unique_ptr<QMimeData> data(model->mimeData({Find(*model, "Q:A")}));
  EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, 1, 0, QModelIndex()));
  EXPECT_EQ(LayoutTree(*model), "< D:b Q:A[D:a >]");
  EXPECT_EQ(ReportText(*report), "< D:b Q:A D:a >");
}

// The third argument is a position in the report, the fourth a row in the new parent. The children
// of Q:A cover five lines, Q:B D:a C D:b C, which go to positions 1 to 5; the result 6 is the
// position right after them.
TEST_F(TreeModelTest, MovingChildrenMovesTheirLinesAsOneRun) {
  const std::unique_ptr<TreeModel> model = Model("D:x Q:A Q:B D:a C D:b C", 0);
  QStandardItem* query = model->itemFromIndex(Find(*model, "Q:A"));
  QStandardItem* root = model->invisibleRootItem();
  // Lifted to the root before "D:x", and in the report right after "Report Start".
  EXPECT_EQ(model->moveChildren(query, root, 1, 1), 6);
  // Q:A stays where it was, now without its close, and the Report End stays at the root: the move
  // does not nest the remaining lines anew.
  EXPECT_EQ(LayoutTree(*model), "< Q:B[D:a C] D:b C D:x Q:A >");
  EXPECT_EQ(ReportText(*report), "< Q:B D:a C D:b C D:x Q:A >");
  EXPECT_EQ(PreOrderText(*model), ReportText(*report));
  // With -1 only the tree changes.
  QStandardItem* nested = model->itemFromIndex(Find(*model, "Q:B"));
  EXPECT_EQ(model->moveChildren(nested, root, -1, 2), -1);
  EXPECT_EQ(LayoutTree(*model), "< Q:B D:a C D:b C D:x Q:A >");
  // Row 2 is right behind Q:B, where its two children already came in pre-order, so tree and
  // report still agree although the report was not touched.
  EXPECT_EQ(ReportText(*report), "< Q:B D:a C D:b C D:x Q:A >");
}

} // namespace TreeModelTest
