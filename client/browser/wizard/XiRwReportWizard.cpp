/*
 * Opens the report wizard's window and writes the report text file from the choices made there.
 * Run reads the window from the application's resources and hands it a handle on the wizard;
 * GenerateReport then turns the view's access rows into nested queries and the included fields
 * into detail lines in one of three layouts. Helpers pass a list of picks along: it is read from
 * the fields table, resolved against the view's row group, cleared of missing fields and only then
 * laid out. The view's filter is translated before the first element is written, because a filter
 * that loses a part stops the whole report.
 */
#include "client/browser/wizard/XiRwReportWizard.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/wizard/XiRwWizardInternal.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbRange.h"
#include "host/native/XinApp.h"
#include "platform/XinHost.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "reports/engine/XiRwTextElements.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResOutputText.h"
#include "script/XiResScriptCommon.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"

#include <algorithm>
#include <string>
#include <vector>

XI_DEFINE_IDENTITY(XiRwReportWizardImp)

namespace xirwwizard {

// Searches outwards from the middle for the nearest blank, trying the later position first at
// equal distance. The blank stays at the end of the first part: "Order number" has 12 characters,
// so 6, then 7 and 5 are tried, giving "Order " and "number". Positions run from 1 to at most size
// - 1, so a leading blank does not split, and a label under two characters skips the loop. Without
// a split the whole label goes into second, which WriteSplitHeadings relies on.
bool SplitLabel(const XiString& label, XiString* first, XiString* second) {
  const std::string text = label.GetText();
  const int32_t middle = static_cast<int32_t>(text.size()) / 2;
  const auto isBlank = [&](int32_t at) {
    const char c = text[static_cast<size_t>(at)];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  };
  for (int32_t step = 0; step < middle; ++step) {
    for (const int32_t at : {middle + step, middle - step}) {
      if (!isBlank(at))
        continue;
      *first = XiString(text.substr(0, static_cast<size_t>(at) + 1).c_str());
      *second = XiString(text.substr(static_cast<size_t>(at) + 1).c_str());
      return true;
    }
  }
  *first = XiString();
  *second = label;
  return false;
}

} // namespace xirwwizard

namespace {

using namespace xirwtext;

//! The element ids of the report text form that the wizard writes.
enum Element : int32_t {
  kReport = 5001,
  kVersion = 5002,
  kWidth = 5005,
  kPageBreak = 5009,
  kQueryClose = 5010,
  kQueryOpen = 5012,
  kDetail = 5013,
  kTableName = 5014,
  kQueryName = 5016,
  kFilter = 5017,
  kRequiredChildren = 5020,
  kFont = 5026,
  kColumn = 5027,
  kFamily = 5028,
  kInheritedFamily = 5029,
  kBold = 5034,
  kItalic = 5035,
  kUnderline = 5036,
  kColumnText = 5038,
  kColumnWidth = 5039,
  kAlignment = 5040,
  kAlignLeft = 5042,
};

//! The first part of a dotted name (the whole name without a point).
XiString FirstPart(const XiString& name) {
  // Without a point find gives npos, and substr then takes the whole text.
  const std::string text = name.GetText();
  return XiString(text.substr(0, text.find('.')).c_str());
}

bool SameName(const XiString& left, const XiString& right) { return left.Compare(right, 1) == 0; }

//! One included row of the fields table: the access row's name, the field's
//! name and what generation finds for them.
struct Pick {
  XiString rowName;
  XiString fieldName;
  XiDbFieldImp* field = nullptr; //!< null when the access row or its field is gone
  XiString label;                //!< description, else heading, else the field's name
  int32_t width = 0;             //!< layout 3: the column's width
  // The form in which a report column names its field, for example {Orders.Total} for row Orders
  // and field Total.
  XiString Reference() const {
    XiString text("{");
    text += rowName;
    text += ".";
    text += fieldName;
    text += "}";
    return text;
  }
};

//! The writer of the generated report: the element writes of one report.
class ReportWriter {
public:
  explicit ReportWriter(const XiResCompositeProperty& schema) : writer_(XiResBaseProperty(schema.Get())) {}

