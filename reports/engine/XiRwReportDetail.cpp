/*
 * Builds, edits, stores and runs one report line as a row of columns. The row is filled by the
 * designer's calls, from a text element, from a binary record or by copying another line; its
 * columns point back to this line. In a run, Prepare has the columns parse their texts, Execute
 * turns them into one output line for the consumer, and Reset drops the parsed tokens. AddColumn
 * and ReadBinary also fit the row to the report's line width, while reading a text element keeps
 * the widths as they come.
 */
#include "reports/engine/XiRwReportDetail.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwTextElements.h"

#include <string>

XI_DEFINE_IDENTITY(XiRwReportDetailImp)

namespace {

//! The text element of each detail kind.
int32_t DetailElementId(int16_t detailKind) {
  switch (detailKind) {
  case XiRwReportDetailImp::kPageHeader: return 5024;
  case XiRwReportDetailImp::kPageFooter: return 5025;
  default: return 5013;
  }
}

//! The narrowest a column gets when the row is fitted, and the width of a
//! new column when the room left is out of reason.
constexpr int32_t kNarrowest = 10;
constexpr int32_t kNewColumnWidth = 100;

//! The Qt family of a framework font family code; the toolkit's default for 0 and unknown codes.
QString FamilyOfCode(int32_t code) {
  switch (code) {
  case 1: return QStringLiteral("Courier New");
  case 2: return QStringLiteral("Times");
  case 3: return QStringLiteral("Helvetica");
  case 4: return QStringLiteral("Verdana");
  default: return QFont().family();
  }
}

} // namespace

XiRwReportDetailImp::XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind)
    : XiRwReportLineImp(owner, kDetail), lineColor_(Qt::black), background_(Qt::white, Qt::SolidPattern),
      detailKind_(static_cast<int16_t>(detailKind)) {
  XiFont::Get(&frameworkFont_, 0, 10, 0, 0, 0);
  // Without a report the font stays the toolkit's default.
  if (const XiRwReportImp* report = GetReport())
    font_ = QFont(report->GetDefaultFontFamily(), report->GetDefaultFontSize());
}

XiHandle<XiRwReportDetailImp> XiRwReportDetailImp::MakeNew(XiRwReportLineGroupImp* owner, int32_t detailKind) {
  const XiHandle<XiRwReportDetailImp> line(new XiRwReportDetailImp(owner, detailKind));
  // On an empty line AddColumn chooses no width, so this first column keeps the one its
  // constructor gave it unless FitColumns has to cut it.
  line->AddColumn(false, 0);
  return line;
}

XiRwReportDetailImp::XiRwReportDetailImp(XiRwReportLineGroupImp* owner, int32_t detailKind,
                                         XiResNodeReader& reader)
    : XiRwReportDetailImp(owner, detailKind) {
  // A line read without a colour draws black and writes none.
  lineColor_ = QColor();
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  // A child the detail does not take is stepped over without a message.
  while (reader.Next()) {
    if (!ReadChild(reader))
      reader.StepOver();
  }
}

bool XiRwReportDetailImp::ReadChild(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case 5026: {
    QFont font;
    if (ReadReportFontElement(reader, font))
      SetFont(font);
    // True even when the family came out empty and the font was not taken: the element has been
    // read, and false would make the constructor call StepOver on it.
    return true;
  }
  // Columns are numbered in the order their elements come.
  case 5027: AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(this, reader))); return true;
  // A name QColor does not know gives an invalid colour, which WriteText leaves out just like a
  // missing one.
  case 5059: lineColor_ = QColor(reader.GetString().ToQString()); return true;
  case 5060: headerName_ = reader.GetString().ToQString(); return true;
  case 5061: isFooter_ = reader.GetBool() ? 1 : 0; return true;
  case 5064: {
    QColor color;
    int32_t pattern = Qt::SolidPattern;
    if (reader.IsComposite() && reader.ExpectComposite()) {
      while (reader.Next()) {
        if (reader.GetPropertyId() == 5065)
          color = QColor(reader.GetString().ToQString());
        else if (reader.GetPropertyId() == 5066)
          pattern = reader.GetShort();
      }
    }
    // The styles after DiagCrossPattern are gradients and textures, which a brush cannot be built
    // from with a colour and a style alone. A stored 15, the linear gradient, therefore becomes
    // solid.
    if (pattern < Qt::NoBrush || pattern > Qt::DiagCrossPattern)
      pattern = Qt::SolidPattern;
    background_ = QBrush(color, static_cast<Qt::BrushStyle>(pattern));
    return true;
  }
  default: return false;
  }
}

