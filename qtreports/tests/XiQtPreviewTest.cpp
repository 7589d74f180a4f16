#include "qtreports/XiQtPreview.h"

#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "qtreports/preview_model.h"
#include "qtreports/tests/QtReportsRunSupport.h"
#include "qtreports/tests/QtReportsTestSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace XiQtPreviewTest {

using qtrwtest::ParseLines;
using qtrwtest::TreeText;

//! Feeds the lines of the script to the consumer, as a run would.
void Feed(XiQtPreviewImp& consumer, const std::string& script) {
  for (const XiRwOutputLine& line : ParseLines(script))
    EXPECT_TRUE(consumer.ConsumeLine(line));
}

//! A consumer over a report of its start and end lines alone, which prepares
//! and outputs nothing of its own.
class ScriptedPreviewTest : public ::testing::Test {
protected:
  ScriptedPreviewTest() { qtrwtest::Application(); }

  XiRwReport report{new XiRwReportImp()};
  XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
};

struct TreeCase {
  const char* title;
  const char* lines;
  const char* tree;
};

const TreeCase kTreeCases[] = {
    {"AnOrdinaryLineNeverClosesAGroup", "D1:A D0 D5", "D1:A[D0 D5]"},
    {"AFooterAtTheGroupsLevelClosesItAndFollowsIt", "D1:A D2 D1!", "D1:A[D2] D1!"},
    {"AFooterDeeperThanTheGroupStaysInIt", "D1:A D2!", "D1:A[D2!]"},
    {"AHeaderAtLevelZeroIsNeverClosed", "D0:Top D1:A D0:B D1!", "D0:Top[D1:A D0:B[D1!]]"},
    {"AHeaderAtTheSameLevelStartsTheNextGroup", "D1:A D2 D1:B D2", "D1:A[D2] D1:B[D2]"},
    {"AShallowerHeaderClosesEveryDeeperGroup", "D1:A D2:B D3:C D4 D1:E", "D1:A[D2:B[D3:C[D4]]] D1:E"},
    {"ControlLinesGoIntoTheInnermostGroup", "D1:A C1 B1 E1 R0", "D1:A[C1 B1 E1 R0]"},
    {"PageHeadersAndFootersAreOrdinaryRowsWhereTheyCame", "D1:A P0 F0 D1!", "D1:A[P0 F0] D1!"},
    {"APageHeaderWithANameOpensAGroupToo", "P1:Top D2 F1!", "P1:Top[D2] F1!"},
    {"LinesOfAnUnknownKindAreLeftOut", "D1:A X1 D2", "D1:A[D2]"},
    {"ColumnsShowTheirTexts", "D1:A=x|y D2=z", "D1:A=x|y[D2=z]"},
};

class PreviewTreeTest : public ScriptedPreviewTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(PreviewTreeTest, NestsRowsUnderTheirHeaders) {
  ASSERT_NE(consumer->GetModel(), nullptr);
  Feed(*consumer, GetParam().lines);
  EXPECT_EQ(TreeText(*consumer->GetModel()), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(Lines, PreviewTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.title); });

TEST_F(ScriptedPreviewTest, RowsHoldTheirLineWithTheRolesOfTheirKind) {
  Feed(*consumer, "D1:Order D2 B2");
  const QStandardItemModel& model = *consumer->GetModel();
  EXPECT_EQ(model.columnCount(), 1);
  const QModelIndex header = model.index(0, 0);
  const QModelIndex detail = model.index(0, 0, header);
  const QModelIndex pageBreak = model.index(1, 0, header);
  for (const QModelIndex& row : {header, detail, pageBreak}) {
    EXPECT_EQ(model.flags(row), Qt::NoItemFlags);
    EXPECT_TRUE(XiRwOutputLineFromVariant(row.data(Qt::EditRole)));
    EXPECT_EQ(XiRwOutputLineFromVariant(row.data(Qt::EditRole)).Get(),
              XiRwOutputLineFromVariant(row.data(Qt::DisplayRole)).Get());
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QString()) << "a row has no display text";
  }
  EXPECT_EQ(header.data(Qt::UserRole + 1).toString(), QStringLiteral("Order"));
  EXPECT_FALSE(detail.data(Qt::UserRole + 1).isValid());
  EXPECT_EQ(detail.data(Qt::BackgroundRole).value<QBrush>(), QBrush(Qt::white));
  EXPECT_FALSE(pageBreak.data(Qt::BackgroundRole).isValid()) << "control rows carry no background";
  EXPECT_EQ(XiRwOutputLineFromVariant(pageBreak.data(Qt::DisplayRole))->OutputLineKind(),
            XiRwOutputLineImp::kPageBreak);
}

