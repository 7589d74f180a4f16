/*
 * Turns a column's text, a mix of literal text and expressions in braces, into tokens for a run,
 * and stores the column in the binary and the text form. Prepare parses the text and then checks
 * the aggregates of its expressions; MakeOutputColumn hands the resulting tokens on with width,
 * alignment, font and colour, so it has to come after Prepare. A failed step leaves a message and
 * a position in the column. Free functions beside the class cut long text into pieces that fit a
 * width and convert fonts to and from their text element.
 */
#include "reports/engine/XiRwReportColumn.h"

#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwTextElements.h"

#include <QFontMetrics>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

XI_DEFINE_IDENTITY(XiRwReportColumnImp)

namespace {

//! Alignment codes and their keywords in the text form.
constexpr struct {
  int32_t code;
  int32_t keyword;
} kAlignments[] = {{XiRwReportColumnImp::AlignLeft, 5042},
                   {XiRwReportColumnImp::AlignRight, 5041},
                   {XiRwReportColumnImp::AlignCenter, 5043},
                   {XiRwReportColumnImp::AlignWrap, 5044}};

// A column may stand without a line, so callers must expect null here.
XiRwReportImp* ReportOf(const XiRwReportDetailImp* line) { return line ? line->GetReport() : nullptr; }

bool IsSeparator(char c) { return c == '\0' || c == ' ' || c == '\r' || c == '\n'; }

//! The cut shared by both measures: tooWide(n) tells whether the first n
//! characters are wider than the width; cutWord(length) how many characters
//! of a word too wide alone go into the piece.
XiString NextPiece(XiString& text, const std::function<bool(size_t)>& tooWide,
                   const std::function<size_t(size_t)>& cutWord) {
  // p runs ahead word by word, while b keeps the end of the last word that still fitted. The text
  // is replaced by what remains after the piece, so a caller gets piece after piece by calling
  // again.
  const std::string all(text.GetText());
  const size_t length = all.size();
  size_t p = 0;
  size_t b = 0;
  bool stopped = false;
  for (;;) {
    while (p < length && !IsSeparator(all[p]))
      ++p;
    if (tooWide(p)) {
      stopped = true;
      break;
    }
    b = p;
    while (p < length && all[p] == ' ')
      ++p;
    // A line break ends the piece even where more would fit. The break character goes into neither
    // the piece nor the rest.
    if (p < length && (all[p] == '\r' || all[p] == '\n')) {
      text = XiString(all.substr(p + 1).c_str());
      return XiString(all.substr(0, p).c_str());
    }
    if (p >= length)
      break;
  }
  if (!stopped) {
    text = XiString();
    return XiString(all.c_str());
  }
  // No word end has fitted yet, so the first word must be cut inside. cutWord has to answer at
  // least 1, or the text would never get shorter.
  if (b == 0) {
    const size_t n = cutWord(length);
    text = XiString(all.substr(n).c_str());
    return XiString(all.substr(0, n).c_str());
  }
  // The space at b stays with the piece, so the rest starts behind it. With a limit of 10
  // characters, "hello big world" gives "hello big " and leaves "world"; with a limit of 9 the
  // piece is the same, one space over the limit.
  text = XiString(all.substr(b + 1).c_str());
  return XiString(all.substr(0, b + 1).c_str());
}

} // namespace

// Cuts the end first, so a text of nothing but white space comes out empty. The cast matters
// because isspace is undefined for negative char values.
XiString TrimSpaces(const XiString& text) {
  const std::string all(text.GetText());
  size_t end = all.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(all[end - 1])))
    --end;
  size_t begin = 0;
  while (begin < end && std::isspace(static_cast<unsigned char>(all[begin])))
    ++begin;
  return XiString(all.substr(begin, end - begin).c_str());
}

// A width of zero or less counts as 0, and a piece still takes one character. With a width of 4,
// "abcdefgh" gives "abcd" and then "efgh".
XiString NextPieceByCharacters(XiString& text, int32_t width) {
  const auto limit = static_cast<size_t>(std::max(width, 0));
  return NextPiece(
      text, [limit](size_t count) { return count > limit; },
      [limit](size_t length) { return std::max<size_t>(1, std::min(limit, length)); });
}