  void Begin(int32_t id) { Note(writer_.BeginById(id)); }
  // The result of End is dropped; only a failed Begin or value write counts towards Failed.
  void End(int32_t id) { (void)writer_.End(id); }
  void Text(int32_t id, const XiString& text) { Note(WriteTextElement(writer_, id, text)); }
  void Number(int32_t id, int32_t number) { Note(WriteNumberElement(writer_, id, number)); }
  void Flag(int32_t id) { Note(WriteFlagElement(writer_, id, true)); }
  // For elements without content, such as the page break and the query close: they are begun and
  // get no matching End.
  void Simple(int32_t id) { Begin(id); }
  //! A detail line's font: the inherited family, bold and italic, underlined when asked.
  void HeadingFont(bool underline) {
    Begin(kFont);
    Number(kFamily, kInheritedFamily);
    Flag(kBold);
    Flag(kItalic);
    if (underline)
      Flag(kUnderline);
    End(kFont);
  }
  void Column(const XiString& text, int32_t width) {
    Begin(kColumn);
    Text(kColumnText, text);
    Number(kColumnWidth, width);
    Number(kAlignment, kAlignLeft);
    End(kColumn);
  }
  bool Failed() const { return failed_; }
  const XiResNode& GetRoot() const { return writer_.GetRoot(); }

private:
  // A failure sticks, so the layout functions can write on without checking each call, and
  // GenerateReport asks Failed once after the last element.
  void Note(bool written) { failed_ = failed_ || !written; }

  XiResNodeWriter writer_;
  bool failed_ = false;
};

//! The row's column of the name; empty when it has none.
XiDbColumn ColumnNamed(const XiDbRowImp& row, const char* name) {
  // FindColumn gives a bare pointer while callers need a handle, so the column is looked up again
  // by identity to get the handle of the same index.
  const XiDbColumnImp* found = row.FindColumn(XiString(name));
  for (int32_t index = 0; found && index < row.GetColumnCount(); ++index)
    if (row.ColumnAt(index) == found)
      return row.GetColumn(index);
  return XiDbColumn();
}

//! The included rows of the fields table in its order; false when it lacks one of the three columns.
bool ReadIncluded(XiDbTableImp& fields, std::vector<Pick>& picks) {
  // The group's main row is the buffer of the reading: First and Next fill it, and the three
  // columns taken from it here show the values of the current record. They must therefore come
  // from this same row.
  const XiDbRowGroup group(new XiDbRowGroupImp(fields));
  XiDbRowImp& row = *group->GetMainRow();
  const XiDbColumn table = ColumnNamed(row, "TableName");
  const XiDbColumn field = ColumnNamed(row, "FieldName");
  const XiDbColumn included = ColumnNamed(row, "Included");
  if (!table || !field || !included)
    return false;
  // The range itself does the selection, so the loop below sees only records whose Included equals
  // 1.
  const XiExpr filter = included.MakeVariableExpression().MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromBool(1)));
  XiDbRangeArgumentsImp arguments(filter, group);
  const XiDbRange range = fields.MakeRange(arguments);
  if (!range)
    return false;
  for (bool found = range->First(row); found; found = range->Next(row)) {
    Pick pick;
    pick.rowName = table->GetValue().AsString();
    pick.fieldName = field->GetValue().AsString();
    picks.push_back(pick);
  }
  return true;
}

//! Finds each pick's field in the view and its label.
void ResolvePicks(XiDbRowGroupImp& group, std::vector<Pick>& picks) {
  for (Pick& pick : picks) {
    const XiDbAccessRow accessRow = group.FindAccessRow(pick.rowName);
    XiDbTableImp* table = accessRow ? accessRow->GetTable() : nullptr;
    const XiDbField field = table ? table->FindField(pick.fieldName) : XiDbField();
    pick.field = field.Get();
    // Set before the field is tested, so a pick that finds no field still has a label. Description
    // wins over heading, and heading over name.
    pick.label = pick.fieldName;
    if (!field)
      continue;
    if (!field->GetDescription().IsEmpty())
      pick.label = field->GetDescription();
    else if (!field->GetHeading().IsEmpty())
      pick.label = field->GetHeading();
  }
}

//! The report width a field's column takes in layout 3, in characters.
int32_t FieldCharacters(const XiDbFieldImp& field) {
  // A field without a type counts as 0 characters, so in layout 3 its heading alone decides the
  // width. For a domain the larger of display width and domain width is taken; the cast is valid
  // only after the IsKindOf test.
  const XiValueType& type = field.GetType();
  if (!type)
    return 0;
  int32_t characters = type->GetDisplayWidth();
  if (type->IsKindOf(XiDbDomainImp::StaticClassId()))
    characters = std::max(characters, static_cast<const XiDbDomainImp&>(*type).GetWidth());
  return characters;
}

