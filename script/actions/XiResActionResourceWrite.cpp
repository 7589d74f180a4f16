/*
 * Lets a running script add a resource entry to an open project and build its content one element
 * at a time. ProjectWriteResource puts a new tree writer into the registry and hands its number to
 * the script. The later actions find the writer by that number, so the registry entry, which also
 * holds the project and the resource name, is the state they share. Elements are begun, filled and
 * closed in the order of the script's calls, and ProjectWriteDone finishes the tree, stores it and
 * drops the entry. A missing argument or an unknown number makes an action answer false.
 */
#include "script/actions/XiResActionResourceWrite.h"

#include "core/XiDateTime.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionProjectAccess.h"
#include "script/actions/XiResActionProjectHandles.h"
#include "script/XiResTextParser.h"

#include <memory>

XI_DEFINE_IDENTITY(XiResActionProjectCreateResourceImp)
XI_DEFINE_IDENTITY(XiResActionProjectWriteResourceImp)
XI_DEFINE_IDENTITY(XiResActionWritePropertyImp)
XI_DEFINE_IDENTITY(XiResActionTextWriteImp)
XI_DEFINE_IDENTITY(XiResActionWriteEndCompositeImp)
XI_DEFINE_IDENTITY(XiResActionProjectWriteDoneImp)

namespace {

// Property ids of the arguments.
constexpr int32_t kNameId = 1004;
constexpr int32_t kFileNameId = 1046;
constexpr int32_t kProjectId = 1048;
constexpr int32_t kWriterId = 1049;
constexpr int32_t kPropertyIdId = 1050;
constexpr int32_t kPropertyNameId = 1058;
constexpr int32_t kStringResourceId = 1059;
constexpr int32_t kValueId = 1028;
constexpr int32_t kTextId = 1065;
constexpr int32_t kKindId = 1830;
constexpr int32_t kTypedId = 1876;

constexpr XiResActionArgumentSpec kCreateResourceArguments[] = {
    {kProjectId, true}, {kNameId, true}, {kFileNameId, true},
    {kPropertyNameId, true}, {kStringResourceId, false},
};
constexpr XiResActionArgumentSpec kWriteResourceArguments[] = {
    {kNameId, true}, {kWriterId, true}, {kProjectId, true},
};
constexpr XiResActionArgumentSpec kWritePropertyArguments[] = {
    {kWriterId, true}, {kPropertyNameId, false}, {kPropertyIdId, false},
    {kKindId, false},  {kValueId, false},        {kTypedId, false},
};
// Both entries carry false; Run itself turns down a call without a usable text or an open writer.
constexpr XiResActionArgumentSpec kTextWriteArguments[] = {
    {kWriterId, false}, {kTextId, false},
};
constexpr XiResActionArgumentSpec kEndCompositeArguments[] = {
    {kWriterId, true}, {kPropertyNameId, false}, {kPropertyIdId, false},
};
constexpr XiResActionArgumentSpec kWriteDoneArguments[] = {
    {kWriterId, true},
};

//! The kinds a written element may be begun with; any other number gives none.
XiResKind KindOfNumber(int32_t number) {
  // Relies on Expression being the highest kind: a kind numbered above it falls to TextOnly until
  // this bound moves. The test comes before the cast, so -1 also gives TextOnly and not an
  // enumerator that does not exist.
  return number >= 0 && number <= static_cast<int32_t>(XiResKind::Expression)
             ? static_cast<XiResKind>(number)
             : XiResKind::TextOnly;
}

} // namespace

// ProjectCreateResource -----------------------------------------------------------

XiResActionProjectCreateResourceImp::XiResActionProjectCreateResourceImp()
    : XiResBooleanActionImp(kCreateResourceArguments) {}

bool XiResActionProjectCreateResourceImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kProjectId) || !IsUsable(kNameId) || !IsUsable(kFileNameId) ||
      !IsUsable(kPropertyNameId))
    return false;
  // The usability test guards BoolOf: an absent flag counts as false and does not fail the action.
  const bool stringResource = IsUsable(kStringResourceId) && BoolOf(kStringResourceId, context);
  XiResProjectImp* project = FindOpenProject(LongOf(kProjectId, context));
  if (!project)
    return false;
  // The three texts are evaluated only once the project is found, so an unknown project number
  // leaves their expressions unevaluated.
  const XiString definitionName = TextOf(kPropertyNameId, context);
  const XiString fileName = TextOf(kFileNameId, context);
  const XiString name = TextOf(kNameId, context);
  return AddProjectResource(*project, name, fileName, definitionName, stringResource);
}

