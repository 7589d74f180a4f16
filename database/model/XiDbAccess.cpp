/*
 * Fills a record set from its definition and gives the base answer for related records, an empty
 * range. ReadProperties walks the children of a composite node and ReadProperty stores each by its
 * id, turning names into table pointers and keywords into rule numbers on the way. Faults are
 * reported to the reader, and the walk goes on with the next child.
 */
#include "database/model/XiDbAccess.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbSetImp)

XiDbRange XiDbSetImp::MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) { return XiDbRange(); }

void XiDbSetImp::ReadProperties(XiResNodeReader& reader, XiDbDatabaseImp* database) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next())
    ReadProperty(reader, database);
}

void XiDbSetImp::ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return;
  case kFirstTableId: first_ = ReadTable(reader, database); return;
  case kSecondTableId: second_ = ReadTable(reader, database); return;
  case kFirstFlagId: firstFlag_ = reader.GetBool() ? 1 : 0; return;
  case kSecondFlagId: secondFlag_ = reader.GetBool() ? 1 : 0; return;
  case kFirstRuleId: ReadRule(reader, firstDeleteRule_); return;
  case kSecondRuleId: ReadRule(reader, secondDeleteRule_); return;
  default: reader.ReportUnexpectedProperty(); return;
  }
}

// Without a database every name counts as unknown. An unknown name clears the link, whereas an
// unknown keyword leaves its rule alone.
XiDbTableImp* XiDbSetImp::ReadTable(XiResNodeReader& reader, XiDbDatabaseImp* database) {
  const XiDbTable table = database ? database->FindTable(reader.GetName()) : XiDbTable();
  if (!table)
    reader.ReportInvalidValue();
  return table.Get();
}

void XiDbSetImp::ReadRule(XiResNodeReader& reader, int32_t& rule) {
  switch (reader.GetKeyword()) {
  case kRestrictKeyword: rule = 0; return;
  case kCascadeKeyword: rule = 1; return;
  case kSetNullKeyword: rule = 2; return;
  default: reader.ReportInvalidValue(); return;
  }
}