TEST_F(ScriptedPreviewTest, TheLineTypeIsKnownByItsNameAndOtherDataHoldsNoLine) {
  EXPECT_EQ(QMetaType::fromName("XiRwOutputLine"), QMetaType::fromType<XiRwOutputLine>());
  EXPECT_FALSE(XiRwOutputLineFromVariant(QVariant(QStringLiteral("D1"))));
  EXPECT_FALSE(XiRwOutputLineFromVariant(QVariant()));
  const XiRwOutputLine line = ParseLines("D1")[0];
  const int32_t before = line->ReferenceCount();
  {
    const QVariant held = XiRwOutputLineToVariant(line);
    EXPECT_EQ(line->ReferenceCount(), before + 1) << "a variant holds a reference";
    EXPECT_EQ(XiRwOutputLineFromVariant(held).Get(), line.Get());
  }
  EXPECT_EQ(line->ReferenceCount(), before);
}

TEST_F(ScriptedPreviewTest, ARowKeepsTheTextsItsColumnsHadWhenTaken) {
  const XiRwTokenList tokens = qtrwtest::Literal("before");
  const XiRwOutputLine line = ParseLines("D1")[0];
  line->AppendColumn(XiRwOutputColumn(new XiRwOutputColumnImp(100, tokens, 0, qtrwtest::LineFont(), QColor())));
  ASSERT_TRUE(consumer->ConsumeLine(line));
  tokens->Append(XiRwToken(new XiRwTokenStringImp(XiString(" and after"), 6)));
  EXPECT_STREQ(line->GetColumn(0)->GetText().GetText(), "before and after");
  EXPECT_EQ(TreeText(*consumer->GetModel()), "D1=before");
}

struct ExpandCase {
  const char* title;
  const char* level;
  const char* lines;
  const char* tree;
};

const ExpandCase kExpandCases[] = {
    {"AllExpandsEveryGroup", "All", "D1:A D2:B D3 D1:C D2", "D1:A+[D2:B+[D3]] D1:C+[D2]"},
    {"ANamedLevelExpandsItsGroupsAndTheirParents", "B", "D1:A D2:B D3 D1:C D2", "D1:A+[D2:B+[D3]] D1:C[D2]"},
    {"NoneExpandsNothing", "None", "D1:A D2:B D3", "D1:A[D2:B[D3]]"},
    {"TheNameIsComparedExactly", "b", "D1:A D2:B D3", "D1:A[D2:B[D3]]"},
    {"AllIsComparedExactly", "all", "D1:A D2", "D1:A[D2]"},
};

class PreviewExpandTest : public ::testing::Test, public ::testing::WithParamInterface<ExpandCase> {
protected:
  PreviewExpandTest() { qtrwtest::Application(); }
};

