/*
 * Keeps the ordered lines of a report between a fixed first and last line, and moves that list to
 * and from the binary and the text form. The constructor sets up the two outer lines, and the
 * readers, the writers and the removal of inner lines count on finding them at the two ends. The
 * insert methods for new lines all go through one helper, which finds the place, wraps the line in
 * a handle and puts it in the list. Both readers make a line by its kind and put it between the
 * outer lines, in the order of the input. Writing hands the stream or writer to each line in turn
 * and stops at the first that fails.
 */
#include "reports/engine/XiRwReportLineGroup.h"

#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"

XI_DEFINE_IDENTITY(XiRwReportLineGroupImp)

bool IsStreamFailed(const std::ios& stream) { return xirwbinary::Failed(stream); }

// The end line goes in first and the start line is then inserted before it, which leaves start at
// 0 and end at 1. WriteBinary subtracts these two from its count, and ReadBinary starts inserting
// at 1, so both must be present before a read or a write.
XiRwReportLineGroupImp::XiRwReportLineGroupImp(XiRwReportImp* report) : report_(report) {
  InsertAt(XiRwReportLine(new XiRwReportEndImp(this)), 0);
  InsertAt(XiRwReportLine(new XiRwReportBeginImp(this)), 0);
}

XiRwReportLineGroupImp::~XiRwReportLineGroupImp() = default;

void XiRwReportLineGroupImp::InsertAt(const XiRwReportLine& line, int32_t index) { lines_.InsertAt(line, index); }

// Searches from the front and gives the first match. The -1 for no match matters to both callers:
// RemoveLine tests for it, and InsertNewAfter adds 1 to it and so inserts at 0.
int32_t XiRwReportLineGroupImp::IndexOf(const XiRwReportLine& line) const {
  for (int32_t index = 0; index < lines_.Count(); ++index) {
    if (lines_.SlotAt(index)->Equals(line))
      return index;
  }
  return -1;
}

void XiRwReportLineGroupImp::RemoveLine(const XiRwReportLine& line) {
  const int32_t index = IndexOf(line);
  if (index >= 0)
    lines_.RemoveAt(index);
}

int32_t XiRwReportLineGroupImp::RemoveInnerLines() {
  // Removing at 1 moves the next inner line into that place, so the index stays fixed. Five lines
  // take three passes and leave the outer two; a list of two is not touched.
  while (lines_.Count() >= 3)
    lines_.RemoveAt(1);
  return lines_.Count();
}

XiRwReportLine& XiRwReportLineGroupImp::InsertNewAfter(XiRwReportLine& result, const XiRwReportLine& after,
                                                       XiRwReportLineImp* line) {
  // The place first: the caller may pass one handle as both result and after.
  const int32_t index = IndexOf(after) + 1;
  // The new line gets its handle before it enters the list, so the caller's result and the list
  // share one line object. For an after at position 2 the new line lands at 3, and the lines from
  // 3 on move up by one.
  result = XiRwReportLine(line);
  InsertAt(result, index);
  return result;
}

XiRwReportLine& XiRwReportLineGroupImp::InsertQueryOpenAfter(XiRwReportLine& result, const XiRwReportLine& after) {
  return InsertNewAfter(result, after, new XiRwReportQueryOpenImp(this));
}

XiRwReportLine& XiRwReportLineGroupImp::InsertSectionOpenAfter(XiRwReportLine& result,
                                                               const XiRwReportLine& after) {
  return InsertNewAfter(result, after, new XiRwReportSectionOpenImp(this));
}

XiRwReportLine& XiRwReportLineGroupImp::InsertQueryCloseAfter(XiRwReportLine& result, const XiRwReportLine& after) {
  return InsertNewAfter(result, after, new XiRwReportQueryCloseImp(this));
}