//! Layout 2's two heading lines: the first only when a label was split.
void WriteSplitHeadings(ReportWriter& out, const std::vector<Pick>& picks, int32_t width) {
  std::vector<XiString> firsts, seconds;
  bool split = false;
  for (const Pick& pick : picks) {
    XiString first, second;
    // SplitLabel stands before the || because it must run for every pick to fill first and second.
    // With split in front, the first success would stop the later calls and leave their headings
    // empty.
    split = xirwwizard::SplitLabel(pick.label, &first, &second) || split;
    firsts.push_back(first);
    seconds.push_back(second);
  }
  const auto line = [&](const std::vector<XiString>& texts, bool underline) {
    out.Begin(kDetail);
    out.HeadingFont(underline);
    for (const XiString& text : texts)
      out.Column(text, width);
    out.End(kDetail);
  };
  // An unsplit label has an empty first part, so it appears in the lower, underlined line, next to
  // the second halves of the others. If no label was split the upper line would be blank and is
  // left out.
  if (split)
    line(firsts, false);
  line(seconds, true);
}

//! Layout 1: a line per existing field, its label column first when headings are on, then a page break.
void WriteLayoutOne(ReportWriter& out, const std::vector<Pick>& picks, int32_t width, bool headings) {
  int32_t labelWidth = 0;
  if (headings) {
    int32_t longest = 0;
    for (const Pick& pick : picks)
      longest = std::max(longest, pick.label.GetLength());
    // Ten units per character, but at most half the line. With a width of 800, a longest label of
    // 12 characters gives 120 and leaves 680 for the value; one of 50 characters is held at 400.
    // Without headings labelWidth stays 0 and the value takes the full width.
    labelWidth = std::min(longest * 10, width / 2);
  }
  for (const Pick& pick : picks) {
    out.Begin(kDetail);
    if (headings)
      out.Column(pick.label, labelWidth);
    out.Column(pick.Reference(), width - labelWidth);
    out.End(kDetail);
  }
  out.Simple(kPageBreak);
}

//! Layout 3: the picks in lines that fit the width, each under its headings, then two empty lines.
void WriteLayoutThree(ReportWriter& out, std::vector<Pick>& picks, int32_t width, bool headings) {
  for (Pick& pick : picks) {
    // Reads through pick.field without a test, so picks with no field must have been erased before
    // this call.
    int32_t characters = FieldCharacters(*pick.field);
    if (headings)
      characters = std::max(characters, pick.label.GetLength());
    // The cap at the line width lets even the widest column fit on a line of its own.
    pick.width = std::min(characters * 10, width);
  }
  for (size_t start = 0; start < picks.size();) {
    // The first pick is taken without a test, so each round moves on by at least one. With a width
    // of 800 and columns of 300, 400 and 200, the first two share a line (700) and the third,
    // which would make 900, starts the next.
    size_t end = start + 1;
    int32_t used = picks[start].width;
    while (end < picks.size() && used + picks[end].width <= width)
      used += picks[end++].width;
    if (headings) {
      out.Begin(kDetail);
      out.HeadingFont(false);
      for (size_t index = start; index < end; ++index)
        out.Column(picks[index].label, picks[index].width);
      out.End(kDetail);
    }
    out.Begin(kDetail);
    for (size_t index = start; index < end; ++index)
      out.Column(picks[index].Reference(), picks[index].width);
    out.End(kDetail);
    start = end;
  }
  for (int32_t line = 0; line < 2; ++line) {
    out.Begin(kDetail);
    out.Column(XiString(), width);
    out.End(kDetail);
  }
}

//! The names of the search rows that hang on each access row, ", " between them.
std::vector<XiString> RequiredChildren(const XiDbRowGroupImp& group) {
  // One entry per access row at the same index, so GenerateReport can read it by the row's index.
  // With Orders followed by the search rows Clients and Stock that both hang on it, entry 0 is
  // "Clients, Stock" and the others are empty.
  std::vector<XiString> entries(static_cast<size_t>(group.AccessRowCount()));
  for (int32_t index = 0; index < group.AccessRowCount(); ++index) {
    const XiDbAccessRowImp& row = *group.AccessRowAt(index);
    if (!row.IsKindOf(XiDbSearchAccessRowImp::StaticClassId()))
      continue;
    const XiDbAccessRow master = row.GetMaster();
    // The master is sought by identity among the earlier rows only; a search row whose master is
    // not found there adds nothing.
    for (int32_t before = 0; before < index; ++before) {
      if (group.AccessRowAt(before).Get() != master.Get())
        continue;
      XiString& entry = entries[static_cast<size_t>(before)];
      if (!entry.IsEmpty())
        entry += ", ";
      entry += row.GetName();
      break;
    }
  }
  return entries;
}