TEST_P(PreviewExpandTest, ExpandsTheGroupsOfTheReportsExpandLevel) {
  const XiRwReport report(new XiRwReportImp());
  report->SetDefaultExpandHeader(QString::fromLatin1(GetParam().level));
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  report->SetDefaultExpandHeader(QStringLiteral("All")); // too late: the consumer took its copy
  QTreeView view;
  consumer->SetView(&view);
  consumer->AttachView();
  Feed(*consumer, GetParam().lines);
  EXPECT_EQ(TreeText(*consumer->GetModel(), &view), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(Levels, PreviewExpandTest, ::testing::ValuesIn(kExpandCases),
                         [](const ::testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.title); });

TEST_F(ScriptedPreviewTest, WithoutAViewTheGroupsAreOnlyBuilt) {
  consumer->AttachView();
  Feed(*consumer, "D1:A D2");
  EXPECT_EQ(TreeText(*consumer->GetModel()), "D1:A[D2]");
}

// Runs over the records of memory tables.

//! A page break that refuses to run the first time: the line fails once.
class RefusingBreak : public XiRwReportPageBreakImp {
  XI_CHAINED_IDENTITY(RefusingBreak, XiRwReportPageBreakImp)
public:
  using XiRwReportPageBreakImp::XiRwReportPageBreakImp;
  bool Execute(const XiRwReportConsumer& consumer) override {
    if (refused_)
      return XiRwReportPageBreakImp::Execute(consumer);
    refused_ = true;
    return false;
  }

private:
  bool refused_ = false;
};
XI_DEFINE_IDENTITY(RefusingBreak)

class PreviewRunTest : public qtrwtest::SalesReportTest {
protected:
  //! The rows of the model at the top of the tree.
  static int TopRows(const XiQtPreviewImp& consumer) { return consumer.GetModel()->rowCount(); }
};

TEST_F(PreviewRunTest, EachFetchRunsAtMostOneHundredFiftyStepsUntilTheRunHasFinished) {
  // Start, open, 198 records of detail and close, end and the finishing step: 400 steps.
  Query("Orders");
  Detail("{Orders.Id,999}");
  Close();
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  preview_model& model = *consumer->GetModel();
  EXPECT_STREQ(model.metaObject()->className(), "preview_model");
  const int expected[] = {148, 298, 396};
  for (int rows : expected) {
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(TopRows(*consumer), rows);
    EXPECT_FALSE(model.canFetchMore(model.index(0, 0))) << "rows below the top fetch nothing";
    model.fetchMore(model.index(0, 0));
    EXPECT_EQ(TopRows(*consumer), rows);
  }
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(TopRows(*consumer), 396);
  EXPECT_EQ(qtrwtest::RowText(model.index(0, 0)), "D1=001");
  EXPECT_EQ(qtrwtest::RowText(model.index(1, 0)), "E1");
  EXPECT_EQ(qtrwtest::RowText(model.index(394, 0)), "D1=198");
  EXPECT_EQ(qtrwtest::RowText(model.index(395, 0)), "E1") << "a lazy run sends no closing lines";
}

TEST_F(PreviewRunTest, TheViewFetchesWhatItShowsAndEveryRowOnceWhenScrolledToTheEnd) {
  report->SetReportFile(XiString("/reports"), XiString("orders.rpt"));
  report->SetLineWidth(640);
  Query("Orders");
  Detail("{Orders.Id,999}");
  Close();
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  QTreeView view;
  view.setHeaderHidden(true);
  view.resize(400, 300);
  consumer->SetView(&view);
  consumer->AttachView();
  EXPECT_EQ(view.model(), consumer->GetModel());
  EXPECT_FALSE(view.isHeaderHidden());
  EXPECT_EQ(view.columnWidth(0), 640);
  EXPECT_EQ(consumer->GetModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("/reports/orders.rpt"));
  EXPECT_EQ(TopRows(*consumer), 0) << "nothing runs before the view asks";
  view.show();
  qtrwtest::Settle();
  EXPECT_GE(TopRows(*consumer), 148) << "the view fetches what it shows";
  EXPECT_LT(TopRows(*consumer), 396) << "and no more";
  qtrwtest::ScrollToTheEnd(view);
  EXPECT_EQ(TopRows(*consumer), 396);
  EXPECT_TRUE(report->IsRunFinished());

  // Attaching the finished run again shows its rows and runs nothing again.
  QTreeView second;
  consumer->SetView(&second);
  consumer->AttachView();
  second.show();
  qtrwtest::Settle();
  qtrwtest::ScrollToTheEnd(second);
  EXPECT_EQ(TopRows(*consumer), 396);
  EXPECT_EQ(qtrwtest::RowText(consumer->GetModel()->index(2, 0)), "D1=002");
}

TEST_F(PreviewRunTest, ExpandingAGroupRowFetchesNothing) {
  Query("Orders");
  Detail("Order {Orders.Id,999}", "Order");
  Detail("{Orders.Total,9999}");
  Close();
  report->SetDefaultExpandHeader(QStringLiteral("None"));
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  QTreeView view;
  view.resize(400, 300);
  consumer->SetView(&view);
  consumer->AttachView();
  view.show();
  qtrwtest::Settle();
  const int fetched = TopRows(*consumer);
  ASSERT_GT(fetched, 0);
  EXPECT_EQ(qtrwtest::RowText(consumer->GetModel()->index(0, 0)), "D1:Order=Order 001");
  view.expand(consumer->GetModel()->index(0, 0));
  qtrwtest::Settle();
  EXPECT_TRUE(view.isExpanded(consumer->GetModel()->index(0, 0)));
  EXPECT_EQ(TopRows(*consumer), fetched);
  EXPECT_EQ(TreeText(*consumer->GetModel(), nullptr, consumer->GetModel()->index(0, 0)), "D1=0010 E1");
}

TEST_F(PreviewRunTest, AReportThatCannotBePreparedHasNoModelAndLeavesTheViewEmpty) {
  Query("Missing");
  Detail("{Missing.Id,9}");
  Close();
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  EXPECT_FALSE(consumer->IsRunStarted());
  EXPECT_EQ(consumer->GetModel(), nullptr);
  EXPECT_FALSE(boxes.errors.empty()) << "the failing line says why";
  QTreeView view;
  consumer->SetView(&view);
  consumer->AttachView();
  view.show();
  qtrwtest::Settle();
  EXPECT_EQ(view.model(), nullptr);
  EXPECT_TRUE(consumer->ConsumeLine(ParseLines("D1")[0]));
}

TEST_F(PreviewRunTest, ALineThatFailsEndsItsFetchAndTheNextGoesOnAfterIt) {
  Detail("one");
  Group().InsertAt(XiRwReportLine(new RefusingBreak(&Group())), Group().Count() - 1);
  Detail("two");
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  preview_model& model = *consumer->GetModel();
  model.fetchMore(QModelIndex());
  EXPECT_EQ(TreeText(model), "D0=one");
  ASSERT_TRUE(model.canFetchMore(QModelIndex()));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(TreeText(model), "D0=one D0=two");
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(PreviewRunTest, ARunThatFailedFetchesNoMore) {
  (void)rwtest::MakeTable<rwtest::FailingTable>(*sales, "Failing", {"Id", "Total"}, {{1, 10}, {2, 20}, {3, 30}});
  Query("Failing");
  Detail("{Failing.Id,999}");
  Close();
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  preview_model& model = *consumer->GetModel();
  model.fetchMore(QModelIndex());
  EXPECT_EQ(TreeText(model), "D1=001 E1 D1=002 E1");
  EXPECT_TRUE(report->HasRunFailed());
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(PreviewRunTest, ReleasingTheConsumerReleasesItsModelAndEndsTheRun) {
  Query("Orders");
  Detail("{Orders.Id,999}");
  Close();
  XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  QTreeView view;
  consumer->SetView(&view);
  consumer->AttachView();
  QPointer<preview_model> model = consumer->GetModel();
  model->fetchMore(QModelIndex());
  ASSERT_GT(report->GetCurrentLine(), 0);
  const XiRwOutputLine kept = XiRwOutputLineFromVariant(model->index(0, 0).data());
  ASSERT_TRUE(kept);
  consumer = XiQtPreview();
  EXPECT_TRUE(model.isNull());
  EXPECT_EQ(view.model(), nullptr);
  EXPECT_EQ(report->GetCurrentLine(), 0);
  EXPECT_EQ(kept->ReferenceCount(), 1) << "the rows let go of their lines";
}

// A report read from its text form.

class PreviewTextFormTest : public PreviewRunTest {
protected:
  PreviewTextFormTest() { ReleaseReportSchema(); }
  ~PreviewTextFormTest() override { ReleaseReportSchema(); }

  restest::CatalogueTexts names{qtrwtest::ReportNames()};
  QTemporaryDir folder;
};

TEST_F(PreviewTextFormTest, AReportFileRunsIntoAGroupPerRecord) {
  ASSERT_TRUE(folder.isValid());
  Query("Orders");
  Detail("Order {Orders.Id,999}", "Order");
  Detail("{Orders.Total,9999}");
  Detail("end", "", true);
  Close();
  Detail("All orders");
  ASSERT_TRUE(xirwtextform::WriteTextForm(*report, XiString(folder.filePath("orders.rpt"))));

  const XiRwReport loaded(new XiRwReportImp());
  ASSERT_TRUE(xirwfile::Open(*loaded, XiString(folder.path()), XiString("orders.rpt")))
      << (boxes.errors.empty() ? "" : boxes.errors[0]);
  ASSERT_TRUE(loaded->IsTextForm());
  loaded->SetDefaultExpandHeader(QStringLiteral("Order"));
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(loaded);
  ASSERT_TRUE(consumer->IsRunStarted()) << (boxes.errors.empty() ? "" : boxes.errors[0]);
  QTreeView view;
  view.resize(400, 600);
  consumer->SetView(&view);
  consumer->AttachView();
  view.show();
  qtrwtest::ScrollToTheEnd(view);
  EXPECT_TRUE(loaded->IsRunFinished());
  EXPECT_EQ(consumer->GetModel()->headerData(0, Qt::Horizontal).toString(), folder.filePath("orders.rpt"));
  // The footer closes its record's group and follows it; so does the record's end.
  const std::string tree = TreeText(*consumer->GetModel(), &view);
  const std::string first = "D1:Order=Order 001+[D1=0010] D1!=end E1 D1:Order=Order 002+[D1=0020] D1!=end E1 ";
  const std::string last = " D1:Order=Order 198+[D1=1980] D1!=end E1 D0=All orders";
  ASSERT_GT(tree.size(), first.size() + last.size());
  EXPECT_EQ(tree.substr(0, first.size()), first);
  EXPECT_EQ(tree.substr(tree.size() - last.size()), last);
  EXPECT_EQ(consumer->GetModel()->rowCount(), 3 * 198 + 1);
}

} // namespace XiQtPreviewTest