XiRwReportLine& XiRwReportLineGroupImp::InsertPageBreakAfter(XiRwReportLine& result, const XiRwReportLine& after) {
  return InsertNewAfter(result, after, new XiRwReportPageBreakImp(this));
}

XiRwReportLine& XiRwReportLineGroupImp::InsertClearHeadersAfter(XiRwReportLine& result,
                                                                const XiRwReportLine& after) {
  return InsertNewAfter(result, after, new XiRwReportClearHeadersImp(this));
}

XiRwReportLine& XiRwReportLineGroupImp::InsertDetailAfter(XiRwReportLine& result, const XiRwReportLine& after,
                                                          int32_t detailKind) {
  // Get hands on a plain pointer from a temporary handle. The temporary lives until the whole
  // return expression is done, and by then both result and the list hold the line.
  return InsertNewAfter(result, after, XiRwReportDetailImp::MakeNew(this, detailKind).Get());
}

int32_t XiRwReportLineGroupImp::GetReportWidth() const {
  return report_ ? report_->GetLineWidth() : XiRwReportImp::kDefaultWidth;
}

XiDbDatabase& XiRwReportLineGroupImp::GetDatabaseAt(XiDbDatabase& result, int32_t index) const {
  // Without a report the result is cleared, so a database the caller's handle held before is not
  // mistaken for an answer.
  if (!report_) {
    result.Clear();
    return result;
  }
  return result = report_->GetDatabase(index);
}

bool XiRwReportLineGroupImp::WriteBinary(std::ostream& out) const {
  // A list of five lines writes a count of 3. The loop below still visits all five, which agrees
  // with the count because the start and end lines have no record.
  xirwbinary::WriteInt16(out, static_cast<int16_t>(lines_.Count() - 2));
  if (!IsStreamFailed(out)) {
    for (int32_t index = 0; index < lines_.Count(); ++index) {
      if (!(*lines_.SlotAt(index))->WriteBinary(out))
        return false;
    }
  }
  return !IsStreamFailed(out);
}

// Every refusal gives an empty handle: a failed read, an unknown kind, a detail kind out of range
// or a line that cannot read its fields. Start and end kinds fall to the default case too, so a
// record cannot add a second outer line.
XiRwReportLine XiRwReportLineGroupImp::ReadBinaryRecord(std::istream& in) {
  int16_t kind = 0;
  if (!xirwbinary::ReadInt16(in, kind))
    return XiRwReportLine();
  XiRwReportLine line;
  switch (kind) {
  case XiRwReportLineImp::kQueryOpen: line = XiRwReportLine(new XiRwReportQueryOpenImp(this)); break;
  case XiRwReportLineImp::kClose: line = XiRwReportLine(new XiRwReportQueryCloseImp(this)); break;
  case XiRwReportLineImp::kPageBreak: line = XiRwReportLine(new XiRwReportPageBreakImp(this)); break;
  case XiRwReportLineImp::kClearHeaders: line = XiRwReportLine(new XiRwReportClearHeadersImp(this)); break;
  case XiRwReportLineImp::kSectionOpen: line = XiRwReportLine(new XiRwReportSectionOpenImp(this)); break;
  case XiRwReportLineImp::kDetail: {
    // The detail kind becomes the kind of the line's output lines: only the
    // three detail kinds are taken.
    int16_t detailKind = 0;
    if (!xirwbinary::ReadInt16(in, detailKind) || detailKind < XiRwReportDetailImp::kPageHeader ||
        detailKind > XiRwReportDetailImp::kBody)
      return XiRwReportLine();
    line = XiRwReportLine(new XiRwReportDetailImp(this, detailKind));
    break;
  }
  default: return XiRwReportLine();
  }
  if (!line->ReadBinary(in))
    return XiRwReportLine();
  return line;
}

