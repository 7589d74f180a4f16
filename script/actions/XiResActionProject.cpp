#include "script/actions/XiResActionProject.h"

#include "core/XiErrorGroup.h"
#include "script/actions/XiResActionArraySize.h"
#include "script/actions/XiResActionBuilderHint.h"
#include "script/actions/XiResActionProjectHandles.h"
#include "script/actions/XiResActionResourceRead.h"
#include "script/actions/XiResActionResourceWrite.h"

#include <iterator>

XI_DEFINE_IDENTITY(XiResActionProjectOpenImp)
XI_DEFINE_IDENTITY(XiResActionProjectCreateImp)
XI_DEFINE_IDENTITY(XiResActionProjectCloseImp)
XI_DEFINE_IDENTITY(XiResActionProjectVerifyImp)

namespace {

// Property ids of the arguments.
constexpr int32_t kNameId = 1046;
constexpr int32_t kVersionId = 1047;
constexpr int32_t kProjectId = 1048;
constexpr int32_t kCreateVersionId = 1060;
constexpr int32_t kScriptDefinitionId = 1061;
constexpr int32_t kWritableId = 1865;
constexpr int32_t kVerifyTextId = 1829;

// The definition of the project's script definition that scripts' action
// texts are read with.
constexpr const char* kActionsDefinition = "Actions";

constexpr XiResActionArgumentSpec kOpenArguments[] = {
    {kNameId, true}, {kVersionId, false}, {kProjectId, true}, {kWritableId, true},
};
constexpr XiResActionArgumentSpec kCreateArguments[] = {
    {kNameId, true},
    {kVersionId, false},
    {kCreateVersionId, false},
    {kScriptDefinitionId, true},
    {kProjectId, true},
};
constexpr XiResActionArgumentSpec kCloseArguments[] = {
    {kProjectId, true},
};
constexpr XiResActionArgumentSpec kVerifyArguments[] = {
    {kNameId, true}, {kVerifyTextId, true},
};

//! Takes the registry's reference and registers the project; its number, or
//! 0 when it could not be registered (the reference is then given back).
int32_t Register(const XiResProject& project) {
  XiImp::AddRef(project.Get());
  const int32_t number = AddOpenProject(project.Get());
  if (number == 0)
    XiImp::Release(project.Get());
  return number;
}

template <int32_t Index>
constexpr XiResActionMakerEntry PropertyRead() {
  return {XiResActionPropertyReadImp::kRegistrations[Index].id,
          &XiResActionPropertyReadImp::Make<Index>};
}

constexpr XiResActionMakerEntry kMakers[] = {
    {XiResActionProjectOpenImp::kId, &XiResActionProjectOpenImp::Make},
    {XiResActionProjectWriteResourceImp::kId, &XiResActionProjectWriteResourceImp::Make},
    {XiResActionWritePropertyImp::kId, &XiResActionWritePropertyImp::Make},
    {XiResActionWriteEndCompositeImp::kId, &XiResActionWriteEndCompositeImp::Make},
    {XiResActionProjectWriteDoneImp::kId, &XiResActionProjectWriteDoneImp::Make},
    {XiResActionProjectCloseImp::kId, &XiResActionProjectCloseImp::Make},
    {XiResActionProjectCreateResourceImp::kId, &XiResActionProjectCreateResourceImp::Make},
    {XiResActionProjectCreateImp::kId, &XiResActionProjectCreateImp::Make},
    {XiResActionBuilderHintReadImp::kId, &XiResActionBuilderHintReadImp::Make},
    {XiResActionBuilderHintWriteImp::kId, &XiResActionBuilderHintWriteImp::Make},
    {XiResActionArraySizeChangeImp::kId, &XiResActionArraySizeChangeImp::Make},
    {XiResActionProjectReadResourceImp::kId, &XiResActionProjectReadResourceImp::Make},
    PropertyRead<0>(),
    PropertyRead<1>(),
    PropertyRead<2>(),
    PropertyRead<3>(),
    PropertyRead<4>(),
    PropertyRead<5>(),
    PropertyRead<6>(),
    {XiResActionProjectReadDoneImp::kId, &XiResActionProjectReadDoneImp::Make},
    {XiResActionProjectVerifyImp::kId, &XiResActionProjectVerifyImp::Make},
    PropertyRead<7>(),
    PropertyRead<8>(),
    PropertyRead<9>(),
    {XiResActionTextWriteImp::kId, &XiResActionTextWriteImp::Make},
    PropertyRead<10>(),
};

constexpr bool IsStrictlyAscending() {
  for (size_t index = 1; index < std::size(kMakers); ++index) {
    if (kMakers[index].id <= kMakers[index - 1].id)
      return false;
  }
  return true;
}

// The registry's binary search finds only ids registered in ascending order.
static_assert(IsStrictlyAscending(), "the project actions must be listed in ascending id order");

} // namespace

