// What the tests of the report designer window share: reports over the sales
// database written as short scripts, their line order and layout trees read
// back as text, and report files written into a folder of the test's own.
//
// A script is blank-separated line tokens: "Q:name" a query-open line named
// so over the table "Orders", "S" a section-open line, "D:text" a detail line
// showing the text, "C" a close line, "B" a page break, "H" clear headers.
// The same tokens name the lines in the texts read back, with "<" for
// "Report Start" and ">" for "Report End"; a tree is its rows in order, each
// row followed by its children in brackets.
#pragma once

#include "qtreports/KRRW.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/TreeModel.h"
#include "qtreports/tests/QtReportsRunSupport.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReportTextForm.h"

#include <QFrame>
#include <QSplitter>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sstream>
#include <string>

namespace qtrwtest {

inline std::string LineToken(const XiRwReportLine& line) {
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen: return std::string("Q:") + line->GetName().GetText();
  case XiRwLineKind::SectionOpen: return "S";
  case XiRwLineKind::Detail: return std::string("D:") + line->GetProperty(0).AsString().GetText();
  case XiRwLineKind::QueryClose: return "C";
  case XiRwLineKind::PageBreak: return "B";
  case XiRwLineKind::ClearHeaders: return "H";
  case XiRwLineKind::ReportStart: return "<";
  case XiRwLineKind::ReportEnd: return ">";
  default: return "?";
  }
}

//! The report's lines in report order.
inline std::string ReportText(const XiRwReportImp& report) {
  std::string text;
  const XiRwReportLineGroupImp& group = report.LineGroup();
  for (int32_t at = 0; at < group.Count(); ++at)
    text += (at ? " " : "") + LineToken(group.LineAt(at));
  return text;
}

//! The report's lines that have items in layout-only mode.
inline std::string LayoutReportText(const XiRwReportImp& report) {
  std::string text;
  const XiRwReportLineGroupImp& group = report.LineGroup();
  for (int32_t at = 0; at < group.Count(); ++at) {
    const std::string token = LineToken(group.LineAt(at));
    if (token != "C" && token != "S")
      text += (text.empty() ? "" : " ") + token;
  }
  return text;
}

inline std::string ItemsText(const QStandardItem& parent) {
  std::string text;
  for (int row = 0; row < parent.rowCount(); ++row) {
    const QStandardItem* item = parent.child(row);
    text += (row ? " " : "") + LineToken(TreeModel::lineOf(item));
    if (item->rowCount() > 0)
      text += "[" + ItemsText(*item) + "]";
  }
  return text;
}

inline std::string LayoutTree(const QStandardItemModel& model) { return ItemsText(*model.invisibleRootItem()); }

inline void PreOrder(const QStandardItem& parent, std::string& text) {
  for (int row = 0; row < parent.rowCount(); ++row) {
    text += (text.empty() ? "" : " ") + LineToken(TreeModel::lineOf(parent.child(row)));
    PreOrder(*parent.child(row), text);
  }
}

//! The lines of the items in pre-order.
inline std::string PreOrderText(const QStandardItemModel& model) {
  std::string text;
  PreOrder(*model.invisibleRootItem(), text);
  return text;
}

//! The index of the first row (in pre-order) whose line has the token.
inline QModelIndex FindLine(const QAbstractItemModel& model, const std::string& token,
                            const QModelIndex& parent = QModelIndex()) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (LineToken(TreeModel::lineOf(index)) == token)
      return index;
    if (const QModelIndex found = FindLine(model, token, index); found.isValid())
      return found;
  }
  return QModelIndex();
}

class DesignerReportTest : public SalesReportTest {
protected:
  DesignerReportTest() { ReleaseReportSchema(); }
  ~DesignerReportTest() override { ReleaseReportSchema(); }

  //! Adds the script's lines before "Report End".
  void Build(const std::string& script) { Build(*report, script); }
  static void Build(XiRwReportImp& target, const std::string& script) {
    XiRwReportLineGroupImp& group = target.LineGroup();
    std::stringstream tokens(script);
    for (std::string token; tokens >> token;) {
      const XiRwReportLine& before = group.LineAt(group.Count() - 2);
      XiRwReportLine line;
      switch (token[0]) {
      case 'Q': {
        group.InsertQueryOpenAfter(line, before);
        auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
        query.SetTableName(XiString("Orders"));
        query.SetText(XiRwReportQueryOpenImp::kIndexName, XiString("Primary"));
        query.SetQueryName(XiString(token.substr(2).c_str()));
        break;
      }
      case 'S': group.InsertSectionOpenAfter(line, before); break;
      case 'D':
        group.InsertDetailAfter(line, before, XiRwReportDetailImp::kBody);
        line->SetProperty(0, XiValue::InitFromText(token.substr(2).c_str()));
        break;
      case 'C': group.InsertQueryCloseAfter(line, before); break;
      case 'B': group.InsertPageBreakAfter(line, before); break;
      case 'H': group.InsertClearHeadersAfter(line, before); break;
      default: ADD_FAILURE() << "no line token " << token; break;
      }
    }
  }
  //! Writes a report of the script into the folder; its full name.
  QString WriteReport(const char* name, const std::string& script) {
    XiRwReportImp written(report->GetViews(), false);
    Build(written, script);
    const QString file = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(xirwtextform::WriteTextForm(written, XiString(file.toLocal8Bit().constData())));
    return file;
  }

  //! A shown, active designer window on a new report whose one detail line
  //! is current (with its row editor open); the caller deletes it.
  static KRRW* WindowOnNewDetail() {
    auto* window = new KRRW(QString());
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    window->view->setCurrentIndex(window->view->model()->index(0, 0));
    window->insertDetailLine(XiRwReportDetailImp::kBody);
    window->view->setCurrentIndex(FindLine(*window->view->model(), "D:"));
    return window;
  }

  //! The first column pane of the detail row editor open on the window's current row; null without one.
  static RWDtlEdit* CurrentFirstPane(const KRRW& window) {
    const auto* frame = qobject_cast<QFrame*>(window.view->indexWidget(window.view->currentIndex()));
    const auto* splitter = frame ? qobject_cast<QSplitter*>(frame->children().value(0)) : nullptr;
    return splitter ? qobject_cast<RWDtlEdit*>(splitter->widget(0)) : nullptr;
  }

  QTemporaryDir folder;
  restest::CatalogueTexts names{ReportNames()};
};

} // namespace qtrwtest
