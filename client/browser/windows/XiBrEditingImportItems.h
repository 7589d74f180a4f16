// The import items of the import definition editor: the editing record
// (2164), field (2167) and expression (2168). The editor's operations work on
// the editing tables of an editing import definition, which the client never
// builds; an editing item that a project places in an ordinary import
// definition is read and runs as its plain counterpart (2099, 2026, 2102).
// Each kind has an id of its own, so the plain kinds keep theirs.
#pragma once

#include "impexp/XiDbImportItems.h"
#include "impexp/XiDbImportRecord.h"

#include <cstdint>

class XiBrEditingImportRecordImp : public XiDbImportRecordImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportRecordImp, XiDbImportRecordImp)
public:
  static constexpr int32_t kId = 2164;
  using XiDbImportRecordImp::XiDbImportRecordImp;
  ~XiBrEditingImportRecordImp() override = default;
};

class XiBrEditingImportFieldImp : public XiDbImportFieldImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportFieldImp, XiDbImportFieldImp)
public:
  static constexpr int32_t kId = 2167;
  using XiDbImportFieldImp::XiDbImportFieldImp;
  ~XiBrEditingImportFieldImp() override = default;
};

class XiBrEditingImportExpressionImp : public XiDbImportExpressionImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportExpressionImp, XiDbImportItemImp)
public:
  static constexpr int32_t kId = 2168;
  using XiDbImportExpressionImp::XiDbImportExpressionImp;
  ~XiBrEditingImportExpressionImp() override = default;
};

//! Registers the three editing kinds in the import item registry (start-up).
void RegisterEditingImportKinds();