XiString NextPieceByWidth(XiString& text, int32_t width, const QFont& font) {
  const QFontMetrics metrics(font);
  const QString all = text.ToQString();
  const auto measured = [&](size_t count) {
    return metrics.horizontalAdvance(all.left(static_cast<qsizetype>(count)));
  };
  const auto cutWord = [&](size_t length) {
    // Halves the range to find the longest prefix that fits, which relies on the advance growing
    // with the length. n is the last length tried, not always one that fits.
    int64_t low = 1;
    int64_t high = static_cast<int64_t>(length);
    int64_t n = 1;
    while (low <= high) {
      const int64_t mid = (low + high) / 2;
      const int32_t at = measured(static_cast<size_t>(mid));
      n = mid;
      if (at > width)
        high = mid - 1;
      else if (at < width)
        low = mid + 1;
      else
        break;
    }
    // Steps back when the last try was too wide. With 8 characters of 10 pixels each and a width
    // of 25, the search tries 4, 2 and 3 and stops at 3, which is 30 wide; this brings n down to
    // 2.
    while (n > 1 && measured(static_cast<size_t>(n)) > width)
      --n;
    return static_cast<size_t>(n);
  };
  return NextPiece(text, [&](size_t count) { return measured(count) > width; }, cutWord);
}

bool ReadReportFontElement(XiResNodeReader& reader, QFont& font) {
  // Collects into a font of its own, so that a failure leaves the caller's font untouched.
  // Properties missing from the element keep the values set here: 10 points, and neither bold,
  // italic nor underlined.
  QFont read;
  read.setPointSize(10);
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return false;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // The family can come as a keyword here or as a name under 5062; when both are present, the
    // later one wins.
    case 5028:
      switch (reader.GetKeyword()) {
      case 5030: read.setFamily(QFont().family()); break;
      case 5031: read.setFamily(QStringLiteral("Courier New")); break;
      case 5032: read.setFamily(QStringLiteral("Times")); break;
      case 5033: read.setFamily(QStringLiteral("Helvetica")); break;
      case 5056: read.setFamily(QStringLiteral("Verdana")); break;
      default: break;
      }
      break;
    case 5034: read.setBold(reader.GetBool()); break;
    case 5035: read.setItalic(reader.GetBool()); break;
    case 5036: read.setUnderline(reader.GetBool()); break;
    case 5037: read.setPointSize(std::max(1, reader.GetShort())); break;
    case 5062: read.setFamily(reader.GetString().ToQString()); break;
    default: break;
    }
  }
  if (read.family().isEmpty())
    return false;
  // The same replacement is made when writing, so keyword 5033 ends up as Arial and is written
  // back under that name.
  if (read.family() == QLatin1String("Helvetica"))
    read.setFamily(QStringLiteral("Arial"));
  font = read;
  return true;
}

// A font without a family writes no element and still counts as success, since the reader would
// reject an element that leaves the family empty.
bool WriteReportFontElement(XiResElementWriter& writer, const QFont& font) {
  using namespace xirwtext;
  QString family = font.family();
  if (family.isEmpty())
    return true;
  if (family == QLatin1String("Helvetica"))
    family = QStringLiteral("Arial");
  if (!writer.BeginById(5026) || !WriteTextElement(writer, 5062, XiString(family)) ||
      !WriteNumberElement(writer, 5037, font.pointSize()))
    return false;
  // Only flags that are set are written; the reader starts with all three off, so a missing one
  // reads back as false.
  for (const auto& [id, set] : {std::pair{5034, font.bold()}, {5035, font.italic()}, {5036, font.underline()}}) {
    if (set && !WriteFlagElement(writer, id, true))
      return false;
  }
  return writer.End(5026);
}

// A new column starts as wide as the whole report line and takes over its line's font. Without a
// line, or a line without a report, the width keeps its default.
XiRwReportColumnImp::XiRwReportColumnImp(XiRwReportDetailImp* ownerLine)
    : ownerLine_(ownerLine), text_(XiValue::InitFromString(XiString())), tokens_(new XiRwTokenListImp()) {
  if (const XiRwReportImp* report = ReportOf(ownerLine))
    width_ = report->GetLineWidth();
  if (ownerLine)
    font_ = ownerLine->GetFont();
}

XiRwReportColumnImp::XiRwReportColumnImp(XiRwReportDetailImp* ownerLine, XiResNodeReader& reader)
    : XiRwReportColumnImp(ownerLine) {
  // Drops the line width set by the other constructor, so an element without a width gives 0 and
  // not the full line.
  width_ = 0;
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadTextChild(reader))
      (void)reader.ReportUnexpectedProperty();
  }
}