bool XiRwReportLineGroupImp::ReadBinary(std::istream& in) {
  int16_t count = 0;
  if (!xirwbinary::ReadInt16(in, count))
    return false;
  // Position 1 is right after the start line. Three records go to 1, 2 and 3 and push the end line
  // to 4; inner lines already in the group move behind those read.
  int32_t position = 1;
  for (int16_t record = 0; record < count; ++record) {
    const XiRwReportLine line = ReadBinaryRecord(in);
    if (!line) {
      // Takes out only what this read put in, from the back so that the lower positions stay
      // valid. When the third record fails, position is 3 and the lines at 2 and 1 are removed.
      for (int32_t index = position - 1; index >= 1; --index)
        lines_.RemoveAt(index);
      return false;
    }
    InsertAt(line, position++);
  }
  // The view is rebuilt once, after the last record. A failed read returns earlier without telling
  // it, as the list is then the same as before.
  if (designerView_)
    designerView_->RebuildLines();
  return true;
}

bool XiRwReportLineGroupImp::ReadTextElement(XiResNodeReader& reader) {
  XiRwReportLine line;
  switch (reader.GetPropertyId()) {
  case 5008: line = XiRwReportLine(new XiRwReportClearHeadersImp(this)); break;
  case 5009: line = XiRwReportLine(new XiRwReportPageBreakImp(this)); break;
  case 5010: line = XiRwReportLine(new XiRwReportQueryCloseImp(this)); break;
  // Both ids are read as a section open line.
  case 5011:
  case 5045: line = XiRwReportLine(new XiRwReportSectionOpenImp(this, reader)); break;
  case 5012: line = XiRwReportLine(new XiRwReportQueryOpenImp(this, reader)); break;
  case 5013: line = XiRwReportLine(new XiRwReportDetailImp(this, XiRwReportDetailImp::kBody, reader)); break;
  case 5024: line = XiRwReportLine(new XiRwReportDetailImp(this, XiRwReportDetailImp::kPageHeader, reader)); break;
  case 5025: line = XiRwReportLine(new XiRwReportDetailImp(this, XiRwReportDetailImp::kPageFooter, reader)); break;
  default: (void)reader.ReportUnexpectedProperty(); return false;
  }
  // The last place is that of the end line, so inserting there pushes it back by one and keeps the
  // elements in reading order.
  InsertAt(line, lines_.Count() - 1);
  return true;
}

bool XiRwReportLineGroupImp::WriteText(XiResElementWriter& writer) const {
  for (int32_t index = 0; index < lines_.Count(); ++index) {
    if (!(*lines_.SlotAt(index))->WriteText(writer))
      return false;
  }
  return true;
}

void XiRwReportLineGroupImp::FitDetailColumnsToWidth() {
  const int32_t width = GetReportWidth();
  for (int32_t index = 0; index < lines_.Count(); ++index) {
    const XiRwReportLine& line = *lines_.SlotAt(index);
    if (line->GetKind() != XiRwReportLineImp::kDetail)
      continue;
    // The kind test above is what makes this unchecked cast valid.
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    // Summed in 32 bits: a 16-bit total would wrap past 32,767 and stop scaling.
    int32_t total = 0;
    for (int32_t column = 0; column < detail.GetColumnCount(); ++column)
      total += detail.GetColumnAt(column)->GetWidth() + 3;
    // A line without columns has a total of 0 and is left alone, which also keeps the division
    // below from a zero divisor. A line narrower than the report is not widened.
    if (total <= 0 || total < width)
      continue;
    // The total counts 3 units more for each column, while the factor is applied to the column
    // widths alone and the fraction is dropped. With a report width of 100 and two columns of 97,
    // the total is 200, the factor 0.5 and each column becomes 48.
    const double scale = static_cast<double>(width) / total;
    for (int32_t column = 0; column < detail.GetColumnCount(); ++column) {
      const XiRwReportColumn& each = detail.GetColumnAt(column);
      each->SetWidth(static_cast<uint16_t>(static_cast<int32_t>(each->GetWidth() * scale)));
    }
  }
}
