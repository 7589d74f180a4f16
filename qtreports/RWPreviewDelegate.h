// The painting of preview rows. Each row of a preview model holds one output
// line; the delegate paints it as the report lays it out: the columns side by
// side over the row's background, each in its own font and colour (the line's
// colour where the column has none), as plain text by its alignment or, when
// its text holds "<!DOCTYPE html", as rich text that is not clipped to its
// column. In the preview a column is as wide as its width in pixels and the
// next one starts 3 pixels after the last pixel of the one before.
//
// A page break shows a blue marker; clear-headers and end-of-pass rows are 2
// pixels high and empty; other control rows are empty. A header, footer or
// detail row is as high as its line measured in screen metrics, which the
// line keeps once measured. Rows that hold no output line are painted and
// sized by the base delegate.
#pragma once

#include <QStyledItemDelegate>

class RWPreviewDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  //! The text of a page-break row.
  static constexpr const char* kPageBreakText = "--- Page Break --";

  explicit RWPreviewDelegate(QObject* parent = nullptr);
  ~RWPreviewDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
