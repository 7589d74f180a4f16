/*
 * Turns write calls into lines of text and passes them to Put, the one place that hands bytes to
 * the file. The value writers build only the value; WriteValueLine adds the head and the
 * parentheses, at the indentation that BeginComposite and EndComposite keep. The first refused
 * write sets failed_, which stops further output and keeps Finish from committing. Finish does its
 * work once, whether the caller or the destructor gets there first.
 */
#include "resources/text/XiResOutputText.h"

#include "core/XiExprTextInfo.h"
#include "core/XiFileSafety.h"
#include "core/XiNumberText.h"
#include "core/XiStringTableList.h"


XI_DEFINE_IDENTITY(XiResOutputTextImp)

namespace {

constexpr int32_t kCannotOpenMessage = 664;
constexpr int32_t kNotWritableCode = 104;
// A keyword number that its definition has no name for cannot be written in
// a form the reader takes back.
constexpr int32_t kUnnamedKeywordMessage = 789;
constexpr int32_t kContentCode = 101;

bool IsUnnamed(const XiResBaseProperty& definition) { return definition->GetName().IsEmpty(); }

void AppendText(std::string& line, const XiString& text) {
  line.append(text.GetText(), static_cast<size_t>(text.GetLength()));
}

} // namespace

XiResOutputTextImp::XiResOutputTextImp(const XiString& fileName, const XiError& sink, int32_t mode)
    : XiResOutputImp(sink), fileName_(fileName) {
  const bool known = mode == kCreate || mode == kAppend;
  // An unknown mode falls to Append here, but the test of known comes first in the condition
  // below, so Open is not called for it.
  const auto fileMode = mode == kCreate ? XiFileWriter::Mode::Replace : XiFileWriter::Mode::Append;
  if ((known && file_.Open(fileName.GetText(), fileMode)) || !sink)
    return;
  XiString message;
  GetString(message, kCannotOpenMessage, fileName.GetText());
  (void)sink->Report(kNotWritableCode, message); // the writer exists without a file either way
}

XiResOutputTextImp::~XiResOutputTextImp() {
  // Its failure has been reported to the sink; a destructor has no one else to tell.
  (void)Finish();
}

bool XiResOutputTextImp::Finish() {
  if (finished_)
    return finishResult_;
  finished_ = true;
  // No report here: the constructor has already told the sink that the file did not open.
  if (!file_.IsOpen())
    return finishResult_ = false;
  // A refused write leaves the old file in place: nothing is committed.
  finishResult_ = !failed_ && file_.Commit();
  // Only a failed commit is reported here; when failed_ is set, Put has reported the refused write
  // already.
  if (!finishResult_ && !failed_)
    ReportWriteFailure(file_.Error());
  return finishResult_;
}

void XiResOutputTextImp::ReportWriteFailure(int error) {
  const XiError& sink = GetErrorSink();
  if (!sink)
    return;
  XiString message;
  message.Format("Could not write file \"%s\".", fileName_.GetText());
  if (IsDiskFull(error))
    message.Append(" The disk is full or the file has reached its size limit.");
  (void)sink->Report(kNotWritableCode, message);
}

std::string XiResOutputTextImp::EscapeText(const XiString& text) {
  std::string escaped;
  // Room for the worst case, in which every byte takes a backslash: three quotes become six bytes.
  escaped.reserve(static_cast<size_t>(text.GetLength()) * 2 + 1);
  for (const char* cursor = text.GetText(); *cursor; ++cursor) {
    switch (*cursor) {
    case '\n': escaped += "\\n"; break;
    case '"': escaped += "\\\""; break;
    case '\\': escaped += "\\\\"; break;
    default: escaped += *cursor; break;
    }
  }
  return escaped;
}

bool XiResOutputTextImp::Put(std::string_view text) {
  // Once a write has failed, later calls stop here, so the sink gets one write report and no text
  // follows the gap.
  if (!file_.IsOpen() || failed_)
    return false;
  const auto write = [this](const char* bytes, size_t count) {
    if (file_.Write(bytes, count))
      return true;
    failed_ = true;
    ReportWriteFailure(file_.Error());
    return false;
  };
  size_t start = 0;
  // Each pass writes one piece up to a line feed, then CR LF in its place: "a\nb" goes out as "a",
  // CR LF, "b". After a final line feed start equals the size and the loop ends; an empty text
  // writes nothing and answers true.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (!write(text.data() + start, stop - start))
      return false;
    if (end == std::string_view::npos)
      break;
    if (!write("\r\n", 2))
      return false;
    start = end + 1;
  }
  return true;
}

std::string XiResOutputTextImp::BeginLine(const XiResBaseProperty& definition) const {
  // At indentation 2 an unnamed definition with id 1005 gives four spaces and "@1005".
  std::string line(static_cast<size_t>(indentation_) * 2, ' ');
  if (IsUnnamed(definition)) {
    line += '@';
    AppendIntegerText(line, definition->GetId());
  } else {
    AppendText(line, definition->GetName());
  }
  return line;
}

bool XiResOutputTextImp::WriteValueLine(const XiResBaseProperty& definition,
                                        std::string_view value) {
  if (!file_.IsOpen())
    return false;
  std::string line = BeginLine(definition);
  line += "( ";
  line += value;
  // A plain line feed is enough, since Put makes it CR LF.
  line += " )\n";
  return Put(line);
}

