// The export run: every export definition of one "DatabaseExport" resource,
// one of which Run writes, chosen by name, into a text file in a format (0:
// comma-separated text, CR LF line ends; any other: tab-separated bytes; see
// XiDbExportItem.h). The run answers the tree's questions for the database,
// the checker, the context and the views handed to the Export action.
#pragma once

#include "core/XiError.h"
#include "database/views/XiDbViewList.h"
#include "impexp/XiDbExportGroup.h"

#include <cstdint>

class XiDbExportImp : public XiDbExportGroupImp {
  XI_CHAINED_IDENTITY(XiDbExportImp, XiDbExportGroupImp)
public:
  //! The argument of a definition set, which a built resource carries beside the definition.
  static constexpr int32_t kArgumentId = 2095;
  //! Codes and messages of Run: no definition of the name (%s); a file that
  //! cannot be written (%s); the status text while writing.
  static constexpr int32_t kCodeNoDefinition = 101;
  static constexpr int32_t kCodeFile = 102;
  static constexpr int32_t kMsgNoDefinition = 2095;
  static constexpr int32_t kMsgFile = 2027;
  static constexpr int32_t kMsgWriting = 2001;

  //! Reads every definition (2098) the reader yields; an empty view list
  //! becomes a new empty one.
  XiDbExportImp(const XiDbDatabase& database, const XiDbImportExportChecker& checker, XiResNodeReader& reader,
                const XiResVariableContext& context, const XiDbViewList& views);
  ~XiDbExportImp() override = default;

  void SetErrorObject(const XiError& error) { error_ = error; }
  //! Writes the definition of the name (ignoring case) into the file. False
  //! when the file cannot be opened (102; no file is made) or written whole
  //! (102), or the progress reports a cancellation (the file keeps what was
  //! written). A name no definition has is reported (101), makes no file and
  //! answers true unless the progress reports a cancellation.
  bool Run(const XiString& definitionName, const XiString& fileName, XiDbProgressBarImp* progress, int32_t format);
  //! The file name the definition of the name gives; empty when there is none.
  XiString GetDefinitionFileName(const XiString& definitionName);
  //! The definition of the name (ignoring case), or null.
  XiDbExportDefinitionImp* FindDefinition(const XiString& definitionName) const;

  XiDbImportExportChecker GetChecker() override { return checker_; }
  XiDbDatabase GetDatabase() override { return database_; }
  XiResVariableContextImp* GetContext() override { return context_.Get(); }
  XiHandle<XiDbViewListImp> GetViewList() override { return views_; }

private:
  void Report(int32_t code, int32_t message, const XiString& argument);
  static bool Cancelled(XiDbProgressBarImp* progress);

  XiDbDatabase database_;
  XiDbImportExportChecker checker_;
  XiError error_;
  XiResVariableContext context_;
  XiDbViewList views_;
};