// The copy keeps the source's font, colours, background and preview marks,
// as its columns keep theirs: the designer moves a line by cloning it, and a
// moved line that dropped them would print differently.
XiRwReportDetailImp::XiRwReportDetailImp(const XiRwReportDetailImp& other)
    : XiRwReportLineImp(other), frameworkFont_(other.frameworkFont_), font_(other.font_), lineColor_(other.lineColor_), background_(other.background_),
      headerName_(other.headerName_), isFooter_(other.isFooter_), detailKind_(other.detailKind_) {
  // Each column is copied, not shared: a column has one owner line, and an edit to the clone must
  // not change the source.
  for (int32_t index = 0; index < other.columns_.Count(); ++index)
    columns_.Append(XiRwReportColumn(new XiRwReportColumnImp(**other.columns_.SlotAt(index), this)));
}

XiRwReportLine XiRwReportDetailImp::Clone() const { return XiRwReportLine(new XiRwReportDetailImp(*this)); }

void XiRwReportDetailImp::AppendColumn(const XiRwReportColumn& column) {
  column->SetOwnerLine(this);
  // Taken before the append, while the count still equals the position the column is about to get.
  column->SetColumnIndex(static_cast<uint16_t>(columns_.Count()));
  columns_.Append(column);
}

// With a line of 750 and columns of 400 and 300, the new column gets the 50 left. With 400 and 350
// nothing is left, so it gets 100 and the row is 100 too wide. Added at the end, it keeps its 100
// and the first column drops to 300. Added at position 0, it is itself narrowed first, to 10, and
// the next column goes from 400 to 390.
void XiRwReportDetailImp::AddColumn(bool after, int32_t position) {
  const int32_t index = after ? position + 1 : position;
  const XiRwReportColumn column(new XiRwReportColumnImp(this));
  if (columns_.Count() > 0) {
    const XiRwReportImp* report = GetReport();
    const int32_t lineWidth = report ? report->GetLineWidth() : XiRwReportImp::kDefaultWidth;
    int32_t width = lineWidth - SumColumnWidths(0, columns_.Count());
    if (width < kNarrowest || width > kNewColumnWidth)
      width = kNewColumnWidth;
    column->SetWidth(static_cast<uint16_t>(width));
  }
  columns_.InsertAt(column, index >= columns_.Count() ? -1 : index);
  // The insertion moves the columns behind it, so their stored indexes must be set again;
  // ShowInEditor names a column to the designer by that index.
  RenumberColumns();
  FitColumns(0, columns_.Count());
}

void XiRwReportDetailImp::RemoveColumn(int32_t index) {
  if (columns_.Count() == 1)
    return;
  // The other columns keep their widths. The next AddColumn takes up the room left when it lies
  // between 10 and 100.
  columns_.RemoveAt(index);
  RenumberColumns();
}

void XiRwReportDetailImp::RenumberColumns() {
  for (int32_t index = 0; index < columns_.Count(); ++index)
    (*columns_.SlotAt(index))->SetColumnIndex(static_cast<uint16_t>(index));
}

int32_t XiRwReportDetailImp::SumColumnWidths(int32_t from, int32_t to) const {
  int32_t sum = 0;
  for (int32_t index = from; index < to; ++index)
    sum += (*columns_.SlotAt(index))->GetWidth();
  return sum;
}

// The range limits which columns may shrink, but the sum covers the whole row and is taken again
// after each change. For a line of 750 and widths 50, 400 and 400 the excess is 100: the first
// column stops at 10, the sum is then 810, and the second gives up the remaining 60 to end at 340.
// When every column in the range is at 10 and the row is still too wide, it stays so.
void XiRwReportDetailImp::FitColumns(int32_t from, int32_t to) {
  const XiRwReportImp* report = GetReport();
  const int32_t lineWidth = report ? report->GetLineWidth() : XiRwReportImp::kDefaultWidth;
  // Summed in 32 bits: a 16-bit sum of wide columns would wrap and stop the fit.
  for (int32_t index = from; index < to; ++index) {
    const int32_t sum = SumColumnWidths(0, columns_.Count());
    if (sum <= lineWidth)
      return;
    const XiRwReportColumn& column = *columns_.SlotAt(index);
    // Signed, because the excess can be larger than the column: 50 less 100 is -50. It has to be
    // compared with the minimum before the cast, which would turn it into a large 16-bit width.
    const int32_t width = column->GetWidth() - (sum - lineWidth);
    column->SetWidth(static_cast<uint16_t>(width < kNarrowest ? kNarrowest : width));
  }
}

