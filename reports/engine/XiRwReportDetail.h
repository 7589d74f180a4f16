// The detail report line and its columns: a line of output (page header,
// page footer or ordinary detail) whose columns each hold a text template,
// a width in hundredths of an inch and an alignment. The binary record holds
// the detail kind, the line's font and the columns; the text element is 5024
// (page header), 5025 (page footer) or 5013 (detail) with a column element
// 5027 for each column. Templates, fonts and output arrive with the report
// output.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiRwReportColumnImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwReportColumnImp)
public:
  XiRwReportColumnImp() = default;
  XiRwReportColumnImp(const XiString& text, int16_t width, int32_t alignment)
      : text_(text), width_(width), alignment_(alignment) {}

  const XiString& GetText() const { return text_; }
  int16_t GetWidth() const { return width_; }
  void SetWidth(int16_t width) { width_ = width; }
  int32_t GetAlignment() const { return alignment_; }

  //! The column record: the text with its zero byte, the width, the alignment.
  bool ReadBinary(std::istream& in);
  bool WriteBinary(std::ostream& out) const;
  //! The children of a column element (5038 text, 5039 width).
  void ReadElement(XiResNodeReader& reader);
  bool WriteText(XiResElementWriter& writer) const;

private:
  XiString text_;
  int16_t width_ = 100;
  int32_t alignment_ = 0;
};

using XiRwReportColumn = XiHandle<XiRwReportColumnImp>;

class XiRwReportDetailImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportDetailImp, XiRwReportLineImp)
public:
  enum DetailKind : int16_t { kPageHeader = 0, kPageFooter = 1, kBody = 2 };

  XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind)
      : XiRwReportLineImp(owner, kDetail), detailKind_(static_cast<int16_t>(detailKind)) {}
  //! A line of the detail kind with the columns of the element under the reader.
  XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind, XiResNodeReader& reader);

  //! A line of the same group and detail kind with copies of the columns.
  XiRwReportDetailImp(const XiRwReportDetailImp& other);

  XiString GetCaption() const override;
  XiRwReportLine Clone() const override;
  //! Sends the line's columns to the consumer as an output line of its
  //! detail kind at the report's level, then runs the base step.
  bool Execute(const XiRwReportConsumer& consumer) override;
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;

  int16_t GetDetailKind() const { return detailKind_; }
  int32_t GetColumnCount() const { return columns_.Count(); }
  const XiRwReportColumn& GetColumnAt(int32_t index) const { return *columns_.SlotAt(index); }
  void AppendColumn(const XiRwReportColumn& column) { columns_.Append(column); }

private:
  int16_t detailKind_;
  XiString fontFamily_;
  int32_t pointSize_ = 10;
  int32_t styleBits_ = 0;
  XiTypedArray<XiRwReportColumn> columns_{10};
};

using XiRwReportDetail = XiHandle<XiRwReportDetailImp>;