// ProjectWriteResource ------------------------------------------------------------

XiResActionProjectWriteResourceImp::XiResActionProjectWriteResourceImp()
    : XiResBooleanActionImp(kWriteResourceArguments) {}

bool XiResActionProjectWriteResourceImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kNameId) || !IsUsable(kWriterId) || !IsUsable(kProjectId))
    return false;
  XiResProjectImp* project = FindOpenProject(LongOf(kProjectId, context));
  if (!project)
    return false;
  const XiString name = TextOf(kNameId, context);
  // Looked up before a handle is made, so a name without a definition leaves no entry behind in
  // the registry.
  const XiResBaseProperty definition = ProjectResourceDefinition(*project, name);
  if (!definition)
    return false;
  // The registry takes ownership of the writer. Project and name are kept beside it because
  // ProjectWriteDone takes both from the entry, not from its own arguments.
  const int32_t number = NewWriterHandle(XiResProject(project), name,
                                         std::make_unique<XiResNodeWriter>(definition));
  // 0 means that no entry was made; the script's variable then keeps its old content.
  if (number == 0)
    return false;
  (void)WriteOutput(kWriterId, context, XiValue::InitFromLong(number)); // the argument is a variable
  return true;
}

// WriteProperty -------------------------------------------------------------------

XiResActionWritePropertyImp::XiResActionWritePropertyImp()
    : XiResBooleanActionImp(kWritePropertyArguments) {}

bool XiResActionWritePropertyImp::Run(XiExprContextImp& context) {
  const XiResUserHandle entry = WriterEntryOf(kWriterId, context);
  if (!entry)
    return false;
  XiResNodeWriter& writer = *entry->GetWriter();
  // Only a given argument that evaluates to false selects the raw text path; leaving it out means
  // typed.
  const bool typed = !IsGiven(kTypedId) || BoolOf(kTypedId, context);
  // The element has to be open before its value is stored: both store paths act on the writer's
  // current element, and StoreTyped picks its way by that element's kind.
  if (!Begin(writer, context))
    return false;
  // Without a value the element is only begun, which is enough to open a composite that
  // WriteEndComposite closes later.
  if (!IsUsable(kValueId))
    return true;
  if (typed)
    return StoreTyped(writer, *entry->GetProject(), context);
  // The raw path sets the text whatever the element's kind and does not consult the context's
  // error sink, so a pending error does not fail it here.
  writer.SetText(TextOf(kValueId, context));
  return true;
}

// Picks the element by id or by name. The id wins when both are given, and the kind argument
// counts only together with an id.
bool XiResActionWritePropertyImp::Begin(XiResNodeWriter& writer, XiExprContextImp& context) {
  if (IsGiven(kPropertyIdId)) {
    const int32_t id = LongOf(kPropertyIdId, context);
    if (!IsGiven(kKindId))
      return writer.BeginById(id);
    return writer.Begin(id, KindOfNumber(LongOf(kKindId, context)));
  }
  if (IsGiven(kPropertyNameId))
    return writer.BeginByName(TextOf(kPropertyNameId, context));
  // With neither id nor name nothing is begun, and Run answers false without touching the value.
  return false;
}

bool XiResActionWritePropertyImp::StoreTyped(XiResNodeWriter& writer, XiResProjectImp& project,
                                            XiExprContextImp& context) {
  // The result is held back until the sink has been looked at, because even a value that was added
  // counts as failed when the sink holds an error.
  const bool ok = writer.GetCurrentKind() == XiResKind::Expression
                      ? StoreExpression(writer, project, context)
                      : writer.AddValue(ValueOf(kValueId, context));
  const XiExprErrorSink sink = context.GetErrorSink();
  if (!sink->HasError())
    return ok;
  // Any error in the context, one met here or one pending from before, fails
  // the write. The context keeps it for whoever runs the script, so later
  // typed writes fail too until it is cleared.
  (void)sink->ReportTo(GetActionErrorSink()); // shown; the write fails either way
  return false;
}

