/*
 * Supplies the answers an import or export item gives when it has none of its own, by asking its
 * parent until an override answers or the root returns an empty value. It also keeps the
 * process-wide list of import makers, which must be filled before a definition tree is read, since
 * groups turn their child elements into items through it.
 */
#include "impexp/XiDbImportExport.h"

#include "impexp/XiDbImpExpInternal.h"

#include <vector>

XI_DEFINE_IDENTITY(XiDbImportExportCheckerImp)
XI_DEFINE_IDENTITY(XiDbImportExportImp)
XI_DEFINE_IDENTITY(XiDbMakeImportImp)

namespace {

// The list is built on first use, so a registration during static initialisation finds it ready.
std::vector<XiHandle<XiDbMakeImportImp>>& ImportMakers() {
  static std::vector<XiHandle<XiDbMakeImportImp>> makers;
  return makers;
}

} // namespace

XiDbImportExportChecker XiDbImportExportImp::GetChecker() {
  return parent_ ? parent_->GetChecker() : XiDbImportExportChecker();
}

XiDbDatabase XiDbImportExportImp::GetDatabase() { return parent_ ? parent_->GetDatabase() : XiDbDatabase(); }

XiDbTable XiDbImportExportImp::GetTable() { return parent_ ? parent_->GetTable() : XiDbTable(); }

XiDbRowGroup XiDbImportExportImp::GetRowGroup() { return parent_ ? parent_->GetRowGroup() : XiDbRowGroup(); }

XiResVariableContextImp* XiDbImportExportImp::GetContext() { return parent_ ? parent_->GetContext() : nullptr; }

XiString XiDbImportExportImp::GetName() { return parent_ ? parent_->GetName() : XiString(); }

bool XiDbImportExportImp::EscapesDisabled() { return parent_ && parent_->EscapesDisabled(); }

// True means the element was consumed, even when its value was refused; the caller must not try it
// as something else.
bool XiDbImportExportImp::ReadCommonProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kWidthId: {
    // A negative width would cut texts to less than nothing: refused, the item keeps its own.
    const int32_t width = reader.GetShort();
    if (width < 0)
      (void)reader.ReportInvalidValue();
    else
      SetWidth(width);
    return true;
  }
  case kQuotedId: SetQuoted(reader.GetBool()); return true;
  default: return false;
  }
}

// Duplicate ids are not refused: the earliest registration is the one MakeImportItem uses.
void RegisterImportMaker(int32_t id, XiDbImportExportMaker maker) {
  ImportMakers().push_back(XiHandle<XiDbMakeImportImp>(new XiDbMakeImportImp(id, maker)));
}

void ClearImportMakers() { ImportMakers().clear(); }

bool HasImportMaker(int32_t id) {
  for (const XiHandle<XiDbMakeImportImp>& maker : ImportMakers()) {
    if (maker->GetId() == id)
      return true;
  }
  return false;
}

bool MakeImportItem(XiDbImportExport& result, XiResNodeReader& reader, XiDbImportExportImp* parent,
                    XiResVariableContextImp* context) {
  return xiimpexp::MakeFromList(ImportMakers(), result, reader, parent, context);
}
