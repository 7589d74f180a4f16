/*
 * Turns one query-opening line of a report into a view and then into a running query. The settings
 * live as columns of a property row, filled from a text element or a binary stream, and can be
 * written back to both. Prepare comes first: it builds view_ by style, swaps in a view the report
 * holds under the query name, registers the name and rows, sets the filter and finds the required
 * child lines. Execute then wraps view_ in query_ and opens its block. HasRequiredChildRows asks
 * the child lines found by Prepare whether they yield a record.
 */
#include "reports/engine/XiRwReportQueryOpen.h"

#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiBrListSelectionView.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportSectionOpen.h"
#include "reports/engine/XiRwTextElements.h"
#include "reports/engine/XiRwViewString.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResTextParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

XI_DEFINE_IDENTITY(XiRwReportQueryOpenImp)
XI_DEFINE_IDENTITY(XiRwQueryFilterImp)

namespace {

//! Old files name a table "database#table": the first "#" becomes ".".
std::string ReplaceFirstHash(std::string text) {
  // "Shop#Items" becomes "Shop.Items", the form FindDatabaseOf splits at its dot. A second "#"
  // stays, and text without one comes back unchanged.
  const size_t at = text.find('#');
  if (at != std::string::npos)
    text[at] = '.';
  return text;
}

//! Every "#" outside double quotes becomes "."; inside quotes a backslash
//! escapes the character after it.
std::string ReplaceHashOutsideQuotes(std::string text) {
  // The text a#b == "x#y" becomes a.b == "x#y". The escape state keeps \" inside a string from
  // ending it, which would expose the rest of the string to the replacement. After an unclosed
  // quote nothing more is replaced.
  bool quoted = false;
  bool escaped = false;
  for (char& each : text) {
    if (escaped) {
      escaped = false;
      continue;
    }
    if (quoted && each == '\\')
      escaped = true;
    else if (each == '"')
      quoted = !quoted;
    else if (!quoted && each == '#')
      each = '.';
  }
  return text;
}

// One row shared by the lines as their pattern. It is empty until Prototype fills it on first
// demand, and empty again after ReleasePrototype, so the next Prototype call rebuilds it.
XiDbRow& PrototypeSlot() {
  static XiDbRow row;
  return row;
}

//! A named value type whose new values start null.
XiValueType PropertyType(const char* name, XiTypeCode code) {
  // Starting null lets an unset setting be told from a stored one; Text, Flag and GetStyle turn
  // null into an empty string, false and 0.
  XiValueType type = XiValueTypeImp::InitNamed(XiString(name), code, 0);
  type->SetStartsNull(true);
  return type;
}

//! The prototype row: one column per setting, in the order of the positions.
const XiDbRow& Prototype() {
  XiDbRow& row = PrototypeSlot();
  if (row)
    return row;
  const XiValueType text = PropertyType("QueryOpenString", XiTypeCode::VarString);
  const XiValueType flag = PropertyType("QueryOpenBoolean", XiTypeCode::Boolean);
  const XiValueType number = PropertyType("QueryOpenShort", XiTypeCode::ShortInt);
  // Settings are reached by position, not by these names. Moving or inserting an entry without
  // changing the position constants would make GetStyle, for example, read another setting's
  // column.
  const std::pair<const char*, const XiValueType*> columns[] = {
      {"TableName", &text},       {"IndexName", &text}, {"QueryName", &text},  {"FilterFlag", &flag},
      {"SetName", &text},         {"FilterString", &text}, {"ForceOutputFlag", &flag},
      {"RequiredChildren", &text}, {"StyleFlag", &number}, {"GroupBy", &text}, {"SortBy", &text},
      {"Aggregates", &text},      {"ViewString", &text}, {"StyleString", &text}, {"TemplateName", &text},
      {"Suffix", &text},          {"Prefix", &text}};
  row = XiDbRow(new XiDbRowImp());
  for (const auto& [name, type] : columns)
    (void)row->AddColumn(XiString(name), *type, true, XiDbColumnInfo());
  return row;
}

//! A query name is one word: the dots of a dotted table name are dropped.
XiString WithoutDots(const XiString& name) {
  XiString kept;
  for (const char* at = name.GetText(); *at; ++at) {
    if (*at != '.')
      kept.AppendChar(*at);
  }
  return kept;
}

//! The characters from begin up to (not including) end.
XiString Slice(const XiString& text, int32_t begin, int32_t end) {
  // Mid takes the position of the last character, not a length, hence end - 1. For "Shop.Items",
  // begin 5 and end 10 call Mid(5, 9) and give "Items". An empty or reversed range must not reach
  // Mid, so it yields an empty string here.
  return end > begin ? text.Mid(begin, end - 1) : XiString();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsQueryNameCharacter(char c) {
  // isalnum is undefined for negative values, which a plain char above 127 may have, so the byte
  // is made unsigned first. The limit of 128 keeps the answer for accented letters from depending
  // on the locale.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 128 && (std::isalnum(byte) || c == '_' || c == '.');
}

//! The table of the name, else the first whose name matches without regard to case.
XiDbTable FindTableOf(XiDbDatabaseImp& database, const XiString& name) {
  // The exact name goes first so that, where two tables differ only in case, the one spelled as
  // asked is taken and not merely the earlier one.
  if (XiDbTable table = database.FindTable(name))
    return table;
  for (int32_t index = 0; index < database.GetTableCount(); ++index) {
    const XiDbTable table = database.TableAt(index);
    if (table->GetName().Compare(name, 1) == 0)
      return table;
  }
  return XiDbTable();
}

// Compares without regard to case and returns the first match, or an empty handle when the table
// has no such index; callers must test for that.
XiDbIndex FindIndexOf(const XiDbTableImp& table, const XiString& name) {
  for (int32_t index = 0; index < table.GetIndexCount(); ++index) {
    const XiDbIndex found = table.IndexAt(index);
    if (found->GetName().Compare(name, 1) == 0)
      return found;
  }
  return XiDbIndex();
}

//! The table the view reads: an aggregate view's records are groups of a
//! row group of its own, whose main table is the one read.
XiDbTableImp* MainTableOf(const XiDbView& view) {
  if (!view)
    return nullptr;
  const XiDbRowGroup group = view->HasAggregates() ? view->MakeRangeArguments()->GetRowGroup() : view->GetRowGroup();
  return group ? group->GetMainTable() : nullptr;
}

// Lets the error messages be formatted even when a view has no main table: the name is then empty.
XiString TableNameOf(const XiDbTableImp* table) { return table ? table->GetName() : XiString(); }

} // namespace

XiRwReportQueryOpenImp::XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner)
    : XiRwReportLineImp(owner, kQueryOpen) {
  // Each line gets its own copy of the prototype's row, so setting a property on one line does not
  // alter the pattern or other lines.
  SetPropertyRow(XiDbRowImp::MakeCopyWithValues(*Prototype()));
  // A new line counts as filtered, not as reading a set; reading a set name is what turns this
  // off.
  SetFlag(kFilterFlag, true);
}

