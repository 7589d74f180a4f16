/*
 * Gives the database layer's processing a visible progress window: Register enters Make under kId,
 * and the object that Make creates supplies the window through MakeProgress.
 */
#include "client/browser/XiBrIntegrityProcess.h"

#include "client/browser/XiBrProgressBar.h"

XI_DEFINE_IDENTITY(XiBrIntegrityProcessImp)

XiDbIntegrityCheck XiBrIntegrityProcessImp::Make(XiResNodeReader& reader, XiDbTableImp& table,
                                                 XiExprContextImp* context) {
  return XiDbIntegrityCheck(new XiBrIntegrityProcessImp(reader, table, context));
}

void XiBrIntegrityProcessImp::Register() { RegisterIntegrityMaker(kId, &XiBrIntegrityProcessImp::Make); }

// The caller owns the returned window.
std::unique_ptr<XiDbProgressBarImp> XiBrIntegrityProcessImp::MakeProgress() {
  return std::make_unique<XiBrProgressBarImp>(GetProcessMaster().GetTitle(), false, 0, 0);
}
