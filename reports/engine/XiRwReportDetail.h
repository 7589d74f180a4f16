// The detail report line: a line of output (page header, page footer or
// ordinary detail) made of report columns, with the line's font, text colour
// and background, and its preview marks (a header name, a footer flag). Each
// time the run reaches it, it sends one output line with one output column
// per report column to the run's consumer.
//
// The binary record holds the detail kind, the line's font (family name,
// size, style bits) and the columns; the text element is 5024 (page header),
// 5025 (page footer) or 5013 (detail) holding the font 5026, the colour
// 5059, the header name 5060, the footer flag 5061, the background 5064 and
// a column element 5027 for each column.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"
#include "xi/XiFont.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

class XiRwReportDetailImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportDetailImp, XiRwReportLineImp)
public:
  enum DetailKind : int16_t { kPageHeader = 0, kPageFooter = 1, kBody = 2 };

  //! A line of the kind without columns: the report's default font, black
  //! text on solid white.
  XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind);
  //! A line as the designer inserts it: as above with one column.
  static XiHandle<XiRwReportDetailImp> MakeNew(XiRwReportLineGroupImp* owner, int32_t detailKind);
  //! A line of the detail kind read from the element under the reader.
  XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind, XiResNodeReader& reader);
  //! A copy of every setting and of every column, in the same group.
  XiRwReportDetailImp(const XiRwReportDetailImp& other);

  XiString GetCaption() const override;
  XiRwReportLine Clone() const override;
  //! Prepares every column; the first failure's text becomes the line's.
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  void Reset() override;
  //! Runs the base step, then sends an output line of the detail kind at the
  //! report's level with an output column per column; false when refused.
  bool Execute(const XiRwReportConsumer& consumer) override;
  //! Points the designer at each column that fails to prepare.
  void ShowInEditor(const XiRwReportConsumer& consumer) override;
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;
  //! The text value of the column.
  XiValue GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, const XiValue& value) override;

  int16_t GetDetailKind() const { return detailKind_; }

  // Columns; indexes are in range.
  int32_t GetColumnCount() const { return columns_.Count(); }
  const XiRwReportColumn& GetColumnAt(int32_t index) const { return *columns_.SlotAt(index); }
  //! Appends the column as the line's own, numbered after the others.
  void AppendColumn(const XiRwReportColumn& column);
  //! A new column before (or after) the position, as wide as the room left
  //! (100 when that is below 10 or above 100); then the row is fitted.
  void AddColumn(bool after, int32_t position);
  //! Nothing when the line has one column.
  void RemoveColumn(int32_t index);
  void RenumberColumns();
  //! The widths of the columns from to to - 1, summed in 32 bits.
  int32_t SumColumnWidths(int32_t from, int32_t to) const;
  //! Narrows columns from the left, each to 10 at least, until the row fits the line width.
  void FitColumns(int32_t from, int32_t to);

  // The line's look. The framework font the designer shows mirrors the Qt
  // font (family code, size, bold, italic, underline); a copy shares it.
  const QFont& GetFont() const { return font_; }
  //! Stores the font and makes the framework font of the default family with its size and styles.
  void SetFont(const QFont& font);
  const XiFont& GetFrameworkFont() const { return frameworkFont_; }
  //! Stores the framework font and takes its family, size and styles into the Qt font.
  void SetFrameworkFont(const XiFont& font);
  const QColor& GetLineColor() const { return lineColor_; }
  void SetLineColor(const QColor& color) { lineColor_ = color; }
  const QBrush& GetBackground() const { return background_; }
  void SetBackground(const QBrush& brush) { background_ = QBrush(brush.color(), brush.style()); }
  const QString& GetHeaderName() const { return headerName_; }
  void SetHeaderName(const QString& name) { headerName_ = name; }
  bool IsFooter() const { return isFooter_ != 0; }
  void SetFooter(bool flag) { isFooter_ = flag ? 1 : 0; }
  //! The header name is the report's default expand header name.
  bool IsDefaultExpandHeader() const;

private:
  bool ReadChild(XiResNodeReader& reader);

  XiFont frameworkFont_;
  QFont font_;
  QColor lineColor_;
  QBrush background_;
  QString headerName_;
  uint8_t isFooter_ = 0;
  int16_t detailKind_;
  XiTypedArray<XiRwReportColumn> columns_{10};
};

using XiRwReportDetail = XiHandle<XiRwReportDetailImp>;
