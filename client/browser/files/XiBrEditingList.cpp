/*
 * Builds the browser list of an import definition editor, together with its columns and cells.
 * Making a list first takes the definition and record from the editor's interface, then reads the
 * children, offering each to the list's own reader before the browser list's. Column children go
 * through the maker registered for their type, so the registration has to precede the reading. The
 * columns in turn make cells that report to the list.
 */
#include "client/browser/files/XiBrEditingList.h"

#include "client/browser/lists/XiBrListMakers.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrEditingListImp)
XI_DEFINE_IDENTITY(XiBrEditingImportColumnImp)
XI_DEFINE_IDENTITY(XiBrEditingImportCellImp)

// The list ------------------------------------------------------------------------------

void XiBrEditingListImp::Register() { RegisterResClassFactory(kKindId, &Make); }

XiControl& XiBrEditingListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  auto* made = new XiBrEditingListImp(itf);
  // The editor's record belongs to the editing import definition that only an editor's interface carries.
  if (const XiBrEditingInterfaceImp* editor = XiBrEditingInterfaceImp::Carrying(itf)) {
    made->definition_ = editor->GetDefinition();
    made->record_ = editor->GetRecord();
  } else {
    // The report does not stop the reading: the list is still made, with a null definition and
    // record.
    ReportResMessage(reader, kMsgNoDefinition);
  }
  return MakeReading(result, reader, made, itf,
                     [made, &itf](XiResNodeReader& child) { return made->ReadEditingProperty(child, itf); });
}

bool XiBrEditingListImp::ReadEditingProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case XiBrEditingImportColumnImp::kTypeId: {
    const XiControl column = MakeListColumn(XiBrEditingImportColumnImp::kTypeId, reader, XiHandle<XiImp>(this), itf);
    // A column that could not be made is not added, yet the child counts as handled.
    if (column)
      AddControl(column);
    return true;
  }
  case kFirstNumberId:
    firstNumber_ = reader.GetLong();
    // The flag tells a given 0 from a number that was not given. If the property occurs twice, the
    // last value stays.
    hasFirstNumber_ = 1;
    return true;
  case kSecondNumberId:
    secondNumber_ = reader.GetLong();
    hasSecondNumber_ = 1;
    return true;
  case kFontId: {
    XiFont font;
    // Reading starts from the default font, and the member is replaced only when the reading
    // succeeds.
    XiFont::GetDefault(&font);
    if (ReadResFont(reader, font) && font)
      font_ = font;
    return true;
  }
  default: return false;
  }
}

// The editing import column -------------------------------------------------------------

void XiBrEditingImportColumnImp::RegisterMaker() { RegisterListColumnMaker(kTypeId, &Make); }

XiControl& XiBrEditingImportColumnImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                                            const XiHandle<XiImp>& itf) {
  return MakeReading(result, reader, new XiBrEditingImportColumnImp(), list, itf);
}

void XiBrEditingImportColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  // A null cell empties the handle, so the caller does not keep an earlier cell. The owner is set
  // only when the column belongs to a list.
  out = cell ? XiHandle<XiCellImp>(new XiBrEditingImportCellImp(*cell)) : XiHandle<XiCellImp>();
  if (out && GetList())
    out->SetOwner(XiControl(GetList()));
}
