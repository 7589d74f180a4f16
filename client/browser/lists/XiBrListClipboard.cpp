// The list's clipboard, type-ahead and sorting. The selected cells go to the
// clipboard as lines of tab-separated texts (one line per row, no line feed
// after the last); a pasted text is split the same way and written over the
// selection, a block that divides the selection repeated across it. Every
// record of a paste is stored at once, inside one transaction, and the stored
// records form one undo step. A cell text is read as the field's type: one
// that does not convert is reported and leaves the field as it was.
//
// The list manager hands the list its search text: the first record at or
// after the text in the view's order becomes current when it begins with the
// text (the case of letters folded by the clipboard's 8-bit character set).
//
// Sorting by a column makes it the first key of the list's sort; the columns
// sorted before follow as further keys, each in the direction of its last sort.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDelta.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrTypedText.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrSelectedCells.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTextControl.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "platform/XinHost.h"
#include "xi/XiObject.h"
#include "xi/lm/LmRecord.h"

#include <string>

namespace {

constexpr int32_t kErrorCode = 106;
constexpr int32_t kTextFormat = 0;
//! The list manager's scroll to its first records.
constexpr int32_t kScrollFirst = 1003;
// The children of the type-ahead composite.
constexpr int32_t kSearchColumnIdId = 1724;
constexpr int32_t kSearchColumnPositionId = 1725;
constexpr int32_t kTypeAheadId = 3119;
constexpr int32_t kSearchTargetId = 3763;
//! Message: a search column given both by id and by position (the position is ignored).
constexpr int32_t kMsgTwoSearchColumns = 672;

void Report(int32_t message, const char* detail = nullptr) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  XiString text;
  (void)GetString(text, message);
  if (detail)
    text = XiString((std::string(text.GetText()) + ": \"" + detail + "\"").c_str());
  (void)application->ReportError(kErrorCode, text);
}

//! The column of the list at the child index; null for another control.
XiBrColumnImp* BrColumnAt(XiControlImp& list, int32_t index) {
  const XiControl child = index >= 0 ? list.GetChild(index) : XiControl();
  return child && child->IsKindOf(XiBrColumnImp::StaticClassId()) ? static_cast<XiBrColumnImp*>(child.Get())
                                                                    : nullptr;
}

//! The letter's other case in the 8-bit character set of the clipboard (Windows-1252), folded to upper.
uint8_t FoldCase(uint8_t c) {
  if (c >= 'a' && c <= 'z')
    return uint8_t(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
    return uint8_t(c - 32);
  switch (c) {
  case 0x9A: return 0x8A; // s caron
  case 0x9C: return 0x8C; // oe
  case 0x9E: return 0x8E; // z caron
  case 0xFF: return 0x9F; // y diaeresis
  default: return c;
  }
}

//! Whether the first n characters of the two texts are equal, the case of letters ignored.
bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (FoldCase(uint8_t(a[i])) != FoldCase(uint8_t(b[i])))
      return false;
  return true;
}

//! Whether the column's field is one of its table's primary key.
bool IsPrimaryKeyField(const XiDbRowGroupImp& group, const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() < 0 || position.GetRowIndex() >= group.AccessRowCount())
    return false;
  const XiDbTableImp* table = group.AccessRowAt(position.GetRowIndex())->GetTable();
  if (!table || position.GetColumnIndex() < 0 || position.GetColumnIndex() >= table->GetFieldCount())
    return false;
  const XiDbKey key = table->GetPrimaryKey();
  const XiDbFieldImp* field = table->FieldAt(position.GetColumnIndex());
  for (int32_t index = 0; key && index < key->FieldCount(); ++index)
    if (key->FieldAt(index) == field)
      return true;
  return false;
}

//! Counts what a walk of the range gives.
template <class Step>
int32_t CountOf(Step step) {
  int32_t count = 0;
  while (step() >= 0)
    ++count;
  return count;
}

} // namespace

// ---- clipboard

