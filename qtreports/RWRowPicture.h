// The still pictures of the designer's layout-tree rows: each query-open,
// section-open and detail row is drawn as its line's editor would look,
// filled with the line's values (labels, line-edit frames, combo boxes and
// check boxes drawn through the application style with no widget); the other
// kinds show a one-line caption. Everything is read afresh from the item and
// its line at each paint.
//
// The pictures are laid out in fixed pixel offsets from the cell's left edge;
// a query-open row in full mode has three text lines, a section-open row two.
// Detail columns show as framed boxes in their own fonts, colours, widths and
// alignments, with "HEADER" (left of the cell) and "FOOTER" (over the first
// box) written downwards for preview header and footer lines.
#pragma once

#include "reports/engine/XiRwReportLine.h"

#include <QString>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace rwrowpicture {

//! The caption of the line: its kind's name, a close named after the line it
//! closes ("Extra Close Query/Section" when none), empty for a detail line.
QString Caption(const XiRwReportLine& line);

//! Paints the row of the index's line (not empty) into option.rect: the
//! item's background, then the picture or the caption. The painter's font
//! and pen are as they were afterwards.
void Paint(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
           const XiRwReportLine& line);

//! The row height of the line in the window mode for the base height.
int Height(const XiRwReportLine& line, int mode, int baseHeight);

} // namespace rwrowpicture