//! The text of the first of the group's errors; empty when it holds none.
XiString FirstErrorText(const XiErrorGroupImp& errors) {
  return errors.EntryCount() > 0 ? errors.EntryAt(0)->GetMessage() : XiString();
}

using xirwwizard::Message;
using xirwwizard::ReportInDialog;

} // namespace

void XiRwReportWizardImp::Run(const XiWindow& parent) {
  XinBeginWaitCursor();
  // Without the report schema GenerateReport could write nothing, so the window is not opened at
  // all.
  if (!xirwtextform::GetReportSchema())
    return;
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  // Holds the wizard for the length of the call, and is the handle given to the window.
  const XiRwReportWizard keep(this);
  XiBrErrorScope scope(application);
  const XiString name(kResourceName);
  const XiResProject project = application->FindProjectForName(name);
  const XiResource reader = project ? project->GetResource(name, kElementId, XiString(kTypeName), true) : XiResource();
  (void)application->FlushCollectedErrors();
  if (!reader)
    return;
  const XiRwWizardWindow window = XiRwWizardWindowImp::Read(keep, *reader, parent);
  // Errors found while the window was read go to the reader's sink. They are flushed to the user
  // and the window is not opened.
  if (reader->GetErrorSink()->HasError()) {
    (void)application->FlushCollectedErrors();
    return;
  }
  window->BrInterface().UpdateContext(true);
  // The general message is added only when the failed opening left no collected error of its own
  // to show.
  if (!window->OpenWindow() && !application->GetCollectedErrors()->HasError())
    (void)application->ReportError(kCodeCannotUse, Message(kMsgNotOpened, "The report wizard could not be opened."));
  (void)application->FlushCollectedErrors();
  XinPendingEventsProcess();
}