bool XiBrListImp::OnCommand(int32_t command) {
  if (command == kCopyCommand) {
    const XiString text = CopySelectionAsText(CopyMode::All);
    // The host's text block carries its terminating NUL: length + 1 bytes.
    if (!text.IsEmpty())
      XinClipboardPut(kTextFormat, text.GetLength() + 1, text.GetText());
    return true;
  }
  if (command != kPasteCommand)
    return false;
  if (!XinClipboardFormatAvailable(kTextFormat))
    return true;
  int32_t size = 0;
  char* bytes = static_cast<char*>(XinClipboardGet(kTextFormat, &size, nullptr, 0));
  if (!bytes)
    return true;
  // The block ends at its NUL, which is no text.
  const XiString text(std::string(bytes, size_t(std::max(size, 0))).c_str());
  XinMemoryFree(bytes);
  PasteText(text);
  return true;
}

XiString XiBrListImp::CopySelectionAsText(CopyMode mode) {
  XiBrSelectedCells selection(*this);
  XiBrSelectedCells* range = &selection;
  if (!view_ || !selection.IsValid())
    return XiString();
  XiCellRequest request;
  request.textWanted = 1; // a column that shows an icon still gives its text
  std::string text;
  const bool oneColumn = mode == CopyMode::LastColumn || mode == CopyMode::FirstColumn;
  auto copyRow = [&](XiBrListRow& row) {
    range->ColumnsReset();
    int32_t column = mode == CopyMode::LastColumn ? range->LastColumn() : range->NextColumn();
    for (bool first = true; column >= 0; column = oneColumn ? -1 : range->NextColumn(), first = false) {
      XiBrColumnImp* cell = BrColumnAt(*this, column);
      if (!first)
        text += '\t';
      if (!cell)
        continue;
      request.column = uint16_t(column);
      request.text = XiString();
      cell->FillCell(request, row);
      text += request.text.GetText();
    }
  };
  const bool oneRow = mode == CopyMode::FirstRow || mode == CopyMode::LastRow;
  if (range->ByColumns()) {
    XiDbRowGroup position = CopyOfViewGroup();
    const bool found = mode == CopyMode::LastRow ? view_->Last(position) : view_->First(position);
    if (!found)
      return XiString();
    XiBrListRow row(position);
    row.index = mode == CopyMode::LastRow ? RowCount() : 1;
    for (bool more = true; more; more = !oneRow && view_->Next(position, position), ++row.index) {
      if (row.index > 1 && mode != CopyMode::LastRow)
        text += '\n';
      copyRow(row);
    }
    return XiString(text.c_str());
  }
  range->RowsReset();
  int32_t selected = mode == CopyMode::LastRow ? range->LastRow() : range->NextRow();
  for (bool first = true; selected >= 0; selected = oneRow ? -1 : range->NextRow(), first = false) {
    if (!first)
      text += '\n';
    if (XiBrListRow* row = RecordOf(GetRowRecord(selected)))
      copyRow(*row);
  }
  return XiString(text.c_str());
}

int32_t XiBrListImp::SplitLines(const XiString& text, std::vector<XiString>& lines) {
  const std::string whole = text.GetText();
  int32_t cells = 0;
  size_t start = 0;
  while (start < whole.size()) {
    size_t end = whole.find('\n', start);
    const size_t next = end == std::string::npos ? whole.size() : end + 1;
    if (end == std::string::npos)
      end = whole.size();
    else if (end > start && whole[end - 1] == '\r')
      --end;
    const std::string line = whole.substr(start, end - start);
    const int32_t count = 1 + int32_t(std::count(line.begin(), line.end(), '\t'));
    if (cells && count != cells)
      return -1;
    cells = count;
    lines.emplace_back(line.c_str());
    start = next;
  }
  return cells;
}

void XiBrListImp::SplitCells(const XiString& line, std::vector<XiString>& cells) {
  const std::string whole = line.GetText();
  size_t start = 0;
  for (size_t tab = whole.find('\t'); tab != std::string::npos; tab = whole.find('\t', start)) {
    cells.emplace_back(whole.substr(start, tab - start).c_str());
    start = tab + 1;
  }
  cells.emplace_back(whole.substr(start).c_str());
}