// Reads the element, then checks it against the database. When the table or index is not found the
// error has already gone to the reader and the query name is left as read. Otherwise a line
// without a query name takes its table name, dots included.
XiRwReportQueryOpenImp::XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader)
    : XiRwReportQueryOpenImp(owner) {
  ReadElement(reader);
  if (!ResolveTable(reader))
    return;
  if (Text(kQueryName).IsEmpty())
    SetText(kQueryName, Text(kTableName));
}

// Hands out the slot as it is, without building the row, so the result may be empty; code that
// needs the columns goes through Prototype.
const XiDbRow& XiRwReportQueryOpenImp::PeekPrototype() { return PrototypeSlot(); }

void XiRwReportQueryOpenImp::ReleasePrototype() { PrototypeSlot().Clear(); }

// An absent or null value reads as empty text, so callers can test IsEmpty and need not tell unset
// from blank.
XiString XiRwReportQueryOpenImp::Text(int32_t position) const {
  const XiValue value = GetProperty(position);
  return value && !value->IsNull() ? value.AsString() : XiString();
}

void XiRwReportQueryOpenImp::SetText(int32_t position, const XiString& text) {
  SetProperty(position, XiValue::InitFromString(text));
}

bool XiRwReportQueryOpenImp::Flag(int32_t position) const {
  const XiValue value = GetProperty(position);
  return value && !value->IsNull() && value.AsBool();
}

void XiRwReportQueryOpenImp::SetFlag(int32_t position, bool flag) {
  SetProperty(position, XiValue::InitFromBool(flag ? 1 : 0));
}

// An unset style reads as 0, the same number that stands for the first entry of the keyword table
// in WriteText.
int16_t XiRwReportQueryOpenImp::GetStyle() const {
  const XiValue value = GetProperty(kStyleFlag);
  return value && !value->IsNull() ? value.AsShort() : 0;
}

void XiRwReportQueryOpenImp::SetStyle(int16_t style) { SetProperty(kStyleFlag, XiValue::InitFromShort(style)); }

// Moves both ends inward until they meet a non-blank character. For "  Total " they stop at 2 and
// 7, and Slice returns "Total". Text of blanks alone makes the ends meet and gives an empty
// string.
XiString XiRwReportQueryOpenImp::TrimBlanks(const XiString& text) {
  const char* begin = text.GetText();
  const char* end = begin + text.GetLength();
  while (begin < end && IsBlank(*begin))
    ++begin;
  while (end > begin && IsBlank(end[-1]))
    --end;
  return Slice(text, static_cast<int32_t>(begin - text.GetText()), static_cast<int32_t>(end - text.GetText()));
}

// Cuts at each comma, trims the pieces and drops the empty ones: "Region, ,Year" gives "Region"
// and "Year". The array is emptied first, so it can be reused, and blank text leaves it with no
// items, which callers read as "nothing given".
void XiRwReportQueryOpenImp::SplitList(const XiString& text, XiStringArray& items) {
  items.RemoveAll();
  const char* piece = text.GetText();
  for (;;) {
    const char* comma = piece;
    while (*comma && *comma != ',')
      ++comma;
    const XiString item = TrimBlanks(
        Slice(text, static_cast<int32_t>(piece - text.GetText()), static_cast<int32_t>(comma - text.GetText())));
    if (!item.IsEmpty())
      items.Append(item);
    if (!*comma)
      return;
    piece = comma + 1;
  }
}