// Returns true once the file is written; the outcome of the preview does not count. A missing
// view, fields table, row group or schema and a cut filter return false before the file is touched
// and with the window still open.
bool XiRwReportWizardImp::GenerateReport(const XiDbTable& fields, bool narrow, const XiString& path, int16_t style,
                                         bool headings, bool preview, const XiWindow& window) {
  if (!view_ || !fields)
    return false;
  const XiRwReportWizard keep(this); // closing the wizard window lets go of the window's handle
  const XiDbRowGroup group = view_->GetRowGroup();
  const XiResCompositeProperty schema = xirwtextform::GetReportSchema();
  if (!group || !schema)
    return false;
  // The main query's filter first: a view filter that cannot stand there refuses the whole report.
  XiString mainFilter;
  if (const XiExpr& filter = view_->GetFilter()) {
    bool changed = false;
    bool cut = false;
    // Only cut matters here: a variable replaced by its current value sets changed alone and is
    // accepted. The local changed is still needed, since the translation writes through that
    // pointer without a test.
    const XiExpr translated = TranslateFilter(filter, &changed, &cut);
    if (cut) {
      ReportInDialog(kCodeCannotUse, Message(kMsgFilterNotTranslatable,
                                             "The filter may only use the main table's columns and application names."));
      return false;
    }
    if (translated)
      mainFilter = translated->GetTextInStyle(XiExprStyle::Script);
  }

  const int32_t width = narrow ? kNarrowWidth : kWideWidth;
  ReportWriter out(schema);
  out.Begin(kReport);
  out.Text(kVersion, XiString("200"));
  out.Number(kWidth, width);

  std::vector<Pick> picks;
  (void)ReadIncluded(*fields, picks);
  ResolvePicks(*group, picks);
  // A row whose access row or field has gone would print a reference to nothing: it is left out.
  std::erase_if(picks, [](const Pick& pick) { return pick.field == nullptr; });
  const int32_t count = static_cast<int32_t>(picks.size());
  int32_t columnWidth = 10;
  if (style == 2 && count > 0) {
    // Equal columns, rounded down to a multiple of ten: a width of 800 and three picks give 266,
    // then 260. The headings and the detail line below use the same value so that they stay
    // aligned. The count is taken after the erase and tested above, so there is no division by
    // zero.
    columnWidth = ((width / count) / 10) * 10;
    if (headings)
      WriteSplitHeadings(out, picks, columnWidth);
  }

  // A table of this database is written by its name alone, any other with its database's name and
  // a point in front. Without an application the handle is empty, so every table that has a
  // database gets the prefix.
  const XiDbDatabase defaultDatabase =
      XiBrApplication::Instance() ? XiBrApplication::Instance()->GetContext()->GetContextDatabase() : XiDbDatabase();
  const std::vector<XiString> children = RequiredChildren(*group);
  int32_t openQueries = 0;
  for (int32_t index = 0; index < group->AccessRowCount(); ++index) {
    XiDbAccessRowImp& row = *group->AccessRowAt(index);
    out.Begin(kQueryOpen);
    XiString tableName;
    if (XiDbTableImp* table = row.GetTable()) {
      if (table->GetDatabase() && table->GetDatabase() != defaultDatabase.Get()) {
        tableName = table->GetDatabase()->GetName();
        tableName += ".";
      }
      tableName += table->GetName();
    }
    out.Text(kTableName, tableName);
    out.Text(kQueryName, row.GetName());
    XiString filterText = row.GetRestrictionText();
    // Index 0 is the main row, the only one whose columns TranslateVariable lets through, so the
    // view's filter belongs to its query alone.
    if (index == 0 && !mainFilter.IsEmpty()) {
      if (!filterText.IsEmpty())
        filterText += " && ";
      filterText += mainFilter;
    }
    if (!filterText.IsEmpty())
      out.Text(kFilter, filterText);
    if (!children[static_cast<size_t>(index)].IsEmpty())
      out.Text(kRequiredChildren, children[static_cast<size_t>(index)]);
    out.End(kQueryOpen);
    // A search row's query closes at once, while the others stay open so that the detail lines
    // fall inside them. For Orders, search row Clients and Lines, this opens Orders, opens and
    // closes Clients, and opens Lines; two closes follow after the details.
    if (row.IsKindOf(XiDbSearchAccessRowImp::StaticClassId()))
      out.Simple(kQueryClose);
    else
      ++openQueries;
  }

  // With no picks left, or a style other than 1 to 3, the report has its queries but no detail
  // line.
  if (count > 0) {
    switch (style) {
    case 1: WriteLayoutOne(out, picks, width, headings); break;
    case 2:
      out.Begin(kDetail);
      for (const Pick& pick : picks)
        out.Column(pick.Reference(), columnWidth);
      out.End(kDetail);
      break;
    case 3: WriteLayoutThree(out, picks, width, headings); break;
    default: break;
    }
  }
  for (int32_t close = 0; close < openQueries; ++close)
    out.Simple(kQueryClose);
  out.End(kReport);

  const XiErrorGroup errors(new XiErrorGroupImp(0));
  bool written = !out.Failed();
  {
    // The output handle holds this object; the bare pointer is kept for IsOpen and Finish and is
    // used only inside this block.
    auto* text = new XiResOutputTextImp(path, XiError(errors.Get()), XiResOutputTextImp::kCreate);
    const XiResOutput output(text);
    // Finish runs after a failed write too: it then keeps the old file.
    written = written && text->IsOpen() && out.GetRoot()->Write(output, false, false);
    // Finish stands first in the condition so that an earlier failure cannot skip it. An entry in
    // the error group counts as a failure even when the calls reported success.
    written = text->Finish() && written && errors->EntryCount() == 0;
  }
  // The window closes whether or not the file was written, and before the error message or the
  // preview appears.
  if (window)
    (void)window->Close(false);
  if (!written) {
    // When the failure left no error text, as with a refused element write, the message shows the
    // path instead.
    XiString text = FirstErrorText(*errors);
    if (text.IsEmpty())
      text = path;
    ReportInDialog(kCodeCannotUse, text);
    return false;
  }
  if (preview) {
    const XiRwReport report(new XiRwReportImp(false));
    (void)report->RunReportFile(XiString(), path, 2, XiString(), nullptr);
  }
  return true;
}