// The copy keeps the source's own font and colour: the designer moves a line
// by cloning it, and a moved line that dropped them would print differently.
XiRwReportColumnImp::XiRwReportColumnImp(const XiRwReportColumnImp& source, XiRwReportDetailImp* ownerLine)
    : ownerLine_(ownerLine), columnIndex_(source.columnIndex_), width_(source.width_), font_(source.font_),
      color_(source.color_), alignment_(source.alignment_),
      text_(source.text_ ? XiValue::InitCopy(*source.text_) : XiValue::InitFromString(XiString())),
      tokens_(new XiRwTokenListImp()) {}

// Such a column belongs to no line, so Parse works with a null report and line index 0, and
// CheckTokens skips the aggregate check.
XiRwReportColumnImp::XiRwReportColumnImp(const XiString& text, uint16_t width, int32_t alignment)
    : ownerLine_(nullptr), width_(width), alignment_(alignment), text_(XiValue::InitFromString(text)),
      tokens_(new XiRwTokenListImp()) {}

void XiRwReportColumnImp::SetText(const XiValue& value) {
  if (!value)
    return;
  if (!text_)
    text_ = XiValue::InitFromString(XiString());
  text_->CopyFrom(*value);
}

// The check runs only after a successful parse, so a parse error keeps its own message and
// position.
bool XiRwReportColumnImp::Prepare(const XiRwReportConsumer& consumer) { return Parse(consumer) && CheckTokens(); }

// Rebuilds the token list from the start, so it can be called again after the text has changed.
// Each pass of the loop takes either the literal text up to the next brace or one braced
// expression.
bool XiRwReportColumnImp::Parse(const XiRwReportConsumer& consumer) {
  tokens_->RemoveAll();
  const std::string all(GetTextString().GetText());
  const size_t length = all.size();
  XiRwReportImp* report = ReportOf(ownerLine_);
  const int16_t lineIndex = ownerLine_ ? ownerLine_->IndexInGroup() : 0;
  size_t i = 0;
  while (i < length) {
    if (all[i] != '{') {
      const size_t brace = std::min(all.find('{', i), length);
      tokens_->Append(XiRwToken(
          new XiRwTokenStringImp(XiString(all.substr(i, brace - i).c_str()), static_cast<uint16_t>(i))));
      i = brace;
      continue;
    }
    const size_t start = i + 1;
    std::string expression;
    std::string picture;
    bool inPicture = false;
    bool inQuotes = false;
    int32_t depth = 0;
    for (i = start; i < length && all[i] != '}'; ++i) {
      const char c = all[i];
      // The first comma outside quotes and square brackets separates the expression from its
      // picture; later commas belong to the picture. "{Price, ZZ,ZZ9}" gives the expression
      // "Price" and the picture "ZZ,ZZ9".
      if (c == ',' && !inPicture && !inQuotes && depth == 0) {
        inPicture = true;
        continue;
      }
      // Inside quotes, a quote after a backslash does not end the quoted part. Quotes protect
      // commas and brackets only: a closing brace ends the loop even between them.
      if (c == '"' && (!inQuotes || all[i - 1] != '\\'))
        inQuotes = !inQuotes;
      if (inPicture) {
        picture += c;
        continue;
      }
      if (c == '[' && !inQuotes)
        ++depth;
      else if (c == ']' && !inQuotes && depth > 0)
        --depth;
      expression += c;
    }
    if (i >= length) {
      errorText_ = XiString("Expression missing closing }");
      errorPosition_ = static_cast<int32_t>(length);
      return false;
    }
    ++i;
    const XiString trimmed = TrimSpaces(XiString(expression.c_str()));
    // Empty braces add no token and are no error.
    if (trimmed.IsEmpty())
      continue;
    const XiRwExpr parsed = ParseReportExpression(trimmed, report, consumer, lineIndex);
    if (IsReportExpressionError(parsed)) {
      XiString message;
      if (parsed)
        parsed->GetErrorText(message);
      errorText_ = message;
      // The parser counts from the start of the expression, so the offset makes it a position in
      // the column's text. In "Total {Price}" the expression starts at 7, and an error at 3 is
      // reported at 10.
      errorPosition_ = (parsed ? parsed->GetPosition() : 0) + static_cast<int32_t>(start);
      return false;
    }
    std::string shown(TrimSpaces(XiString(picture.c_str())).GetText());
    // One pair of enclosing quotes is taken off the picture; spaces inside them survive, as the
    // trimming came before.
    if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"')
      shown = shown.substr(1, shown.size() - 2);
    tokens_->Append(XiRwToken(
        new XiRwTokenExprImp(parsed, XiString(shown.c_str()), static_cast<uint16_t>(start), report)));
  }
  return true;
}