// Maps the element's property numbers to settings; WriteText writes the same numbers, so the two
// must change together. An element that is not composite leaves the defaults in place. Settings
// that belong to one style also set that style, so the last such property read decides it.
void XiRwReportQueryOpenImp::ReadElement(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case 5014: SetText(kTableName, reader.GetString()); break;
    case 5015: SetText(kIndexName, reader.GetString()); break;
    // Here "Shop.Items" is stored as "ShopItems". The dots are dropped only from a name given
    // explicitly; a name defaulted from the table keeps them.
    case 5016: SetText(kQueryName, WithoutDots(reader.GetString())); break;
    case 5017: SetText(kFilterString, reader.GetString()); break;
    // A set name replaces the filter as the line's restriction. The flag records which of the two
    // is in force, and both writers use it to choose the one they store.
    case 5018:
      SetText(kSetName, reader.GetString());
      SetFlag(kFilterFlag, false);
      break;
    case 5019: SetFlag(kForceOutputFlag, reader.GetBool()); break;
    case 5020: SetText(kRequiredChildren, reader.GetString()); break;
    case 5021: SetText(kGroupBy, reader.GetString()); SetStyle(kAggregate); break;
    case 5022: SetText(kSortBy, reader.GetString()); SetStyle(kAggregate); break;
    case 5023: SetText(kAggregates, reader.GetString()); SetStyle(kAggregate); break;
    case 5046: SetText(kViewString, reader.GetString()); SetStyle(kScript); break;
    case 5053: SetText(kTemplateName, reader.GetString()); SetStyle(kTemplate); break;
    case 5054: SetText(kSuffix, reader.GetString()); break;
    case 5058: SetText(kPrefix, reader.GetString()); break;
    // Sets the style outright, overriding what earlier properties implied: a GroupBy followed by
    // keyword 5050 ends as kScript.
    case 5047: ReadStyleKeyword(reader.GetKeyword()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// A keyword outside this table leaves the style as it was. The pairs must agree with
// kStyleKeywords in WriteText, which makes the opposite translation.
void XiRwReportQueryOpenImp::ReadStyleKeyword(int32_t keyword) {
  constexpr std::pair<int32_t, int16_t> kStyles[] = {
      {5048, kStandard}, {5049, kAggregate}, {5050, kScript}, {5052, kTemplate}};
  for (const auto& [word, style] : kStyles) {
    if (word == keyword)
      SetStyle(style);
  }
}

// Splits a name at its first dot, returns the database and puts the rest into table. "Items" uses
// the report's default database, ".Items" its database 0, and "Shop.Items" looks for a database
// called Shop. Without a report the result is empty and table is left untouched.
XiDbDatabase XiRwReportQueryOpenImp::FindDatabaseOf(const XiString& tableName, XiString& table) const {
  XiRwReportImp* report = GetReport();
  const char* text = tableName.GetText();
  const char* dot = std::strchr(text, '.');
  if (!report)
    return XiDbDatabase();
  if (!dot) {
    table = tableName;
    return report->GetDefaultDatabase();
  }
  const auto at = static_cast<int32_t>(dot - text);
  table = Slice(tableName, at + 1, tableName.GetLength());
  if (at == 0)
    return report->GetDatabase(0);
  const XiString name = Slice(tableName, 0, at);
  const XiResVariableContext context = report->GetContext();
  // Walks from the report's own database context outwards, so a database in an inner context hides
  // one of the same name further out. Case is ignored.
  for (XiDbContextImp* scope = FindDatabaseContext(context.Get()); scope; scope = scope->GetEnclosing()) {
    for (int32_t index = 0; index < scope->GetDatabaseCount(); ++index) {
      const XiDbDatabase database = scope->DatabaseAt(index);
      if (database->GetName().Compare(name, 1) == 0)
        return database;
    }
  }
  return XiDbDatabase();
}

// Reports a missing table or index as a file error through the reader and returns false. The
// constructor runs it whatever the style is, so template and script lines have their table name
// looked up too.
bool XiRwReportQueryOpenImp::ResolveTable(XiResNodeReader& reader) {
  XiString tableName;
  const XiDbDatabase database = FindDatabaseOf(Text(kTableName), tableName);
  const XiDbTable table = database ? FindTableOf(*database, tableName) : XiDbTable();
  const XiError error = reader.MakeError();
  if (!table) {
    XiString message;
    (void)error->Report(kReportFileError, message.Format("Table %s not found.", Text(kTableName).GetText()));
    return false;
  }
  const XiString indexName = Text(kIndexName);
  if (!indexName.IsEmpty() && !FindIndexOf(*table, indexName)) {
    XiString message;
    (void)error->Report(kReportFileError, message.Format("Index %s not found in table %s.", indexName.GetText(),
                                                         Text(kTableName).GetText()));
    return false;
  }
  // A line that names no index gets the table's first one, stored in the property so that
  // BuildQuery finds it and the writers save it. With no index in the table the name stays empty,
  // and BuildQuery refuses a standard or aggregate line for that.
  if (indexName.IsEmpty() && table->GetIndexCount() > 0)
    SetText(kIndexName, table->IndexAt(0)->GetName());
  return true;
}

// With ownQuery set and a view built, names are resolved in the context of the view's row group,
// where the query's own rows are. Before Prepare has built a view, the base class answers instead.
XiResVariableContext XiRwReportQueryOpenImp::GetContext(bool ownQuery) const {
  if (!ownQuery || !view_)
    return XiRwReportLineImp::GetContext(ownQuery);
  const XiDbRowGroup group = view_->GetRowGroup();
  return group ? XiResVariableContext(&group->GetContext()) : XiResVariableContext();
}

// Returns false so that a bool method can return the call itself. Methods that return a handle
// write "return Fail(...), XiDbView()": the comma keeps the message and discards the false.
bool XiRwReportQueryOpenImp::Fail(int32_t message) {
  SetErrorText(CatalogueText(message));
  return false;
}

// Chooses the builder by style and returns an empty view on failure. The builders also set
// rowGroup_, which DeclareRows and MakeQuery rely on, so a new style has to set it as well.
XiDbView XiRwReportQueryOpenImp::BuildQuery(const XiRwReportConsumer&, const XiResVariableContext& context) {
  const int16_t style = GetStyle();
  XiDbView view;
  if (style == kTemplate) {
    view = BuildTemplateView(context);
    if (!view)
      return XiDbView();
    rowGroup_ = view->GetRowGroup();
    // Template and script lines take their query name from the view they obtained, so later uses
    // of the property, such as the open names in Execute, follow the view.
    SetText(kQueryName, view->GetName());
  } else if (style == kStandard || style == kAggregate) {
    XiString tableName;
    const XiDbDatabase database = FindDatabaseOf(Text(kTableName), tableName);
    if (!database)
      return Fail(kMsgNoDatabase), XiDbView();
    const XiDbTable table = FindTableOf(*database, tableName);
    if (!table)
      return Fail(kMsgNoTable), XiDbView();
    if (Text(kTableName).IsEmpty())
      return Fail(kMsgNoTableName), XiDbView();
    const XiString indexName = Text(kIndexName);
    if (indexName.IsEmpty())
      return Fail(kMsgNoIndexName), XiDbView();
    // The property may have changed since the file was read, so the index is looked up again
    // instead of relying on ResolveTable.
    const XiDbIndex index = FindIndexOf(*table, indexName);
    if (!index) {
      XiString message;
      SetErrorText(GetString(message, kMsgNoIndex, indexName.GetText()));
      return XiDbView();
    }
    view = style == kStandard ? BuildStandardView(*table, index) : BuildAggregateView(*table, context);
    if (!view)
      return XiDbView();
  } else if (style == kScript) {
    const XiErrorGroup errors(new XiErrorGroupImp(0));
    view = xirwviewstring::BuildScriptView(*this, context, errors);
    if (!view)
      return XiDbView();
    rowGroup_ = view->GetRowGroup();
    SetText(kQueryName, view->GetName());
    return view;
  } else {
    XiString message;
    SetErrorText(message.Format("Query style %d is not available", static_cast<int>(style)));
    return XiDbView();
  }
  (void)view->Bind(context);
  return view;
}

XiDbView XiRwReportQueryOpenImp::BuildStandardView(XiDbTableImp& table, const XiDbIndex& index) {
  const XiDbView view(new XiDbViewImp(table));
  view->Rename(Text(kQueryName));
  rowGroup_ = view->GetRowGroup();
  // Cleared first because Prepare can run again with another index; an order left from the earlier
  // run would otherwise be applied by MakeQuery.
  indexOrder_.Clear();
  // Only an index other than "Primary" needs an explicit order. It is kept aside in indexOrder_
  // and reaches the view when MakeQuery runs.
  if (!Text(kIndexName).EqualsText("Primary"))
    indexOrder_ = index->MakeSortOrder(0);
  return view;
}

// Takes one item apart without resolving anything. "{Sum(Price) Total}" gives function 0, argument
// "Price" and name "Total"; "{count() N}" gives function 4, an empty argument and the name "N". On
// a malformed item the error text is set and the outputs are not to be used.
bool XiRwReportQueryOpenImp::ParseAggregateItem(const XiString& item, int32_t& function, XiString& name,
                                                XiString& argument) {
  XiString message;
  const int32_t length = item.GetLength();
  // A single character cannot be both braces, so once this test passes the length is at least 2
  // and the length - 2 below cannot go negative.
  if (length == 0 || item.GetText()[0] != '{' || item.GetText()[length - 1] != '}') {
    SetErrorText(GetString(message, kMsgNoBraces, item.GetText()));
    return false;
  }
  const std::string inner(item.GetText() + 1, static_cast<size_t>(length - 2));
  // The first "(" and the last ")" are used so that parentheses inside the argument survive:
  // "sum((A+B)*2) T" gives the argument "(A+B)*2".
  const size_t open = inner.find('(');
  const size_t close = inner.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    SetErrorText(GetString(message, kMsgNoParentheses, item.GetText()));
    return false;
  }
  std::string word = TrimBlanks(XiString(inner.substr(0, open).c_str())).GetText();
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  static const char* const kFunctions[] = {"sum", "average", "minimum", "maximum", "count"};
  const auto found = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                  [&word](const char* each) { return word == each; });
  if (found == std::end(kFunctions)) {
    SetErrorText(GetString(message, kMsgUnknownFunction, word.c_str()));
    return false;
  }
  // The place in kFunctions is the function number handed to XiDbAggregateImp, so the order of
  // that list matters and new words cannot be put in the middle.
  function = static_cast<int32_t>(found - std::begin(kFunctions));
  argument = TrimBlanks(XiString(inner.substr(open + 1, close - open - 1).c_str()));
  name = TrimBlanks(XiString(inner.substr(close + 1).c_str()));
  return true;
}