std::string XiResOutputTextImp::ExpressionText(const XiExpr& expression) {
  XiExprTextInfoImp textInfo(XiExprStyle::Script, true);
  const XiString text = expression->GetText(textInfo);
  return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

bool XiResOutputTextImp::WritesValuesOnly() const { return false; }

bool XiResOutputTextImp::WriteInclude(const XiString& fileName) {
  std::string line = "#include \"";
  AppendText(line, fileName);
  line += "\"\n";
  return Put(line);
}

bool XiResOutputTextImp::BeginComposite(const XiResBaseProperty& definition) {
  if (!file_.IsOpen())
    return false;
  // The head is built before the indentation rises, so the opening line stands at the parent's
  // level.
  const bool written = Put(BeginLine(definition) + " {\n");
  // Raised even when the write failed, so that the matching EndComposite still finds a level to
  // close.
  ++indentation_;
  return written;
}

bool XiResOutputTextImp::EndComposite() {
  if (!file_.IsOpen() || indentation_ == 0)
    return false;
  // Lowered before the line is built, so the brace lines up with its opening line: from
  // indentation 1 it stands at column 0.
  --indentation_;
  return Put(std::string(static_cast<size_t>(indentation_) * 2, ' ') + "}\n");
}

bool XiResOutputTextImp::WriteName(const XiResBaseProperty& definition, const XiString& text) {
  if (!file_.IsOpen())
    return false;
  // Written apart from WriteValueLine, which would leave its two padding spaces between the
  // parentheses.
  if (text.IsEmpty())
    return Put(BeginLine(definition) + "()\n");
  return WriteValueLine(definition, std::string_view(text.GetText(), text.GetLength()));
}

bool XiResOutputTextImp::WriteString(const XiResBaseProperty& definition, const XiString& text) {
  // Escaping turns line feeds into \n, so the value cannot break its line in two.
  return WriteValueLine(definition, '"' + EscapeText(text) + '"');
}

bool XiResOutputTextImp::WriteKeyword(const XiResBaseProperty& definition, int16_t number) {
  if (!IsUnnamed(definition)) {
    const XiString name = definition->GetKeywordName(number);
    // An empty name means the definition does not know the number; writing it would give empty
    // parentheses and lose the value.
    if (name.IsEmpty())
      return ReportUnnamedKeyword(definition, number);
    return WriteValueLine(definition, std::string_view(name.GetText(), name.GetLength()));
  }
  std::string value;
  AppendIntegerText(value, number);
  return WriteValueLine(definition, value);
}

// The refusal does not set failed_: later elements are still written and Finish can still commit,
// so the false answer is what tells the caller that this element was left out.
bool XiResOutputTextImp::ReportUnnamedKeyword(const XiResBaseProperty& definition,
                                              int16_t number) {
  if (!file_.IsOpen())
    return false;
  if (const XiResErrorSink& sink = GetErrorSink()) {
    XiString message;
    GetStringDefault(message, kUnnamedKeywordMessage, "Keyword %d of %s has no name.",
                     static_cast<int>(number), definition->GetName().GetText());
    (void)sink->Report(kContentCode, message);
  }
  return false;
}

bool XiResOutputTextImp::WriteShort(const XiResBaseProperty& definition, int16_t number) {
  std::string value;
  AppendIntegerText(value, number);
  return WriteValueLine(definition, value);
}

bool XiResOutputTextImp::WriteLong(const XiResBaseProperty& definition, int32_t number) {
  std::string value;
  AppendIntegerText(value, number);
  return WriteValueLine(definition, value);
}

bool XiResOutputTextImp::WriteDouble(const XiResBaseProperty& definition, double number) {
  std::string value;
  AppendGeneralText(value, number, 6);
  return WriteValueLine(definition, value);
}

bool XiResOutputTextImp::WriteBool(const XiResBaseProperty& definition, bool flag) {
  return WriteValueLine(definition, flag ? "True" : "False");
}

bool XiResOutputTextImp::WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) {
  std::string value = "BINARY( ";
  // An empty blob handle counts as size 0, giving "BINARY( 0 )".
  AppendIntegerText(value, blob ? blob->GetSize() : 0);
  value += " )";
  return WriteValueLine(definition, value);
}

bool XiResOutputTextImp::WriteExpression(const XiResBaseProperty& definition,
                                         const XiExpr& expression) {
  if (expression)
    return WriteValueLine(definition, ExpressionText(expression));
  // The empty value still passes through WriteValueLine, so the line keeps its head and
  // parentheses, as in "Filter(  )".
  return WriteValueLine(definition, definition->IsExpressionMayBeEmpty() ? "" : "NULL");
}

bool XiResOutputTextImp::WriteStatement(const XiResBaseProperty&, const XiExpr& expression) {
  if (!file_.IsOpen())
    return false;
  std::string line(static_cast<size_t>(indentation_) * 2, ' ');
  // The definition is not consulted, so an empty statement is NULL even where WriteExpression
  // would write nothing.
  line += expression ? ExpressionText(expression) : std::string("NULL");
  line += '\n';
  return Put(line);
}

bool XiResOutputTextImp::WriteExprItem(uint8_t, int32_t, const void*) { return false; }

bool XiResOutputTextImp::WriteExprList(const XiResNode&) { return false; }

bool XiResOutputTextImp::WriteRawText(const XiString& text) {
  // Neither indentation nor a line end is added: the text must bring its own line feeds, which Put
  // turns into CR LF.
  return Put(std::string_view(text.GetText(), text.GetLength()));
}