// Works from the leaves up and returns an empty expression for a part that cannot be kept.
// Operators are built anew around the translated operands. changed must point to a bool, and is
// set when a part is dropped or a variable becomes a literal; cut may be null, and is set only
// when a part is dropped.
XiExpr XiRwReportWizardImp::TranslateFilter(const XiExpr& expression, bool* changed, bool* cut) const {
  if (!expression)
    return XiExpr();
  const auto drop = [&] {
    *changed = true;
    if (cut)
      *cut = true;
  };
  if (expression->IsKindOf(XiExprUnaryImp::StaticClassId())) {
    const XiExpr operand = TranslateFilter(expression->GetOperand(0), changed, cut);
    if (!operand) {
      drop();
      return XiExpr();
    }
    return XiExprUnaryImp::Make(expression->GetOperator(), operand);
  }
  if (expression->IsKindOf(XiExprBinaryImp::StaticClassId())) {
    // Both sides are translated before either is tested.
    const XiExpr left = TranslateFilter(expression->GetOperand(0), changed, cut);
    const XiExpr right = TranslateFilter(expression->GetOperand(1), changed, cut);
    if (left && right)
      return XiExprBinaryImp::Make(expression->GetOperator(), left, right);
    drop();
    const XiExprOperator op = expression->GetOperator();
    // An And or Or can stand with the side that is left; a comparison or sum cannot and is dropped
    // whole. If Orders is the main row, Orders.Total > 5 && Clients.Code = 3 comes back as
    // Orders.Total > 5 with cut set, which GenerateReport refuses. With both sides gone, right is
    // empty too.
    if (op == XiExprOperator::And || op == XiExprOperator::Or)
      return left ? left : right;
    return XiExpr();
  }
  if (expression->IsKindOf(XiExprTernaryImp::StaticClassId())) {
    XiExpr operands[3];
    for (int32_t index = 0; index < 3; ++index) {
      operands[index] = TranslateFilter(expression->GetOperand(index), changed, cut);
      if (!operands[index]) {
        drop();
        return XiExpr();
      }
    }
    return XiExprTernaryImp::Make(expression->GetOperator(), operands[0], operands[1], operands[2]);
  }
  if (expression->IsKindOf(XiExprVariableImp::StaticClassId()))
    return TranslateVariable(expression, changed, cut);
  return expression;
}

XiExpr XiRwReportWizardImp::TranslateVariable(const XiExpr& expression, bool* changed, bool* cut) const {
  const auto drop = [&] {
    *changed = true;
    if (cut)
      *cut = true;
    return XiExpr();
  };
  const XiDbRowGroup group = view_ ? view_->GetRowGroup() : XiDbRowGroup();
  if (!group)
    return drop();
  const auto& variable = static_cast<const XiExprVariableImp&>(*expression);
  // Scopes are searched by the first part only: for Orders.Total the name looked up is Orders.
  const XiString first = FirstPart(variable.QualifiedName());
  XiResVariableContextImp* own = &group->GetContext();
  XiBrApplication* application = XiBrApplication::Instance();
  XiResVariableContextImp* applicationContext = application ? application->GetContext().Get() : nullptr;
  XiResVariableContextImp* defining = nullptr;
  // Goes from the group's own context up through the parents and stops at the first that knows the
  // name, so an inner name hides an outer one.
  for (XiResVariableContextImp* scope = own; scope && !defining; scope = scope->GetParent())
    if (scope->FindVariableIndex(first) >= 0)
      defining = scope;
  // A group whose context hangs on no scope yet still sees the application's names.
  if (!defining && applicationContext && applicationContext->FindVariableIndex(first) >= 0)
    defining = applicationContext;
  if (!defining)
    return drop();
  // Names of the group itself are access rows or the like; only the main row's stay, since the
  // filter text is placed on the main query.
  if (defining == own) {
    if (group->AccessRowCount() > 0 && SameName(first, group->AccessRowAt(0)->GetName()))
      return expression;
    return drop();
  }
  // Application names stay as names in the filter text instead of being replaced by their present
  // value.
  if (defining == applicationContext)
    return expression;
  *changed = true;
  XiExprContextImp& context = *defining;
  // The name belongs to a scope between the group and the application, so its value at this moment
  // is put in its place: a variable holding 7 becomes the literal 7. The literal gets its own
  // copy, so a later change of the variable does not reach it.
  const XiValue value = expression->Evaluate(context);
  return XiExpr::MakeLiteral(value ? XiValue::InitCopy(*value) : value);
}
