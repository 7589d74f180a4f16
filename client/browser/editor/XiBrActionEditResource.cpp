/*
 * Make reads the file and the name from the resource into a new action, and Register puts it in
 * place as the maker for the action's id. Execute hands both, with the main project, to the
 * resource editor's OpenCurrentResource and stores the outcome as the action's result.
 */
#include "client/browser/editor/XiBrActionEditResource.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/editor/XiBrResourceEditor.h"
#include "script/actions/XiResActionRegistry.h"

XI_DEFINE_IDENTITY(XiBrActionEditResourceImp)

namespace {

//! The code of the action errors it reports: what it was given names nothing to edit.
constexpr int32_t kNothingToEdit = 106;

} // namespace

XiResAction XiBrActionEditResourceImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionEditResourceImp> action(new XiBrActionEditResourceImp());
  if (!reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: action->file_ = reader.GetString(); break;
    case kNameId: action->name_ = reader.GetName(); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionEditResourceImp::Register() { ReplaceActionMaker(kId, &Make); }

XiResActionStatus XiBrActionEditResourceImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiBrApplication* application = XiBrApplication::Instance();
  // Without an application the project is empty, and OpenCurrentResource refuses that as it does
  // an unknown name.
  const XiResProject project = application ? application->GetMainProject() : XiResProject();
  XiString why;
  const bool opened = XiBrResourceEditorImp::OpenCurrentResource(file_, name_, project, why);
  if (!opened)
    ReportActionError(kNothingToEdit, why);
  StoreBooleanResult(result, opened);
  // A refusal does not change the status: it shows in the stored result and the reported error.
  return XiResActionStatus::Normal;
}