// Builds a source row group over the table, resolves GroupBy and the aggregates against it, and
// creates the view from both. The view has a row group of its own, which becomes rowGroup_; the
// source group serves only as the arguments' input.
XiDbView XiRwReportQueryOpenImp::BuildAggregateView(XiDbTableImp& table, const XiResVariableContext& context) {
  const XiDbAggregateViewArgs arguments(new XiDbAggregateViewArgsImp());
  arguments->name = Text(kQueryName);
  arguments->databaseName = table.GetName();
  // The row carries the query's name, so columns in GroupBy and in aggregate arguments can be
  // qualified with it.
  const XiDbAccessRow accessRow(new XiDbAccessRowImp(Text(kQueryName), &table));
  accessRow->SetLabel(table.GetName());
  arguments->rowGroup = XiDbRowGroup(new XiDbRowGroupImp(accessRow));
  arguments->groupOrder = MakeGroupOrder(*arguments->rowGroup);
  if (!arguments->groupOrder)
    return XiDbView();
  arguments->aggregates = MakeAggregateList(*arguments->rowGroup);
  if (!arguments->aggregates)
    return XiDbView();
  const XiDbView view(new XiDbViewImp(*arguments, table.GetDatabase(), context.Get()));
  rowGroup_ = view->GetRowGroup();
  // Groups are ordered by SortBy, not by a table index, so an order left by an earlier standard
  // build must not reach this view.
  indexOrder_.Clear();
  return ApplySortBy(*view, arguments->groupOrder->ColumnCount()) ? view : XiDbView();
}

// Prefers the resolver's own message and falls back to "not a column" when it gave none. Returns
// false, for use like Fail.
bool XiRwReportQueryOpenImp::FailColumnName(const XiErrorImp& error, const XiString& name) {
  XiString message;
  SetErrorText(error.HasError() ? error.GetMessage() : GetString(message, kMsgNotAColumn, name.GetText()));
  return false;
}

// Resolves each GroupBy name against the source group, keeping the listed order. An empty list is
// an error, as an aggregate view needs at least one group column, and one bad name rejects the
// whole order.
XiDbSortOrder XiRwReportQueryOpenImp::MakeGroupOrder(XiDbRowGroupImp& source) {
  XiStringArray names(10);
  SplitList(Text(kGroupBy), names);
  if (names.Count() == 0)
    return Fail(kMsgNoGroupBy), XiDbSortOrder();
  const XiDbSortOrder order(new XiDbSortOrderImp());
  for (int32_t at = 0; at < names.Count(); ++at) {
    const XiString& name = *names.SlotAt(at);
    const XiError error(new XiErrorImp());
    const XiDbArrayPosition position = source.ResolveColumnName(name, true, error);
    if (!position)
      return FailColumnName(*error, name), XiDbSortOrder();
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(position, false)));
  }
  return order;
}