void XiBrListImp::PasteText(const XiString& text) {
  XinBeginWaitCursor();
  XiBrSelectedCells selection(*this);
  XiBrSelectedCells* range = &selection;
  XiBrApplication* application = XiBrApplication::Instance();
  if (!selection.IsValid() || !view_ || !application)
    return;
  const bool byColumns = range->ByColumns();
  range->RowsReset();
  const int32_t rows = byColumns ? RowCount() : CountOf([&] { return range->NextRow(); });
  range->RowsReset();
  if (!byColumns)
    (void)range->NextRow();
  range->ColumnsReset();
  const int32_t columns = CountOf([&] { return range->NextColumn(); });
  if (rows == 0 || columns == 0)
    return;
  std::vector<XiString> lines;
  const int32_t cells = SplitLines(text, lines);
  if (cells < 1) {
    Report(kMsgPasteNoCells);
    return;
  }
  if (rows % int32_t(lines.size()) != 0 || columns % cells != 0) {
    Report(kMsgPasteUneven);
    return;
  }
  // The positions of the selected rows are taken first: the stores below may reload the rows.
  std::vector<std::pair<int32_t, XiDbRowGroup>> targets; // the row and its record's position
  XiDbRowGroup walk = CopyOfViewGroup();
  walk->EnsureSavedRows();
  if (byColumns) {
    if (!view_->First(walk))
      return;
  } else {
    range->RowsReset();
    for (int32_t row = range->NextRow(); row >= 0; row = range->NextRow())
      if (XiBrListRow* record = RecordOf(GetRowRecord(row)); record && record->position)
        targets.emplace_back(row, record->position);
  }
  XiDbTableImp* main = walk->GetMainTable();
  XiDbDatabaseImp* database = main ? main->GetDatabase() : nullptr;
  XiBrDeltaRowGroupImp* deltas = new XiBrDeltaRowGroupImp(database);
  const XiDelta undo(deltas);
  application->EnterErrorScope();
  const bool begun = database && database->BeginTransaction(true);
  if (database && !begun)
    (void)application->ReportErrorObject(database->GetErrorRef()); // the paste goes on without one
  const uint8_t outer = markingRange_;
  markingRange_ = 1; // the list refills once, after every record is written
  size_t line = 0;
  auto writeLine = [&] {
    std::vector<XiString> texts;
    SplitCells(lines[line], texts);
    SetRecordFromTexts(*walk, *deltas, texts, *range);
    line = (line + 1) % lines.size();
  };
  if (byColumns) {
    for (bool more = true; more; more = view_->Next(walk, walk))
      writeLine();
  } else {
    for (const auto& [row, position] : targets) {
      walk->CopyValuesFrom(*position);
      range->StandOnRow(row);
      writeLine();
    }
  }
  // Only a transaction begun here is ended: a failed begin leaves the caller's alone.
  if (begun)
    (void)database->CommitTransaction(true);
  markingRange_ = outer;
  if (!outer && refillPending_) {
    refillPending_ = 0;
    Refresh();
  }
  XiBrInterfaceImp* itf = GetBrInterface();
  if (deltas->Count() > 0 && itf)
    itf->AddChange(undo);
  if (main && main->GetErrorRef()->HasError()) {
    (void)main->GetErrorRef()->ReportTo(application->GetCurrentErrorSink());
    main->GetErrorRef()->Clear();
  }
  // What the writes reported (cells that do not convert among them) is shown once, together.
  (void)application->FlushCollectedErrors();
  application->LeaveErrorScope();
}