bool XiRwReportColumnImp::CheckTokens() {
  for (int32_t index = 0; index < tokens_->Count(); ++index) {
    const XiRwToken& token = tokens_->At(index);
    if (token->IsLiteral())
      continue;
    // Set before the check, so a rejected aggregate already points at its expression. It therefore
    // changes on success too; only a false result makes it an error position.
    errorPosition_ = token->GetStart();
    if (ownerLine_ && !ownerLine_->CheckAggregates(token->GetExpression(), errorPosition_, errorText_))
      return false;
  }
  return true;
}

XiRwOutputColumn XiRwReportColumnImp::MakeOutputColumn() const {
  XiRwTokenList frozen;
  return XiRwOutputColumn(new XiRwOutputColumnImp(width_, tokens_->Freeze(frozen), alignment_, font_, color_));
}

// Rewrites a picture with zeros after the decimal point, looking at the first braced part alone.
// "{Amount,ZZ9.00}" has its point at 3 and its last zero at 5 within the picture, so two decimals
// result: "{Amount,ZZZZZZZZZZ9.99}". Without a picture, a point or a zero behind it, the text
// comes back unchanged.
XiString XiRwReportColumnImp::UpgradePicture(const XiString& text) {
  const std::string all(text.GetText());
  const size_t b = all.find('{');
  if (b == std::string::npos)
    return text;
  const size_t e = all.find('}', b);
  const size_t c = all.find(',', b);
  if (e == std::string::npos || c == std::string::npos || c > e)
    return text;
  // A second comma inside the braces ends the picture; it and what follows are kept as they are.
  const size_t c2 = all.find(',', c + 1);
  const size_t end = c2 != std::string::npos && c2 < e ? c2 : e;
  const std::string picture = all.substr(c + 1, end - c - 1);
  const size_t dot = picture.find('.');
  const size_t lastZero = picture.rfind('0');
  if (picture.empty() || dot == std::string::npos || lastZero == std::string::npos || dot >= lastZero)
    return text;
  const std::string upgraded =
      all.substr(0, c + 1) + "ZZZZZZZZZZ9." + std::string(lastZero - dot, '9') + all.substr(end);
  return XiString(upgraded.c_str());
}

bool XiRwReportColumnImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  XiString text;
  int16_t width = 0;
  int16_t alignment = 0;
  if (!ReadZeroEnded(in, text) || !ReadInt16(in, width) || !ReadInt16(in, alignment))
    return false;
  const XiRwReportImp* report = ReportOf(ownerLine_);
  // Relies on the report's version having been set before its lines are read.
  if (report && report->GetVersion() < 107)
    text = UpgradePicture(text);
  text_ = XiValue::InitFromString(text);
  width_ = static_cast<uint16_t>(width);
  alignment_ = alignment;
  return !Failed(in);
}

// Field order and sizes must match ReadBinary. Font and colour are not part of this record.
bool XiRwReportColumnImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  WriteZeroEnded(out, GetTextString());
  WriteInt16(out, static_cast<int16_t>(width_));
  WriteInt16(out, static_cast<int16_t>(alignment_));
  return !Failed(out);
}

// False means the property was not understood, an unknown alignment keyword included, and the
// reading constructor then reports it. An unusable font element is still accepted and leaves the
// font as it was.
bool XiRwReportColumnImp::ReadTextChild(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case 5026: (void)ReadReportFontElement(reader, font_); return true;
  case 5038: text_ = XiValue::InitFromString(reader.GetString()); return true;
  case 5039: width_ = static_cast<uint16_t>(reader.GetShort()); return true;
  case 5059: color_ = QColor(reader.GetString().ToQString()); return true;
  case 5040: {
    const int32_t keyword = reader.GetKeyword();
    for (const auto& each : kAlignments) {
      if (each.keyword == keyword) {
        alignment_ = each.code;
        return true;
      }
    }
    return false;
  }
  default: return false;
  }
}

bool XiRwReportColumnImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  if (!writer.BeginById(5027) || !WriteTextElement(writer, 5038, GetTextString()) ||
      !WriteNumberElement(writer, 5039, width_))
    return false;
  // A column without a colour draws black, and says so.
  const QColor color = color_.isValid() ? color_ : QColor(Qt::black);
  if (!WriteTextElement(writer, 5059, XiString(color.name())))
    return false;
  for (const auto& each : kAlignments) {
    // By its number: the keyword names come from the project.
    if (each.code == alignment_ && !WriteNumberElement(writer, 5040, each.keyword))
      return false;
  }
  return WriteReportFontElement(writer, font_) && writer.End(5027);
}
