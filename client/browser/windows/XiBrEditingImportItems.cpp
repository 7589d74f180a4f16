#include "client/browser/windows/XiBrEditingImportItems.h"

#include "impexp/XiDbImportExport.h"

XI_DEFINE_IDENTITY(XiBrEditingImportRecordImp)
XI_DEFINE_IDENTITY(XiBrEditingImportFieldImp)
XI_DEFINE_IDENTITY(XiBrEditingImportExpressionImp)

void RegisterEditingImportKinds() {
  RegisterImportMaker(XiBrEditingImportRecordImp::kId, &MakeImportItemOf<XiBrEditingImportRecordImp>);
  RegisterImportMaker(XiBrEditingImportFieldImp::kId, &MakeImportItemOf<XiBrEditingImportFieldImp>);
  RegisterImportMaker(XiBrEditingImportExpressionImp::kId, &MakeImportItemOf<XiBrEditingImportExpressionImp>);
}