// Parses each item and compiles its argument in the source group's context, so column names there
// mean the table's columns. At least one aggregate is required. The first bad item ends the work
// with its message.
XiDbAggregateList XiRwReportQueryOpenImp::MakeAggregateList(XiDbRowGroupImp& source) {
  XiStringArray items(10);
  SplitList(Text(kAggregates), items);
  if (items.Count() == 0)
    return Fail(kMsgNoAggregates), XiDbAggregateList();
  const XiDbAggregateList list(new XiDbAggregateListImp());
  for (int32_t at = 0; at < items.Count(); ++at) {
    int32_t function = 0;
    XiString name;
    XiString argumentText;
    if (!ParseAggregateItem(*items.SlotAt(at), function, name, argumentText))
      return XiDbAggregateList();
    // Nothing between the parentheses is no argument (a count of records),
    // not a missing operand.
    const XiError error(new XiErrorImp());
    XiResTextParser parser(error, argumentText, XiExprContext(&source.GetContext()));
    const XiExpr argument = argumentText.IsEmpty() ? XiExpr() : parser.ParseExpression(false, XiString(), 1);
    // A parser error is reported in its own words. The next test catches the other case, where the
    // parser gave neither an error nor an expression for text that was not empty.
    if (error->HasError()) {
      SetErrorText(error->GetMessage());
      return XiDbAggregateList();
    }
    if (!argument && !argumentText.IsEmpty()) {
      XiString message;
      SetErrorText(GetString(message, kMsgNoArgumentExpression, argumentText.GetText()));
      return XiDbAggregateList();
    }
    list->Add(XiDbAggregate(new XiDbAggregateImp(name, function, argument, argument, false)));
  }
  return list;
}

// Runs after the view exists because the names must resolve to the view's result columns, not to
// the table's. An empty SortBy succeeds and leaves the view's order alone.
bool XiRwReportQueryOpenImp::ApplySortBy(XiDbViewImp& view, int32_t groupColumns) {
  XiStringArray names(10);
  SplitList(Text(kSortBy), names);
  if (names.Count() == 0)
    return true;
  const XiDbRowGroup group = view.GetRowGroup();
  const XiDbSortOrder order(new XiDbSortOrderImp());
  for (int32_t at = 0; at < names.Count(); ++at) {
    const XiString& name = *names.SlotAt(at);
    const XiError error(new XiErrorImp());
    XiDbArrayPosition position = group->ResolveColumnName(name, false, error);
    const char* dot = std::strchr(name.GetText(), '.');
    // A name qualified differently from the view's row, such as "Items.Region", is tried again
    // under the name of the view's first row. The second try passes no error object, so if it
    // fails too the message still speaks of the name as written.
    if (!position && dot && group->AccessRowCount() > 0) {
      XiString requalified;
      requalified.Format("%s.%s", group->AccessRowAt(0)->GetName().GetText(), dot + 1);
      position = group->ResolveColumnName(requalified, false, XiError());
    }
    if (!position)
      return FailColumnName(*error, name);
    // The view orders its groups by their group columns only: sorted by an
    // aggregate column it would give no group at all, so that is refused.
    if (position->GetColumnIndex() >= groupColumns) {
      XiString message;
      SetErrorText(message.Format(
          "The groups cannot be sorted by the aggregate column %s; sort them by a GroupBy column.", name.GetText()));
      return false;
    }
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(position, false)));
  }
  view.SetSortOrder(order);
  return true;
}

// Looks the template up by name in the context and works on a clone, to which the line's prefix
// and suffix are given. An unknown name yields an empty view.
XiDbView XiRwReportQueryOpenImp::BuildTemplateView(const XiResVariableContext& context) {
  const XiDbView source = FindViewInContext(context.Get(), Text(kTemplateName));
  return source ? source->Clone(Text(kPrefix), Text(kSuffix)) : XiDbView();
}

// Parses the text as a report expression at this line's position and converts it for the view,
// with the query name telling which rows are its own. When message is given, a parse error puts
// its text there and returns an empty condition.
XiExpr XiRwReportQueryOpenImp::ConditionOf(const XiString& text, const XiRwReportConsumer& consumer,
                                           XiString* message) {
  const XiRwExpr parsed = ParseReportExpression(text, GetReport(), consumer, IndexInGroup());
  if (message && IsReportExpressionError(parsed)) {
    if (parsed)
      parsed->GetErrorText(*message);
    return XiExpr();
  }
  XiExpr condition;
  if (parsed)
    parsed->ToXiExpr(condition, Text(kQueryName));
  return condition;
}

// The order matters: the view must exist before its rows are declared, and the filter and children
// follow once the name is registered. False means that preparation stopped at the first failing
// step.
bool XiRwReportQueryOpenImp::Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) {
  const XiString name = Text(kQueryName);
  // The line's own view is built even when the report holds one of the same name, because
  // TakePassedView compares the two and may need the filter of the built one.
  view_ = BuildQuery(consumer, context);
  if (!view_)
    return false;
  XiRwReportImp* report = GetReport();
  const XiDbView passed = report ? report->FindView(name) : XiDbView();
  XiString filterText;
  if (passed) {
    if (!TakePassedView(passed, name, context, filterText))
      return false;
  } else {
    // A second line of the same name is refused by its name (818) before its
    // rows would collide with the first line's in the run context.
    if (!CheckQueryName(name) || !DeclareRows(context))
      return false;
    filterText = TrimSpaces(Text(kFilterString));
  }
  if (!filterText.IsEmpty()) {
    XiString message;
    const XiExpr condition = ConditionOf(filterText, consumer, &message);
    if (!message.IsEmpty()) {
      SetErrorText(message);
      return false;
    }
    // Reached only when there is filter text, so a script or template view without extra text
    // keeps the filter it was built with.
    view_->SetFilter(condition);
  }
  return FindRequiredChildren();
}