bool XiResActionWritePropertyImp::StoreExpression(XiResNodeWriter& writer,
                                                 XiResProjectImp& project,
                                                 XiExprContextImp& context) {
  // Evaluated before the sink is tested, so an error raised while getting the text also skips the
  // parse.
  const XiString text = TextOf(kValueId, context);
  const XiExprErrorSink sink = context.GetErrorSink();
  // The true answer stands only for an empty text without an error; with an error in the sink,
  // StoreTyped turns it into false.
  if (text.IsEmpty() || sink->HasError())
    return true; // nothing to add: the element stays as begun
  // Read as the text form reads an expression element's value: through a
  // string stream, unbound, the tree held by the element itself (names are
  // bound when the resource is read back).
  XiResTextParser parser(sink, text, XiExprContext(project.GetVariables().Get()));
  const XiExpr expression = parser.ParseExpressionUnbound();
  if (sink->HasError())
    return false; // the caller shows the error
  // A parse that reports no error but yields no expression still fails the write, and the writer
  // is not called.
  return expression && writer.SetExpression(expression);
}

// TextWrite -----------------------------------------------------------------------

XiResActionTextWriteImp::XiResActionTextWriteImp() : XiResBooleanActionImp(kTextWriteArguments) {}

bool XiResActionTextWriteImp::Run(XiExprContextImp& context) {
  // The text is tested first; without it the writer number is not even evaluated and no empty
  // element is begun.
  const XiResUserHandle entry = IsUsable(kTextId) ? WriterEntryOf(kWriterId, context) : XiResUserHandle();
  if (!entry)
    return false;
  XiResNodeWriter& writer = *entry->GetWriter();
  // Id and kind are fixed here, so the script supplies the line alone. A refused Begin returns
  // before SetText could change another element.
  if (!writer.Begin(XiResNodeWriter::kCommentId, XiResKind::TextOnly))
    return false;
  writer.SetText(TextOf(kTextId, context));
  return true;
}

// WriteEndComposite ---------------------------------------------------------------

XiResActionWriteEndCompositeImp::XiResActionWriteEndCompositeImp()
    : XiResBooleanActionImp(kEndCompositeArguments) {}

bool XiResActionWriteEndCompositeImp::Run(XiExprContextImp& context) {
  const XiResUserHandle entry = WriterEntryOf(kWriterId, context);
  if (!entry)
    return false;
  // Same precedence as in WriteProperty: an id beats a name.
  if (IsGiven(kPropertyIdId))
    return entry->GetWriter()->End(LongOf(kPropertyIdId, context));
  if (IsGiven(kPropertyNameId))
    return entry->GetWriter()->EndByName(TextOf(kPropertyNameId, context));
  // With neither argument the writer is not called, so the composite stays open.
  return false;
}

// ProjectWriteDone ----------------------------------------------------------------

XiResActionProjectWriteDoneImp::XiResActionProjectWriteDoneImp()
    : XiResBooleanActionImp(kWriteDoneArguments) {}

// Claims the two ids by number alone, without reading their values; any other id gets false.
bool XiResActionProjectWriteDoneImp::ReadSetting(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  return id == kNameId || id == kProjectId;
}

bool XiResActionProjectWriteDoneImp::Run(XiExprContextImp& context) {
  // Taken before the lookup and the finishing, so the stored time is that of the action's start.
  const XiDateTime now = XiDateTime::InitNowOrZero(1);
  const XiResUserHandle entry = WriterEntryOf(kWriterId, context);
  if (!entry)
    return false;
  XiResNodeWriter& writer = *entry->GetWriter();
  // The tree is finished before its root is handed to the project.
  writer.Finish();
  const bool ok = WriteProjectResource(*entry->GetProject(), entry->GetName(), writer.GetRoot(),
                                       now->ToCompactText());
  // Comes after the store, which still needs the entry's project, name and tree. The number is
  // dropped after a failed store too, so a retry has to begin with ProjectWriteResource.
  RemoveWriterHandle(entry);
  return ok;
}