// The columns have fonts of their own, which this does not touch; ReadBinary passes the new font
// on to them itself.
void XiRwReportDetailImp::SetFont(const QFont& font) {
  font_ = font;
  XiFont::Get(&frameworkFont_, 0, font.pointSize(), font.bold() ? 1 : 0, font.italic() ? 1 : 0,
              font.underline() ? 1 : 0);
}

void XiRwReportDetailImp::SetFrameworkFont(const XiFont& font) {
  frameworkFont_ = font;
  // A null font is stored all the same, and the Qt font keeps its last look.
  if (!font)
    return;
  // A negative requested family means there is none to use, and the font's actual family is taken
  // instead.
  font_.setFamily(FamilyOfCode(font->RequestedFamily() >= 0 ? font->RequestedFamily() : font->GetFamily()));
  if (font->GetSize() > 0)
    font_.setPointSize(font->GetSize());
  font_.setBold(font->IsBold());
  font_.setUnderline(font->IsUnderline());
  font_.setItalic(font->IsItalic());
}

bool XiRwReportDetailImp::IsDefaultExpandHeader() const {
  const XiRwReportImp* report = GetReport();
  return report && headerName_ == report->GetDefaultExpandHeader();
}

bool XiRwReportDetailImp::Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext&) {
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwReportColumn& column = *columns_.SlotAt(index);
    if (column->Prepare(consumer))
      continue;
    SetErrorText(column->GetErrorText());
    // The columns before this one keep their tokens until Reset, and those after it have not been
    // parsed.
    return false;
  }
  return true;
}

void XiRwReportDetailImp::Reset() {
  for (int32_t index = 0; index < columns_.Count(); ++index)
    (*columns_.SlotAt(index))->Reset();
  XiRwReportLineImp::Reset();
}

// The base step's result is dropped: the consumer's answer alone decides whether the run goes on,
// and a null consumer stops it. The columns build their output from their tokens, so Prepare must
// have succeeded first.
bool XiRwReportDetailImp::Execute(const XiRwReportConsumer& consumer) {
  (void)XiRwReportLineImp::Execute(consumer);
  const XiRwReportImp* report = GetReport();
  const XiRwOutputLine line(
      new XiRwOutputLineImp(detailKind_, report ? report->GetNestingLevel() : 0, font_, background_));
  line->SetHeaderName(headerName_);
  line->SetFooter(isFooter_ != 0);
  line->SetTextColor(lineColor_);
  for (int32_t index = 0; index < columns_.Count(); ++index)
    line->AppendColumn((*columns_.SlotAt(index))->MakeOutputColumn());
  return consumer && consumer->ConsumeLine(line);
}

void XiRwReportDetailImp::ShowInEditor(const XiRwReportConsumer& consumer) {
  XiRwReportLineGroupImp* group = GetOwner();
  XiRwReportDesignerView* view = group ? group->GetDesignerView() : nullptr;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwReportColumn& column = *columns_.SlotAt(index);
    // Unlike Prepare, this goes on after a failure, so the designer is told of every bad column.
    // Without a group or view the columns are still prepared, and nothing is shown.
    if (!column->Prepare(consumer) && view)
      view->ShowColumn(IndexInGroup(), column->GetColumnIndex());
  }
}

XiValue XiRwReportDetailImp::GetProperty(int32_t index) const { return (*columns_.SlotAt(index))->GetText(); }

void XiRwReportDetailImp::SetProperty(int32_t index, const XiValue& value) {
  (*columns_.SlotAt(index))->SetText(value);
}

XiString XiRwReportDetailImp::GetCaption() const {
  switch (detailKind_) {
  case kPageHeader: return XiString("Page Header");
  case kPageFooter: return XiString("Page Footer");
  default: return XiString("Detail");
  }
}