bool XiRwReportQueryOpenImp::TakePassedView(const XiDbView& passed, const XiString& name,
                                            const XiResVariableContext& context, XiString& filterText) {
  // The tables are compared as objects, not by name, so equally named tables of two databases do
  // not match. Both checks come before view_ is replaced, while the messages can still name each
  // side.
  if (MainTableOf(view_) != MainTableOf(passed)) {
    XiString message;
    SetErrorText(GetString(message, kMsgPassedViewTable, name.GetText(), TableNameOf(MainTableOf(view_)).GetText(),
                           TableNameOf(MainTableOf(passed)).GetText()));
    return false;
  }
  if (view_->HasAggregates() != passed->HasAggregates()) {
    XiString message;
    SetErrorText(GetString(message, kMsgPassedViewAggregates, name.GetText()));
    return false;
  }
  // Must be read before view_ is overwritten below: for a script line the filter exists only in
  // the built view, not in the filter property.
  const XiString lineFilter =
      GetStyle() == kScript
          ? (view_->GetFilter() ? view_->GetFilter()->GetTextInStyle(XiExprStyle::Script) : XiString())
          : TrimSpaces(Text(kFilterString));
  // The clone takes the filter set by Prepare and the refresh in MakeQuery, so these are not done
  // on the view that was passed in. rowGroup_ must follow it, or DeclareRows would publish the
  // rows of the discarded view.
  view_ = passed->Clone(XiString(), XiString());
  (void)view_->Bind(context);
  rowGroup_ = view_->GetRowGroup();
  if (!CheckQueryName(name) || !DeclareRows(context))
    return false;
  const XiString passedFilter = PassedFilterText(*passed);
  // Both restrictions hold together. "A > 1 || B > 1" and "C < 5" become "(A > 1 || B > 1) && (C <
  // 5)"; without the parentheses && would bind tighter than || and change the meaning.
  if (lineFilter.IsEmpty())
    filterText = passedFilter;
  else if (passedFilter.IsEmpty())
    filterText = lineFilter;
  else
    filterText.Format("(%s) && (%s)", passedFilter.GetText(), lineFilter.GetText());
  return true;
}

XiString XiRwReportQueryOpenImp::PassedFilterText(const XiDbViewImp& passed) {
  // A list selection holds its list's filter: the selection itself is the
  // report's restriction, so its filter adds nothing.
  const XiExpr& own = passed.GetFilter();
  if (!own || passed.IsKindOf(XiBrListSelectionViewImp::StaticClassId()))
    return XiString();
  return own->GetTextInStyle(XiExprStyle::Script);
}

// Publishes each row of the view in the run context under its access row's name, so expressions
// can refer to it. Having no context or no row group counts as success. Rows added before a clash
// are not taken back.
bool XiRwReportQueryOpenImp::DeclareRows(const XiResVariableContext& context) {
  if (!context || !rowGroup_)
    return true;
  for (int32_t index = 0; index < rowGroup_->AccessRowCount(); ++index) {
    const XiDbAccessRowImp& accessRow = *rowGroup_->AccessRowAt(index);
    if (!accessRow.GetRow())
      continue;
    const XiResVariable variable(
        new XiResScriptVariableImp(accessRow.GetName(), accessRow.GetRow()->GetRowObject()));
    if (context->AddVariable(variable))
      continue;
    XiString message;
    SetErrorText(GetString(message, kMsgRowNameTaken, accessRow.GetName().GetText()));
    return false;
  }
  return true;
}

// Accepts ASCII letters, digits, "_" and ".", then adds the name to the group's open names. It is
// therefore more than a test: a second call with the same name fails as a duplicate.
bool XiRwReportQueryOpenImp::CheckQueryName(const XiString& name) {
  if (name.IsEmpty())
    return Fail(kMsgNoQueryName);
  for (const char* at = name.GetText(); *at; ++at) {
    if (!IsQueryNameCharacter(*at))
      return Fail(kMsgBadQueryName);
  }
  // Without a group there is no list to collide in, so a well-formed name is enough.
  XiRwReportLineGroupImp* group = GetOwner();
  if (!group)
    return true;
  if (group->GetOpenNames().Find(name) >= 0)
    return Fail(kMsgDuplicateQueryName);
  group->GetOpenNames().Append(name);
  return true;
}

// Searches the lines after opener for the query line called name. Returns 0 on success, otherwise
// the number of the message to show. The opener must belong to a group, which FindRequiredChildren
// checks beforehand.
int32_t XiRwReportQueryOpenImp::FindRequiredChild(const XiRwReportLineImp& opener, const XiString& name,
                                                  std::vector<XiRwReportQueryOpenImp*>& lines,
                                                  XiRwReportQueryOpenImp** found) {
  XiRwReportLineGroupImp* group = opener.GetOwner();
  // A name already open belongs to an enclosing or earlier line and cannot be a child. This also
  // refuses a line that lists itself, since CheckQueryName has just added its name.
  if (group->GetOpenNames().Find(name) >= 0)
    return kMsgChildOpenBefore;
  XiRwReportQueryOpenImp* child = nullptr;
  // Counts the blocks open below the opener. A query directly inside it is met at depth 1, also
  // after an earlier sibling has gone from 1 back to 0. Inside a section it is met at 2 and
  // refused below. The opener's own close brings -1 and ends the search.
  int32_t depth = 0;
  for (int32_t at = opener.IndexInGroup() + 1; depth >= 0 && !child && at < group->Count(); ++at) {
    XiRwReportLineImp* line = group->LineSlotAt(at)->Get();
    switch (line->GetKind()) {
    case kQueryOpen:
      ++depth;
      if (line->GetName().Equals(name) && line->IsKindOf(StaticClassId()))
        child = static_cast<XiRwReportQueryOpenImp*>(line);
      break;
    case kSectionOpen: ++depth; break;
    case kClose: --depth; break;
    default: break;
    }
  }
  if (!child)
    return kMsgChildNotFound;
  if (depth != 1)
    return kMsgChildNotDirect;
  // Keeps lines in report order whatever order the names were listed in, so the probes run in the
  // order of the lines.
  auto place = lines.begin();
  while (place != lines.end() && (*place)->IndexInGroup() <= child->IndexInGroup())
    ++place;
  lines.insert(place, child);
  if (found)
    *found = child;
  return 0;
}

