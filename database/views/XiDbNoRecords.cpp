/*
 * Reads a definition's dotted names into separate table and column texts, and joins them again for
 * writing. ReadFrom accepts the two properties in any order and hands each to its own reader, both
 * of which split with SplitAtDot. The view passed in serves to look up the owner of the other
 * table.
 */
#include "database/views/XiDbNoRecords.h"

#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiDbNoRecordsImp)

namespace {

//! Splits "before.after" at its first dot; false without one.
bool SplitAtDot(const XiString& text, XiString& before, XiString& after) {
  const char* dot = std::strchr(text.GetText(), '.');
  if (!dot)
    return false;
  const int32_t at = static_cast<int32_t>(dot - text.GetText());
  // Mid takes the index of the last character, not a length. For "Ord.Id" the dot is at 3, so
  // Mid(0, 2) gives "Ord" and Mid(4, 5) gives "Id". The tests cover a dot at either end: ".Id" has
  // an empty first part and "Ord." an empty second.
  before = at > 0 ? text.Mid(0, at - 1) : XiString();
  after = at + 1 < text.GetLength() ? text.Mid(at + 1, text.GetLength() - 1) : XiString();
  return true;
}

// Joins in a local copy, so the result may be assigned to a variable that was also an argument.
XiString Dotted(const XiString& before, const XiString& after) {
  XiString text(before);
  text += ".";
  text += after;
  return text;
}

} // namespace

XiDbNoRecords XiDbNoRecordsImp::ReadFrom(XiResNodeReader& reader, const XiDbViewImp& view) {
  XiDbNoRecords noRecords(new XiDbNoRecordsImp());
  // A malformed element yields a definition with empty texts, not an empty handle.
  if (!reader.ExpectComposite())
    return noRecords;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kColumnId: noRecords->ReadColumn(reader); break;
    case kSubqueryColumnId: noRecords->ReadSubqueryColumn(reader, view); break;
    default: reader.ReportUnexpectedProperty(); break;
    }
  }
  return noRecords;
}

void XiDbNoRecordsImp::ReadColumn(XiResNodeReader& reader) {
  const XiString text = reader.GetName();
  // Set before the split, which leaves its outputs alone when there is no dot. The whole text then
  // stays as the column, with an empty qualifier.
  column_ = text;
  qualifier_ = XiString();
  if (!SplitAtDot(text, qualifier_, column_))
    reader.ReportError(xidb::Message(kMsgNoQualifier, text.GetText()));
}

void XiDbNoRecordsImp::ReadSubqueryColumn(XiResNodeReader& reader, const XiDbViewImp& view) {
  const XiString text = reader.GetName();
  subqueryColumn_ = text;
  subqueryTable_ = XiString();
  if (!SplitAtDot(text, subqueryTable_, subqueryColumn_)) {
    reader.ReportError(xidb::Message(kMsgNoSubqueryTable, text.GetText()));
    return;
  }
  const XiDbRowGroup group = view.GetRowGroup();
  const XiDbAccessRow accessRow = group ? group->FindAccessRow(subqueryTable_) : XiDbAccessRow();
  // The owner is added after the lookup, which needs the plain name: "orders" owned by "sales"
  // becomes "sales.orders". Without an access row, table or owner the name stays as read.
  if (accessRow && accessRow->GetTable() && !accessRow->GetTable()->GetOwnerName().IsEmpty())
    subqueryTable_ = Dotted(accessRow->GetTable()->GetOwnerName(), subqueryTable_);
}

void XiDbNoRecordsImp::WriteTo(XiResNodeWriter& writer) const {
  writer.Begin(kElementId, XiResKind::Composite);
  writer.Begin(kColumnId, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(Dotted(qualifier_, column_)));
  writer.Begin(kSubqueryColumnId, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(Dotted(subqueryTable_, subqueryColumn_)));
  writer.End(kElementId);
}
