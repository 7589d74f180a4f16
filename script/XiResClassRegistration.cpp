/*
 * Ties action ids to the means of registering them, and brings the script layer up at start-up.
 * Registrations() builds a fresh table on each call; ScriptActionIds() reads the ids from it,
 * while RegisterAllClasses() acts on it, so the two cannot drift apart. InstallScriptLayer() runs
 * through the start-up initialiser and registers the actions as its last step.
 */
#include "script/XiResClassRegistration.h"

#include "core/XiStartup.h"
#include "resources/project/XiResProject.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"
#include "script/actions/XiResActionBuiltins.h"
#include "script/actions/XiResActionErrorsLog.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionProject.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/actions/XiResActionSwitch.h"
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResBuiltinClass.h"
#include "script/XiResCallAction.h"
#include "script/XiResDllFunctionDef.h"
#include "script/com/XiResCOMClass.h"
#include "script/lists/XiResObjectList.h"
#include "script/XiResFunctionDef.h"

#include <algorithm>

namespace {

//! One action id with either its maker or the family's registration
//! function that registers the maker of an id it is given.
struct Registration {
  int32_t id;
  XiResActionMaker maker;
  // Called without a null check whenever maker is null, so an entry must set one of the two.
  void (*registrar)(int32_t id);
};

std::vector<Registration> Registrations() {
  std::vector<Registration> list = {
      {XiResActionDoImp::kId, &XiResActionDoImp::Make, nullptr},
      {XiResActionAbortImp::kId, &XiResActionAbortImp::Make, nullptr},
      {XiResActionBreakImp::kId, &XiResActionBreakImp::Make, nullptr},
      {XiResActionContinueImp::kId, &XiResActionContinueImp::Make, nullptr},
      {XiResActionWhileImp::kId, &XiResActionWhileImp::Make, nullptr},
      {XiResActionIfImp::kId, &XiResActionIfImp::Make, nullptr},
      {XiResActionSwitchImp::kId, &XiResActionSwitchImp::Make, nullptr},
      {XiResActionGroupImp::kId, &XiResActionGroupImp::Make, nullptr},
      {XiResActionReturnImp::kId, &XiResActionReturnImp::Make, nullptr},
      {XiResActionValueAssignImp::kId, &XiResActionValueAssignImp::Make, nullptr},
      {XiResActionErrorsLogImp::kId, nullptr, &RegisterErrorsLogAction},
  };
  for (const int32_t id : kBuiltinFunctionActionIds)
    list.push_back({id, nullptr, &RegisterBuiltinFunctionAction});
  // These entries have no registrar, so a null maker here would make RegisterAllClasses call a
  // null function pointer.
  for (const XiResActionMakerEntry& entry : ProjectActionMakers())
    list.push_back({entry.id, entry.maker, nullptr});
  // Sorts across the three sources: ids gathered as 5, 9, 7 leave as 5, 7, 9. Equal ids are not
  // merged; they stay in gathering order, fixed list first, then built-in functions, then project
  // actions.
  std::stable_sort(list.begin(), list.end(),
                   [](const Registration& a, const Registration& b) { return a.id < b.id; });
  return list;
}

XI_STARTUP_INITIALISER(XiStartupStage::Script, &InstallScriptLayer);

} // namespace

// Registers nothing, so it can be called before or after start-up; an id gathered twice is listed
// twice.
std::vector<int32_t> ScriptActionIds() {
  std::vector<int32_t> ids;
  for (const Registration& registration : Registrations())
    ids.push_back(registration.id);
  return ids;
}

void RegisterAllClasses() {
  for (const Registration& registration : Registrations()) {
    if (registration.maker)
      RegisterActionMaker(registration.id, registration.maker);
    else
      registration.registrar(registration.id);
  }
}

void InstallScriptLayer() {
  InstallExprNodeMakers();
  XiExprGenericFunctionImp::Install();
  InstallFunctionDefinitions();
  InstallDllDeclarations();
  SetClassDefinitionReader(&ReadClassDefinition);
  RegisterObjectListClass();
  RegisterObjectListIterClass();
  InstallCOMClasses();
  RegisterAllClasses();
}