bool XiRwReportQueryOpenImp::NestedRequiredChildrenAllowed() {
  XiRwReportEnvironment* environment = GetReportEnvironment();
  return environment && environment->AllowsNestedRequiredChildren();
}

// Rebuilds both lists from the property, so preparing again does not pile up children. It relies
// only on the child lines' settings and positions, which matters because those lines stand later
// and may not be prepared yet.
bool XiRwReportQueryOpenImp::FindRequiredChildren() {
  SplitList(Text(kRequiredChildren), requiredChildNames_);
  requiredChildLines_.clear();
  if (!GetOwner())
    return true;
  for (int32_t item = 0; item < requiredChildNames_.Count(); ++item) {
    XiRwReportQueryOpenImp* child = nullptr;
    if (const int32_t message = FindRequiredChild(*this, *requiredChildNames_.SlotAt(item), requiredChildLines_, &child))
      return Fail(message);
    // A required child with required children of its own is allowed only if the report environment
    // says so; without an environment it is refused.
    if (!child->Text(kRequiredChildren).IsEmpty() && !NestedRequiredChildrenAllowed())
      return Fail(kMsgNestedChildren);
  }
  return true;
}

// Makes a fresh query, so a query_ left by an earlier probe is not continued. The name goes on the
// open list before the block opens, as in ProbeFirstRecord.
bool XiRwReportQueryOpenImp::Execute(const XiRwReportConsumer& consumer) {
  if (XiRwReportLineGroupImp* group = GetOwner())
    group->GetOpenNames().Append(Text(kQueryName));
  query_ = MakeQuery(consumer);
  if (XiRwReportImp* report = GetReport())
    report->OpenBlock(query_, consumer);
  (void)XiRwReportLineImp::Execute(consumer);
  return true;
}

// Wraps the prepared view in a new query. Needs a successful Prepare: without view_ it returns an
// empty query.
XiRwQuery XiRwReportQueryOpenImp::MakeQuery(const XiRwReportConsumer&) {
  if (!view_)
    return XiRwQuery();
  view_->Refresh();
  // The index order is handed over once and then dropped. Further calls, such as Execute after a
  // probe, set no order again until BuildStandardView has supplied a new one.
  if (indexOrder_) {
    view_->SetSortOrder(indexOrder_);
    indexOrder_.Clear();
  }
  // The query gets an empty filter because Prepare has already put the condition on the view.
  return XiRwQuery(new XiRwQueryFilterImp(GetReport(), XiExpr(), view_, rowGroup_, view_->GetName(),
                                          Flag(kForceOutputFlag), this));
}

// Covers the line's own filter property only. A filter merged in from a passed view is on view_
// and does not appear here.
XiExpr XiRwReportQueryOpenImp::GetFilterCondition(const XiRwReportConsumer& consumer) {
  const XiString text = TrimSpaces(Text(kFilterString));
  return text.IsEmpty() ? XiExpr() : ConditionOf(text, consumer, nullptr);
}

// Probes the children in order and stops at the first that has no record. With no required
// children the answer is true.
bool XiRwReportQueryOpenImp::HasRequiredChildRows(const XiRwReportConsumer& consumer) {
  for (XiRwReportQueryOpenImp* child : requiredChildLines_) {
    if (!child->ProbeFirstRecord(consumer))
      return false;
  }
  return true;
}

// Opens a query on this line just to see whether a first record arrives. The name is on the open
// list during the fetch, as it would be in a real run, and query_ keeps the probe's query until
// the next one replaces it.
bool XiRwReportQueryOpenImp::ProbeFirstRecord(const XiRwReportConsumer& consumer) {
  XiStringArray* names = GetOwner() ? &GetOwner()->GetOpenNames() : nullptr;
  if (names)
    names->Append(Text(kQueryName));
  query_ = MakeQuery(consumer);
  const bool found = query_ && query_->Fetch(consumer);
  // Removes the last entry, which is the name added above as long as the fetch leaves the list as
  // it found it.
  if (names && names->Count() > 0)
    names->RemoveAt(names->Count() - 1);
  return found;
}

// Climbs through the open lines before this one until one is a query line, passing over sections.
// For a line at 7 in a section opened at 5, within a query opened at 2, it looks at 5 and then
// returns the line at 2. Empty when no query encloses it.
XiRwReportQueryOpen XiRwReportQueryOpenImp::FindEnclosingQueryLine() const {
  XiRwReportLineGroupImp* group = GetOwner();
  XiRwReportImp* report = GetReport();
  if (!group || !report)
    return XiRwReportQueryOpen();
  int32_t position = IndexInGroup();
  while (position > 0) {
    const XiRwReportLine line = report->FindOpenLineBefore(static_cast<int16_t>(position));
    if (!line)
      break;
    if (line->IsKindOf(StaticClassId()))
      return XiRwReportQueryOpen(static_cast<XiRwReportQueryOpenImp*>(line.Get()));
    position = group->IndexOf(line);
  }
  return XiRwReportQueryOpen();
}