void XiBrListImp::SetRecordFromTexts(XiDbRowGroupImp& group, XiBrDeltaRowGroupImp& deltas,
                                     const std::vector<XiString>& cells, XiBrSelectedCells& selection) {
  group.SaveOriginalValues();
  bool changed = false;
  size_t cell = 0;
  selection.ColumnsReset();
  for (int32_t index = selection.NextColumn(); index >= 0 && !cells.empty(); index = selection.NextColumn()) {
    const XiString& text = cells[cell];
    cell = (cell + 1) % cells.size();
    XiBrColumnImp* column = BrColumnAt(*this, index);
    if (!column)
      continue;
    const XiDbArrayPosition& position = column->GetFieldPosition();
    if (!position || column->HasAttribute(XiBrAbstractColumnImp::kReadOnlyAttribute) || !column->IsEnabled() ||
        IsPrimaryKeyField(group, *position))
      continue;
    if (StoreCellText(*column, group, text))
      changed = true;
  }
  if (!changed)
    return;
  const XiDelta change(new XiBrDeltaRowChangeImp(group));
  // A refused write leaves its error in the table's error object, which the paste reports once.
  // The shown rows follow through the refill after the paste.
  if (group.SaveChanges())
    deltas.Add(change);
}

bool XiBrListImp::StoreCellText(XiBrColumnImp& column, XiDbRowGroupImp& group, const XiString& text) {
  const XiDbColumn field = group.GetColumn(*column.GetFieldPosition());
  const XiValue target = field ? field->GetValue() : XiValue();
  if (!target)
    return false;
  if (text.IsEmpty() && column.EmptyTextStoresNull()) {
    target->SetNull(true);
    return true;
  }
  XiValue read = XiValue::InitCopy(*target);
  bool converted = false;
  if (const XiDbValidateDef& validation = column.GetDisplayValidation()) {
    // As text typed into the field: a text control for the validation and a value of the field's type.
    XiDbValidate validator;
    validation->CreateValidator(validator, XiDbTextControl(new XiDbStringControlImp(text)));
    converted = validator && validator->ValidateText();
    if (converted)
      validator->ReadValue(read);
  } else {
    converted = StoreTypedText(text, read);
  }
  if (!converted || !read) {
    Report(kMsgCellNotConverted, text.GetText());
    return false;
  }
  target->CopyFrom(*read);
  return true;
}

// ---- type-ahead

void XiBrListImp::ReadSearchSettings(XiResNodeReader& reader) {
  bool idGiven = false;
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kSearchColumnIdId:
      SetSearchColumnId(reader.GetLong());
      idGiven = true;
      return true;
    case kSearchColumnPositionId:
      if (idGiven)
        ReportResMessage(reader, kMsgTwoSearchColumns);
      else
        searchColumnPosition_ = reader.GetLong();
      return true;
    case kTypeAheadId: typeAheadEnabled_ = reader.GetBool() ? 1 : 0; return true;
    case kSearchTargetId:
      searchArgument_.ReadFrom(reader);
      typeAheadEnabled_ = 1;
      return true;
    default: return false;
    }
  });
}

void XiBrListImp::SetSearchColumnId(int32_t id) {
  searchColumnId_ = id;
  if (LM_RECORD* lm = XiBrSelectedCells::ListManagerOf(*this)) {
    lm->search_column = id;
    lm->internal_search = 0; // the list searches its view; the list manager only reports the text
  }
}

bool XiBrListImp::OnSearchText(const XiString& text, bool flag) {
  if (!flag && text.IsEmpty()) {
    Scroll(kScrollFirst);
    if (XiBrListRow* record = GetRowCount() > 0 ? RecordOf(GetRowRecord(0)) : nullptr) {
      SetRowSelected(0, true);
      SetCurrentRecord(record);
      if (record->position && record->position->GetMainRow())
        (void)ApplyLinkValues(*record->position->GetMainRow());
    }
  } else if (!flag) {
    XiDbRowGroup found;
    switch (FindSearchRecord(text, found)) {
    case SearchOutcome::Unsearchable: return false;
    // A search that fails beeps and keeps the text typed before. The answers go back to the list manager:
    // no record at or after the text answers whether type-ahead is off, one that does not begin with it
    // whether type-ahead is on.
    case SearchOutcome::NoRecord: XinBeep(); return !IsTypeAheadEnabled();
    case SearchOutcome::NoMatch: XinBeep(); return IsTypeAheadEnabled();
    case SearchOutcome::Found: ShowSearchRecord(found); break;
    }
  }
  typeAheadText_ = text;
  if (searchArgument_.GetExpression() && context_)
    (void)searchArgument_.EvaluateInto(*context_, XiValue::InitFromString(text));
  return false;
}