// Starts at the name size: the line kind and detail kind that WriteBinary puts first must already
// have been read by the caller.
bool XiRwReportDetailImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  int16_t nameSize = 0;
  // The size counts the closing zero byte, so "Courier New" is stored as 12 and even an empty name
  // as 1. Refusing less also keeps back() below from being called on an empty string.
  if (!ReadInt16(in, nameSize) || nameSize < 1)
    return false;
  std::string name(static_cast<size_t>(nameSize), '\0');
  int32_t pointSize = 0;
  int32_t styleBits = 0;
  int16_t count = 0;
  // The name must end with its zero byte; a length past the bytes left
  // fails the read, and so does a negative column count, which no writer
  // gives: the record is damaged.
  if (!ReadBytes(in, name.data(), nameSize) || name.back() != '\0' ||
      !ReadInt32(in, pointSize) || !ReadInt32(in, styleBits) || !ReadInt16(in, count) || count < 0)
    return false;
  // Collected apart from the line's own columns, so that a record that breaks off among its
  // columns leaves the line's font and row as they were.
  XiTypedArray<XiRwReportColumn> columns(10);
  for (int16_t index = 0; index < count; ++index) {
    const XiRwReportColumn column(new XiRwReportColumnImp(this));
    if (!column->ReadBinary(in))
      return false;
    column->SetColumnIndex(static_cast<uint16_t>(index));
    columns.Append(column);
  }
  // A point size of zero or less is not a size QFont accepts. WriteBinary can store -1, which
  // pointSize() gives for a font sized in pixels; such a font gets the default size.
  QFont font(QString::fromLatin1(name.c_str()));
  if (pointSize > 0)
    font.setPointSize(pointSize);
  font.setBold((styleBits & 1) != 0);
  font.setItalic((styleBits & 2) != 0);
  font.setUnderline((styleBits & 4) != 0);
  SetFont(font);
  // The columns keep the line's font: the record holds none of their own.
  for (int32_t index = 0; index < columns.Count(); ++index)
    (*columns.SlotAt(index))->SetFont(font_);
  columns_ = std::move(columns);
  // A record without columns leaves the line its one initial column.
  if (columns_.Count() == 0)
    AddColumn(false, 0);
  // A file written for a wider line is narrowed to this report's line.
  FitColumns(0, columns_.Count());
  return !Failed(in);
}

// The order of the fields must match ReadBinary. The text colour, background, header name and
// footer flag are not part of this record, so only the text element carries them.
bool XiRwReportDetailImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  const QByteArray family = font_.family().toLatin1();
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteInt16(out, detailKind_);
  WriteInt16(out, static_cast<int16_t>(family.size() + 1));
  out.write(family.constData(), family.size());
  out.put('\0');
  WriteInt32(out, font_.pointSize());
  // Bold and underlined together give 1 + 4 = 5; ReadBinary tests the same bits.
  WriteInt32(out, (font_.bold() ? 1 : 0) | (font_.italic() ? 2 : 0) | (font_.underline() ? 4 : 0));
  WriteInt16(out, static_cast<int16_t>(columns_.Count()));
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if (!(*columns_.SlotAt(index))->WriteBinary(out))
      return false;
  }
  return !Failed(out);
}

bool XiRwReportDetailImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  const int32_t id = DetailElementId(detailKind_);
  // Any write that fails ends the method with the element still open, so after false the writer's
  // output is incomplete.
  if (!writer.BeginById(id) || !WriteReportFontElement(writer, font_))
    return false;
  // Black text and a white background are the defaults and are not written;
  // the preview marks belong to detail lines only.
  if (lineColor_.isValid() && lineColor_.name() != QLatin1String("#000000") &&
      !WriteTextElement(writer, 5059, XiString(lineColor_.name())))
    return false;
  // The flag is written only when set, since a line read without it is no footer.
  if (detailKind_ == kBody &&
      (!WriteTextIfSet(writer, 5060, XiString(headerName_)) || (isFooter_ && !WriteFlagElement(writer, 5061, true))))
    return false;
  // name() gives lower-case "#rrggbb", so the constant must be lower case too. The conditions run
  // from left to right and stop at the first failure, which keeps the colour and pattern between
  // the begin and end of their element.
  if (background_.color().name() != QLatin1String("#ffffff") &&
      (!writer.BeginById(5064) || !WriteTextElement(writer, 5065, XiString(background_.color().name())) ||
       !WriteNumberElement(writer, 5066, static_cast<int32_t>(background_.style())) || !writer.End(5064)))
    return false;
  // Written in row order, because reading numbers the columns by the order of their elements.
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if (!(*columns_.SlotAt(index))->WriteText(writer))
      return false;
  }
  return writer.End(id);
}