// ProjectOpen ---------------------------------------------------------------------

XiResActionProjectOpenImp::XiResActionProjectOpenImp() : XiResBooleanActionImp(kOpenArguments) {}

bool XiResActionProjectOpenImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kProjectId) || !IsUsable(kNameId))
    return false;
  const XiString name = TextOf(kNameId, context);
  if (name.IsEmpty())
    return false;
  const XiString expectedVersion = IsUsable(kVersionId) ? TextOf(kVersionId, context) : XiString();
  const bool writable = !IsUsable(kWritableId) || BoolOf(kWritableId, context);
  const XiError sink(new XiErrorImp());
  const XiResProject project = OpenNamedProject(name, sink, expectedVersion, writable);
  if (!project || sink->HasError())
    return false; // the project goes with its handle; the errors went on from the sink
  (void)project->SetActionsDefinitionByName(kActionsDefinition); // a project may have none
  const int32_t number = Register(project);
  if (number == 0)
    return false;
  (void)WriteOutput(kProjectId, context, XiValue::InitFromLong(number)); // a usable output is a variable
  return true;
}

// ProjectCreate -------------------------------------------------------------------

XiResActionProjectCreateImp::XiResActionProjectCreateImp()
    : XiResBooleanActionImp(kCreateArguments) {}

bool XiResActionProjectCreateImp::ReadSetting(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kFormId:
    switch (reader.GetKeyword()) {
    case kTextFormKeyword: form_ = XiResProjectForm::Text; break;
    case kBinaryFormKeyword: form_ = XiResProjectForm::Binary; break;
    default: (void)reader.ReportInvalidValue(); break; // the form stays as it was
    }
    return true;
  case kUnusedFlagId: return true;
  default: return false;
  }
}

bool XiResActionProjectCreateImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kProjectId) || !IsUsable(kNameId))
    return false;
  const XiString scriptDefinition =
      IsUsable(kScriptDefinitionId) ? TextOf(kScriptDefinitionId, context) : XiString();
  const XiString includePath = IsUsable(kVersionId) ? TextOf(kVersionId, context) : XiString();
  const XiString version = IsUsable(kCreateVersionId) ? TextOf(kCreateVersionId, context) : XiString();
  const XiError errors(new XiErrorGroupImp(0));
  const XiResProject project = CreateNamedProject(TextOf(kNameId, context), errors, includePath,
                                                  scriptDefinition, version, form_);
  const bool outcome = !errors->HasError();
  if (outcome)
    (void)project->SetActionsDefinitionByName(kActionsDefinition); // a project may have none
  else
    (void)errors->ReportTo(GetActionErrorSink()); // shown to the user; the outcome is FALSE anyway
  const int32_t number = Register(project);
  if (number == 0)
    return false;
  (void)WriteOutput(kProjectId, context, XiValue::InitFromLong(number)); // a usable output is a variable
  return outcome;
}

// ProjectClose --------------------------------------------------------------------

XiResActionProjectCloseImp::XiResActionProjectCloseImp() : XiResBooleanActionImp(kCloseArguments) {}

bool XiResActionProjectCloseImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kProjectId))
    return false;
  XiResProjectImp* project = FindOpenProject(LongOf(kProjectId, context));
  if (!project)
    return false;
  RemoveOpenProject(project);
  XiImp::Release(project);
  return true;
}

// ProjectVerify -------------------------------------------------------------------

XiResActionProjectVerifyImp::XiResActionProjectVerifyImp()
    : XiResBooleanActionImp(kVerifyArguments) {}

bool XiResActionProjectVerifyImp::Run(XiExprContextImp& context) {
  if (!IsGiven(kNameId))
    return false;
  // The text argument is read and bound, but the check needs nothing from it.
  return VerifyBinaryProject(TextOf(kNameId, context));
}

// Registration --------------------------------------------------------------------

std::span<const XiResActionMakerEntry> ProjectActionMakers() { return kMakers; }

void RegisterProjectActions() {
  for (const XiResActionMakerEntry& entry : kMakers)
    RegisterActionMaker(entry.id, entry.maker);
}
