// The layout tree model of the report designer window: one item per report
// line in one column, the lines of a query or section block nested under the
// line that opens it, and the drag and drop that moves a line (with its
// block) both in the tree and in the report's line order.
//
// An item holds its line in Qt::EditRole (an XiRwReportLine), the window mode
// in kModeRole, the kind's help text in Qt::WhatsThisRole and its brush in
// Qt::BackgroundRole. In full editing the items in pre-order hold the report's
// lines in report order. In layout-only mode close lines and section-open
// lines get no items (the lines of a section show at the section's level), so
// the items hold the other lines in report order; items are therefore always
// found by the line they hold, never by counting.
//
// Drag payload: mime type "application/rpt_line", a QDataStream of strings,
// each the decimal report position of a dragged line. Drops are moves inside
// the one view, kept between "Report Start" and "Report End".
#pragma once

#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportLine.h"

#include <QList>
#include <QStandardItemModel>
#include <QString>

#include <cstdint>

class QMimeData;
class QStandardItem;

//! The kinds of report lines as the designer window names them.
enum class XiRwLineKind : int32_t {
  QueryOpen = 0,
  QueryClose = 1,
  PageBreak = 2,
  ClearHeaders = 3,
  Detail = 4,
  ReportStart = 5,
  ReportEnd = 6,
  SectionOpen = 7,
};

//! The kind of the line; -1 (no kind) for an empty handle.
XiRwLineKind XiRwLineKindOf(const XiRwReportLine& line);

class TreeModel : public QStandardItemModel {
  Q_OBJECT
public:
  //! The role of the window mode: 0 full editing, 1 layout-only.
  static constexpr int kModeRole = Qt::UserRole + 1;
  static constexpr const char* kMimeType = "application/rpt_line";

  //! Loads the file into the report when it exists, then builds the tree of
  //! the report's lines; the header reads the file name, or "New Report".
  TreeModel(const QString& fileName, XiRwReport& report, int mode, QObject* parent = nullptr);
  ~TreeModel() override;

  static QString lineHelpText(int kind);
  //! The line the item (or index) holds; an empty handle for none.
  static XiRwReportLine lineOf(const QStandardItem* item);
  static XiRwReportLine lineOf(const QModelIndex& index);
  //! The flags an item of the kind gets (before the model adds drag and drop).
  static Qt::ItemFlags itemFlagsFor(XiRwLineKind kind);

  //! The item that holds the line at the report position; null when no item does.
  QStandardItem* itemOfLine(int position) const;
  //! The item that holds the line; null when no item does.
  QStandardItem* itemOfLine(const XiRwReportLine& line) const;
  //! Moves every child of source under destination from firstRow on (copies
  //! with their own nested items, in order) and removes them from source. With
  //! a line position other than -1 the children's lines (with those nested
  //! under them, in tree order) move in the report too, as one run starting at
  //! that position counted after they are taken out. The position after the
  //! run (-1 when called with -1).
  int moveChildren(QStandardItem* source, QStandardItem* destination, int linePosition, int firstRow);

  int mode() const { return mode_; }
  const XiRwReport& GetReport() const { return report_; }

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

Q_SIGNALS:
  //! A drop moved lines in the report.
  void linesMoved();

private:
  void buildTree(XiRwReport report, QList<QStandardItem*> parents, int mode);
  QStandardItem* MakeItem(const XiRwReportLine& line, int mode) const;
  //! The report position of the item's line; -1 when it is not in the report.
  int32_t PositionOf(const QStandardItem* item) const;
  //! The report position of the last line of the item's block: its last
  //! nested line, or in layout-only mode a query's hidden close line.
  int32_t BlockEndOf(const QStandardItem* item) const;
  //! The report position where a line dropped at the row of the parent goes.
  int32_t DropPosition(QStandardItem* parent, int row) const;
  //! Keeps a drop row of the root after "Report Start" and every drop row
  //! before the item of "Report End".
  int ClampDropRow(QStandardItem* parent, int row) const;
  //! Moves the dragged line's block to the drop place; false when it cannot go there.
  bool DropLine(const XiRwReportLine& line, QStandardItem* parent, int row);

  QStandardItem* rootItem;
  QList<QStandardItem*> parentStack;
  XiRwReport report_;
  int mode_ = 0;
};