XiBrListImp::SearchOutcome XiBrListImp::FindSearchRecord(const XiString& text, XiDbRowGroup& found) {
  const XiControl control = searchColumnId_ > 0 ? FindControl(searchColumnId_) : XiControl();
  XiBrColumnImp* column = control && control->IsKindOf(XiBrColumnImp::StaticClassId())
                              ? static_cast<XiBrColumnImp*>(control.Get())
                              : nullptr;
  const XiDbRowGroup key = CopyOfViewGroup();
  const XiDbRow main = key ? key->GetMainRow() : XiDbRow();
  if (!view_ || !column || !column->GetFieldPosition() || !main)
    return SearchOutcome::Unsearchable;
  main->SetAllNull();
  key->PropagateMainChange();
  const XiDbColumn field = key->GetColumn(*column->GetFieldPosition());
  if (!field)
    return SearchOutcome::Unsearchable;
  // A text the field cannot hold leads to no record.
  if (!ConvertValue(XiValue::InitFromString(text), field->GetValue()))
    return SearchOutcome::NoRecord;
  found = CopyOfViewGroup();
  if (!view_->FindRecord(key, found))
    return SearchOutcome::NoRecord;
  const XiDbColumn value = found->GetColumn(*column->GetFieldPosition());
  const std::string shown = value ? value->GetValue().AsString().GetText() : "";
  const size_t n = std::min(shown.size(), size_t(text.GetLength()));
  if (n == 0 || !EqualNoCase(shown.c_str(), text.GetText(), n))
    return SearchOutcome::NoMatch;
  return SearchOutcome::Found;
}

void XiBrListImp::ShowSearchRecord(const XiDbRowGroup& found) {
  int32_t row = FindRowIndex(found);
  if (row < 0 || row < GetFirstVisibleRow() || row > GetLastVisibleRow()) {
    const int32_t request[4] = {0, TakeRecord(found), 0, 0};
    row = XiListImp::ScrollToRecord(request); // the base's request form: the list's own overload takes a position
  }
  if (row < 0)
    return;
  SetRowSelected(row, true);
  XiBrListRow* record = RecordOf(GetRowRecord(row));
  SetCurrentRecord(record);
  if (const XiDbRow main = found->GetMainRow())
    (void)ApplyLinkValues(*main);
}

// ---- sorting

void XiBrListImp::SortByColumn(XiBrColumnImp& column, bool descending) {
  sorting_ = 1;
  const auto same = std::find_if(sortColumns_.begin(), sortColumns_.end(),
                                 [&](const SortEntry& entry) { return entry.column.Get() == &column; });
  if (same != sortColumns_.end())
    sortColumns_.erase(same);
  sortColumns_.insert(sortColumns_.begin(), SortEntry{XiHandle<XiBrColumnImp>(&column), uint8_t(descending)});
  const XiDbSortOrder order(new XiDbSortOrderImp());
  for (const SortEntry& entry : sortColumns_)
    entry.column->AddToSortOrder(*order, entry.descending != 0);
  if (view_) {
    view_->SetSortOrder(order);
    Refresh();
  }
  sorting_ = 0;
}

void XiBrListImp::RefreshSortIndicators() {
  if (sorting_ || !view_)
    return;
  const XiDbSortOrder& order = view_->GetSortOrder();
  for (int32_t index = 0; index < ChildCount(); ++index)
    if (XiBrColumnImp* column = BrColumnAt(*this, index); column && column->IsSortable())
      if (!column->SyncSortIndicator(order.Get()))
        column->ResetSortIndicator();
}
