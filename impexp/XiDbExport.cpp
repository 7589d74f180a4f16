/*
 * Holds the definitions of one export resource as child items and writes one of them, picked by
 * name, to a file. The constructor reads each definition with this object as its parent, so the
 * definitions reach the database, context and views through it. Run finds the definition, opens
 * the file, lets the definition write itself and closes the file. Problems go to the error object,
 * which has to be set before Run for them to be seen.
 */
#include "impexp/XiDbExport.h"

#include "database/model/XiDbReading.h"
#include "impexp/XiDbImpExpInternal.h"

#include <cstdio>
#include <memory>

XI_DEFINE_IDENTITY(XiDbExportImp)

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

XiDbExportImp::XiDbExportImp(const XiDbDatabase& database, const XiDbImportExportChecker& checker,
                             XiResNodeReader& reader, const XiResVariableContext& context, const XiDbViewList& views)
    : XiDbExportGroupImp(nullptr), database_(database), checker_(checker), context_(context),
      views_(views ? views : XiDbViewList(new XiDbViewListImp())) {
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case XiDbExportDefinitionImp::kId: {
      const XiDbExportItem definition(new XiDbExportDefinitionImp(reader, this, context_.Get()));
      AddChild(definition);
      break;
    }
    // A resource built from a definition set can carry the set's argument here; stepping over it
    // keeps it from being reported as unexpected.
    case kArgumentId: xidb::PassOver(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiDbExportDefinitionImp* XiDbExportImp::FindDefinition(const XiString& definitionName) const {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiDbExportItem& child = ChildAt(index);
    if (child->GetName().Compare(definitionName, 1) == 0)
      return static_cast<XiDbExportDefinitionImp*>(child.Get());
  }
  return nullptr;
}

bool XiDbExportImp::Cancelled(XiDbProgressBarImp* progress) { return progress && progress->IsCancelled(); }

void XiDbExportImp::Report(int32_t code, int32_t message, const XiString& argument) {
  if (error_)
    (void)error_->Report(code, xiimpexp::Message(message, argument.GetText()));
}

bool XiDbExportImp::Run(const XiString& definitionName, const XiString& fileName, XiDbProgressBarImp* progress,
                        int32_t format) {
  XiDbExportDefinitionImp* definition = FindDefinition(definitionName);
  if (!definition) {
    // A missing definition writes nothing but is not a failed run: the caller sees the report.
    Report(kCodeNoDefinition, kMsgNoDefinition, definitionName);
    return !Cancelled(progress);
  }
  // Opening empties an existing file, so it comes after the lookup: an unknown name leaves the old
  // file as it was.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.GetText(), format == 0 ? "w" : "wb"));
  if (!file) {
    Report(kCodeFile, kMsgFile, fileName);
    return false;
  }
  XiDbExportWriter writer(file.get(), format == 0);
  if (progress) {
    progress->SetPosition(0);
    progress->SetTitle(definition->GetTitle());
    progress->SetText(xiimpexp::Message(kMsgWriting));
  }
  int32_t counter = 0;
  definition->Write(writer, progress, &counter, format);
  // The result is kept and the file closed afterwards in either case. Release hands the file over
  // for that, so FileCloser does not close it a second time.
  const bool written = writer.Good() && std::fflush(file.get()) == 0;
  // A file the disk did not take whole is an export that failed, not one that succeeded.
  if (std::fclose(file.release()) != 0 || !written) {
    Report(kCodeFile, kMsgFile, fileName);
    return false;
  }
  return !Cancelled(progress);
}

XiString XiDbExportImp::GetDefinitionFileName(const XiString& definitionName) {
  XiDbExportDefinitionImp* definition = FindDefinition(definitionName);
  return definition ? definition->GetFileName() : XiString();
}