// Reads the fields in the order WriteBinary puts them, skipping those the report's version does
// not have. Values are collected in locals first, so a read that fails midway returns before any
// setting has changed.
bool XiRwReportQueryOpenImp::ReadBinary(std::istream& in) {
  using namespace xirwbinary;
  // Older versions lack the later fields: each keeps the new line's value.
  const XiRwReportImp* report = GetReport();
  const uint16_t version = report ? report->GetVersion() : XiRwReportImp::kDefaultVersion;
  XiString table;
  XiString index;
  XiString filterOrSet;
  if (!ReadZeroEnded(in, table) || !ReadZeroEnded(in, index))
    return false;
  table = XiString(ReplaceFirstHash(table.GetText()).c_str());
  // Before version 101 no query name was stored and the table name serves, dots kept: "Shop#Items"
  // gives "Shop.Items". From 101 a stored "Shop#Items" becomes "ShopItems".
  XiString name = table;
  if (version >= 101) {
    if (!ReadZeroEnded(in, name))
      return false;
    std::string dotted = ReplaceFirstHash(name.GetText());
    dotted.erase(std::remove(dotted.begin(), dotted.end(), '.'), dotted.end());
    name = XiString(dotted.c_str());
  }
  uint8_t usesSet = 0;
  if (!ReadZeroEnded(in, filterOrSet) || (version >= 102 && !ReadByte(in, usesSet)))
    return false;
  uint8_t force = 0;
  XiString requiredChildren;
  uint8_t style = 0;
  XiString rest[7];
  // Short-circuiting keeps the stream in step: a field is read only if its version test passes,
  // and the reads happen from left to right.
  if ((version >= 104 && !ReadByte(in, force)) || (version >= 105 && !ReadZeroEnded(in, requiredChildren)) ||
      (version >= 106 && !ReadByte(in, style)))
    return false;
  // GroupBy, SortBy and Aggregates from 106, ViewString from 112, the template
  // name, suffix and prefix from 114.
  const uint16_t since[7] = {106, 106, 106, 112, 114, 114, 114};
  for (int32_t at = 0; at < 7; ++at) {
    if (version >= since[at] && !ReadZeroEnded(in, rest[at]))
      return false;
  }
  SetText(kTableName, table);
  SetText(kIndexName, index);
  SetText(kQueryName, name);
  // The "#" of older names becomes "." in the text before it is known
  // whether a filter or a set name was stored, so both forms lose it.
  SetFlag(kFilterFlag, usesSet == 0);
  SetText(usesSet == 0 ? kFilterString : kSetName, XiString(ReplaceHashOutsideQuotes(filterOrSet.GetText()).c_str()));
  if (force != 0)
    SetFlag(kForceOutputFlag, true);
  if (version >= 105)
    SetText(kRequiredChildren, requiredChildren);
  // The byte is taken as signed, so 255 becomes -1. A zero is not stored, and the style then stays
  // unset, which GetStyle also reports as 0.
  if (style != 0)
    SetStyle(static_cast<int8_t>(style));
  const int32_t restPositions[] = {kGroupBy, kSortBy, kAggregates, kViewString, kTemplateName, kSuffix, kPrefix};
  for (int32_t at = 0; at < 7; ++at) {
    // The group, sort and aggregate lists are stored as read; the later texts only when set.
    if (at < 3 ? version >= 106 : !rest[at].IsEmpty())
      SetText(restPositions[at], rest[at]);
  }
  return !Failed(in);
}

// Writes every field without asking the version, which is the layout ReadBinary expects from
// version 114 on. A new field needs a new version number there, or older files would be read out
// of step.
bool XiRwReportQueryOpenImp::WriteBinary(std::ostream& out) const {
  using namespace xirwbinary;
  const bool filter = Flag(kFilterFlag);
  // ReadBinary starts at the table name, so this kind number has to be consumed before it is
  // called.
  WriteInt16(out, static_cast<int16_t>(GetKind()));
  WriteZeroEnded(out, Text(kTableName));
  WriteZeroEnded(out, Text(kIndexName));
  WriteZeroEnded(out, Text(kQueryName));
  // Only the text in force is stored, followed by a byte saying which it was: 0 for a filter, 1
  // for a set. The other one is not saved.
  WriteZeroEnded(out, Text(filter ? kFilterString : kSetName));
  WriteByte(out, filter ? 0 : 1);
  WriteByte(out, Flag(kForceOutputFlag) ? 1 : 0);
  WriteZeroEnded(out, Text(kRequiredChildren));
  WriteByte(out, static_cast<uint8_t>(GetStyle()));
  for (const int32_t position : {kGroupBy, kSortBy, kAggregates, kViewString, kTemplateName, kSuffix, kPrefix})
    WriteZeroEnded(out, Text(position));
  return !Failed(out);
}

// Writes the table name in any case and other texts only when set, so a reader meets missing
// properties and keeps their defaults. Any failed write ends the element with false.
bool XiRwReportQueryOpenImp::WriteText(XiResElementWriter& writer) const {
  using namespace xirwtext;
  if (!writer.BeginById(5012) || !WriteTextElement(writer, 5014, Text(kTableName)) ||
      !WriteTextIfSet(writer, 5015, Text(kIndexName)) || !WriteTextIfSet(writer, 5016, Text(kQueryName)))
    return false;
  if (!(Flag(kFilterFlag) ? WriteTextIfSet(writer, 5017, Text(kFilterString))
                          : WriteTextIfSet(writer, 5018, Text(kSetName))))
    return false;
  if (Flag(kForceOutputFlag) && !WriteFlagElement(writer, 5019, true))
    return false;
  const std::pair<int32_t, int32_t> rest[] = {{5020, kRequiredChildren}, {5021, kGroupBy},   {5022, kSortBy},
                                              {5023, kAggregates},       {5046, kViewString}, {5053, kTemplateName},
                                              {5054, kSuffix},           {5058, kPrefix}};
  for (const auto& [id, position] : rest) {
    if (!WriteTextIfSet(writer, id, Text(position)))
      return false;
  }
  // The style keyword stands last, so that it wins over the style the
  // other elements imply when the line is read again.
  constexpr int32_t kStyleKeywords[] = {5048, 5049, 5050, 5052};
  // The style is used as an index, so the style constants must run from 0 in the order of these
  // keywords: style 1 writes 5049. A style outside the range writes no keyword.
  const int16_t style = GetStyle();
  if (style >= kStandard && style <= kTemplate && !WriteNumberElement(writer, 5047, kStyleKeywords[style]))
    return false;
  return writer.End(5012);
}

// The base class takes the view and the owning line; filter, row group and name are set
// afterwards. The row group is passed separately, and MakeQuery hands in the rowGroup_ that was
// set along with view_.
XiRwQueryFilterImp::XiRwQueryFilterImp(XiRwReportImp* report, const XiExpr& filter, const XiDbView& view,
                                       const XiDbRowGroup& rowGroup, const XiString& name, bool forceOutput,
                                       XiRwReportLineImp* ownerLine)
    : XiRwQueryImp(report, view, forceOutput, ownerLine) {
  SetFilter(filter);
  SetCurrentRowGroup(rowGroup);
  SetName(name);
}
