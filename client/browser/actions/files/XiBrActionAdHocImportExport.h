// The ad hoc import and export: one action class for four actions, each fixed
// to its mode by the id it is made under. Their run state and its workers are
// XiBrAdHocTransfer's (XiBrAdHocTransfer.h).
//
//   AdHocExport           (3901)  mode 4: the target table (or the view of a
//                                 list) into a text file
//   AdHocImport           (3904)  mode 3: IEMemoryImport into the target table
//   AdHocLoadImportTable  (3905)  mode 1: the file into IEMemoryImport
//   AdHocLoadSourceFile   (3906)  mode 2: the file into IESourceFile
//
// The arguments, by property id: 3058 the file; 3468 the format ("Excel",
// "ODBC", else text); 3469 delimited (0 fixed columns); 3795 the delimiters
// (" " when empty); 3008 the target table; 3907 the quoting (0 every field, 1
// text fields, else none); 3908 single quotes; 3909 the longest exported field;
// 3911 a first row of names; 3912 and 3913 the first and last source lines
// stored; 3916 a list control whose view is exported or imported into; 3917
// keep the associations; 3937 the most source records; 3910 and 3914 are read
// and have no effect. The status is always normal; the result is the long 0
// until the arguments are checked, then the run's Boolean outcome.
#pragma once

#include "client/browser/actions/files/XiBrAdHocTransfer.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstdint>
#include <memory>

class XiBrActionAdHocImportExportImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAdHocImportExportImp, XiResActionImp)
public:
  static constexpr int32_t kExportId = 3901;
  static constexpr int32_t kImportId = 3904;
  static constexpr int32_t kLoadImportId = 3905;
  static constexpr int32_t kLoadSourceId = 3906;

  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kFormatId = 3468;
  static constexpr int32_t kDelimitedId = 3469;
  static constexpr int32_t kDelimitersId = 3795;
  static constexpr int32_t kTargetId = 3008;
  static constexpr int32_t kQuoteModeId = 3907;
  static constexpr int32_t kSingleQuotesId = 3908;
  static constexpr int32_t kMaxFieldLengthId = 3909;
  static constexpr int32_t kUnusedFlagId = 3910;
  static constexpr int32_t kNamesRowId = 3911;
  static constexpr int32_t kFirstRecordId = 3912;
  static constexpr int32_t kLastRecordId = 3913;
  static constexpr int32_t kUnusedTextId = 3914;
  static constexpr int32_t kListControlId = 3916;
  static constexpr int32_t kKeepAssociationsId = 3917;
  static constexpr int32_t kMaxRecordsId = 3937;

  explicit XiBrActionAdHocImportExportImp(int32_t mode);
  //! Copies of the arguments, unbound, and a fresh run state.
  XiBrActionAdHocImportExportImp(const XiBrActionAdHocImportExportImp& other);
  ~XiBrActionAdHocImportExportImp() override;

  static XiResAction MakeExport(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeImport(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeLoadImport(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeLoadSource(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! An argument that does not bind is left absent.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAdHocImportExportImp(*this)); }

  int32_t GetMode() const { return mode_; }
  const XiBrAdHocTransfer& GetTransfer() const { return *transfer_; }

private:
  static XiResAction Make(XiResNodeReader& reader, int32_t mode);
  void ReadChildren(XiResNodeReader& reader);
  //! The run after the argument checks; its outcome.
  bool Run(XiExprContextImp& context, XiBrInterfaceImp* itf, const XiBrAdHocTransfer::Settings& settings,
           const XiDbView& listView);

  std::unique_ptr<XiBrAdHocTransfer> transfer_;
  int32_t mode_;
  XiResActionArgument file_, format_, delimited_, delimiters_, target_, quoteMode_, singleQuotes_, maxFieldLength_,
      unusedFlag_, namesRow_, firstRecord_, lastRecord_, unusedText_, listControl_, keepAssociations_, maxRecords_;
};
