#include "resources/text/XiResParser.h"

#include "core/XiExpr.h"
#include "resources/text/XiResCharStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOrigin.h"

using namespace XiResParser;

namespace {

// Messages of the parser, with the default texts they have where the project's
// string tables give none.
constexpr int32_t kCompositeWithParen = 600;
constexpr int32_t kNotAProperty = 601;
constexpr int32_t kCallBlockEnded = 606;
constexpr int32_t kIncomplete = 611;
constexpr int32_t kNoOpener = 612;
constexpr int32_t kValueWithoutParen = 613;
constexpr int32_t kNameExpected = 615;
constexpr int32_t kValueWithBrace = 619;
constexpr int32_t kTooDeep = 620;
constexpr int32_t kCannotContinue = 621;
constexpr int32_t kStrayCloser = 622;
constexpr int32_t kRepeatedArgument = 661;
constexpr int32_t kArgumentWithBrace = 676;

constexpr const char* kNotAPropertyText = "\"%s\" is not a valid property of property \"%s\" in the script definition.";
constexpr const char* kIncompleteText = "End of file with property incomplete";
constexpr const char* kNameExpectedText = "Expected property name.";
constexpr const char* kTooDeepText = "Properties nested more than %d levels deep.";
constexpr const char* kCannotContinueText = "Unable to continue processing resource.";

constexpr const char* kIncludeResourceName = "IncludeResource";

//! Argument blocks being read on this thread, one inside another's argument:
//! the blocks recurse through the expression parser on the thread's stack.
thread_local int32_t callNesting = 0;

class CallNesting {
public:
  CallNesting() { ++callNesting; }
  ~CallNesting() { --callNesting; }
  CallNesting(const CallNesting&) = delete;
  CallNesting& operator=(const CallNesting&) = delete;

  bool TooDeep() const { return callNesting > kMaxCallNesting; }
};

const char* NameOf(const XiResBaseProperty& definition) {
  return definition ? definition->GetName().GetText() : "";
}

bool IsKind(const XiResCharStreamImp& stream, XiResTokenKind kind) {
  return stream.GetCurrentToken()->GetKind() == kind;
}

//! Ends the reading: the text cannot be read on from here.
bool Halt(XiResCharStreamImp& stream, const XiResErrorReference& reference, int32_t message,
          const char* defaultText) {
  stream.ReportAt(reference, kContentError, message, defaultText);
  stream.ReportAt(reference, kCannotGoOn, kCannotContinue, kCannotContinueText);
  stream.SetHalted(true);
  stream.OnDirectiveFailed();
  return false;
}

bool HaltTooDeep(XiResCharStreamImp& stream, const XiResErrorReference& reference, int32_t limit) {
  stream.ReportAt(reference, kContentError, kTooDeep, kTooDeepText, static_cast<int>(limit));
  stream.ReportAt(reference, kCannotGoOn, kCannotContinue, kCannotContinueText);
  stream.SetHalted(true);
  stream.OnDirectiveFailed();
  return false;
}

//! The end of the input inside a property.
bool HaltIncomplete(XiResCharStreamImp& stream, const XiResErrorReference& reference) {
  stream.ReportAt(reference, kContentError, kIncomplete, kIncompleteText);
  stream.SetHalted(true);
  return false;
}

//! A property whose value has been skipped; the caller reads the next one.
bool Refuse(XiResCharStreamImp& stream) {
  stream.OnDirectiveFailed();
  return false;
}

bool CloseComposite(XiResCharStreamImp& stream, const XiResErrorReference& reference) {
  if (stream.GetDepth() == 0) {
    stream.ReportAt(reference, kContentError, kStrayCloser, nullptr);
    return Refuse(stream);
  }
  stream.SetDepth(stream.GetDepth() - 1);
  stream.OnCompositeClosed();
  return true;
}

//! The child definition of the name under the composite, or the include
//! property made on the spot when the composite has no child of that name.
XiResBaseProperty FindProperty(const XiResBaseProperty& composite, const XiString& name, int32_t& position) {
  position = 0;
  if (composite) {
    XiResBaseProperty property = composite->FindChild(name, &position);
    if (property)
      return property;
  }
  if (name.CompareText(kIncludeResourceName, 1) != 0)
    return XiResBaseProperty();
  // Position 0 orders an include before the schema's own children; the
  // reading loop puts the included elements in their own places anyway.
  const XiResProperty include(new XiResPropertyImp(kIncludeResourceName, kIncludeResourceId, XiResKind::Name));
  include->SetHidden(true);
  include->SetMultiple(true);
  include->SetImplicit(true);
  return include;
}

//! Call statements stand in action groups and in composites that hold the
//! scope's statement definitions.
bool MayHoldCall(const XiResBaseProperty& composite, const XiResVariableContext& context) {
  if (!composite)
    return false;
  if (composite->GetId() == kActionGroupId)
    return true;
  if (!context)
    return false;
  const XiResCompositeProperty& actions = context->GetActionsDefinition();
  const XiResCompositeProperty& dataTypes = context->GetDataTypeDefinition();
  return (actions && composite->Contains(actions)) || (dataTypes && composite->Contains(dataTypes));
}

//! The statement property that carries a call under the composite, with its position.
XiResBaseProperty FindStatement(const XiResBaseProperty& composite, int32_t& position) {
  position = 0;
  XiResBaseProperty statement = composite->FindChildById(kCallStatementId, &position);
  if (!statement)
    statement = composite->FindChildById(kDoStatementId, &position);
  return statement;
}

//! After a call name and its "{": the argument block as the statement's node.
bool ReadCallBlock(XiResCharStreamImp& stream, const XiResBaseProperty& composite,
                   const XiResVariableContext& context, const XiString& name,
                   const XiResErrorReference& reference, XiResNode& node, bool& gotProperty) {
  stream.OnExpressionStart();
  const XiExpr call = stream.ParseNamedArguments(context, name);
  stream.OnExpressionEnd();
  // A block that could not be read is a failed property: answering "end of
  // composite" here would put the following properties under the wrong parent.
  if (!call)
    return Refuse(stream);
  int32_t position = 0;
  const XiResBaseProperty statement = FindStatement(composite, position);
  if (!statement) {
    // The block has been read already: nothing is left to skip.
    stream.ReportAt(reference, kContentError, kNotAProperty, kNotAPropertyText, name.GetText(),
                    NameOf(composite));
    return Refuse(stream);
  }
  node = XiResNodeImp::Create(statement, position, false);
  // The statement definitions are expression properties; another kind keeps no call.
  (void)node->SetExpression(call);
  node->SetErrorReference(reference);
  stream.OnPropertyStarted(node);
  gotProperty = true;
  return true;
}

bool ParseCallStatement(XiResCharStreamImp& stream, const XiResBaseProperty& composite,
                        const XiResVariableContext& context, const XiString& name,
                        const XiResErrorReference& reference, XiResNode& node, bool& gotProperty) {
  if (!stream.GetToken()) {
    (void)HaltIncomplete(stream, reference);
    return Refuse(stream);
  }
  if (IsKind(stream, XiResTokenKind::OpenBrace))
    return ReadCallBlock(stream, composite, context, name, reference, node, gotProperty);
  if (IsKind(stream, XiResTokenKind::OpenParen)) {
    stream.ReportAt(reference, kContentError, kNotAProperty, kNotAPropertyText, name.GetText(),
                    NameOf(composite));
    stream.SkipToCloser(XiResTokenKind::CloseParen);
    return Refuse(stream);
  }
  return Halt(stream, reference, kNoOpener, nullptr);
}

bool RefuseUnknown(XiResCharStreamImp& stream, const XiResBaseProperty& composite, const XiString& name,
                   const XiResErrorReference& reference) {
  stream.ReportAt(reference, kContentError, kNotAProperty, kNotAPropertyText, name.GetText(),
                  NameOf(composite));
  stream.SkipPropertyValue();
  return Refuse(stream);
}

bool OpenComposite(XiResCharStreamImp& stream, const XiString& name, const XiResErrorReference& reference,
                   const XiResNode& node, bool& gotProperty) {
  if (IsKind(stream, XiResTokenKind::OpenBrace)) {
    if (stream.GetDepth() >= kMaxDepth)
      return HaltTooDeep(stream, reference, kMaxDepth);
    stream.SetDepth(stream.GetDepth() + 1);
    stream.OnPropertyStarted(node);
    gotProperty = true;
    return true;
  }
  if (IsKind(stream, XiResTokenKind::OpenParen)) {
    stream.ReportAt(reference, kContentError, kCompositeWithParen, nullptr, name.GetText());
    stream.SkipToCloser(XiResTokenKind::CloseParen);
    return Refuse(stream);
  }
  return Halt(stream, reference, kNoOpener, nullptr);
}

//! The value between the parentheses, with the source text it was written as.
bool ReadValueInParens(XiResCharStreamImp& stream, const XiResVariableContext& context,
                       const XiResErrorReference& reference, XiResNode& node, bool& gotProperty) {
  stream.OnPropertyStarted(node);
  stream.ClearCapturedText();
  stream.SetCapture(true);
  if (!stream.GetToken()) {
    stream.SetCapture(false);
    return HaltIncomplete(stream, reference);
  }
  if (!stream.ReadPropertyValue(node, context, reference)) {
    stream.OnDirectiveFailed();
    stream.SetCapture(false);
    return false;
  }
  stream.SetCapture(false);
  // The captured text ends with the ")" that closed the value; "1)" keeps no text.
  const int32_t captured = stream.GetCapturedLength();
  if (captured > 2)
    stream.GiveCapturedText(node, captured - 1);
  stream.OnPropertyFinished();
  gotProperty = true;
  return true;
}

bool ReadValueProperty(XiResCharStreamImp& stream, const XiResBaseProperty& composite,
                       const XiResVariableContext& context, const XiString& name,
                       const XiResErrorReference& reference, XiResNode& node, bool& gotProperty) {
  if (IsKind(stream, XiResTokenKind::OpenParen))
    return ReadValueInParens(stream, context, reference, node, gotProperty);
  if (IsKind(stream, XiResTokenKind::OpenBrace)) {
    if (composite && composite->GetId() == -1)
      stream.ReportAt(reference, kContentError, kArgumentWithBrace, nullptr, name.GetText(), NameOf(composite));
    else
      stream.ReportAt(reference, kContentError, kValueWithBrace, nullptr, name.GetText());
    stream.SkipToCloser(XiResTokenKind::CloseBrace);
    return Refuse(stream);
  }
  return Halt(stream, reference, kValueWithoutParen, nullptr);
}

} // namespace

bool XiResCharStreamImp::ParseResource(const XiResBaseProperty& definition, const XiResVariableContext& context,
                                       XiResNode& node, bool& gotProperty, bool keepOffset) {
  gotProperty = false;
  if (halted_)
    return false;
  // Composite calls inside expressions open composites of their own.
  if (depth_ > kMaxDepth)
    return HaltTooDeep(*this, MakeErrorReference(), kMaxDepth);
  const XiResOffset offset = keepOffset ? GetPosition() : XiResOffset();
  if (!GetToken()) {
    if (depth_ == 0)
      return true;
    return HaltIncomplete(*this, MakeErrorReference());
  }
  const XiResErrorReference reference = MakeErrorReference();
  if (IsKind(*this, XiResTokenKind::CloseBrace))
    return CloseComposite(*this, reference);
  if (!IsKind(*this, XiResTokenKind::Identifier))
    return Halt(*this, reference, kNameExpected, kNameExpectedText);

  const XiString name = current_->GetText();
  int32_t position = 0;
  const XiResBaseProperty property = FindProperty(definition, name, position);
  if (!property) {
    if (MayHoldCall(definition, context))
      return ParseCallStatement(*this, definition, context, name, reference, node, gotProperty);
    return RefuseUnknown(*this, definition, name, reference);
  }

  if (!GetToken())
    return HaltIncomplete(*this, reference);
  node = XiResNodeImp::Create(property, position, false, &NodeTypes());
  if (offset) {
    offset->SetDefinition(definition);
    node->SetOrigin(offset);
  }
  GiveReference(node, reference);
  if (property->GetKind() == XiResKind::Composite)
    return OpenComposite(*this, name, reference, node, gotProperty);
  return ReadValueProperty(*this, definition, context, name, reference, node, gotProperty);
}

XiExpr XiResCharStreamImp::ParseNamedArguments(const XiResVariableContext& context, const XiString& callName) {
  if (halted_)
    return XiExpr();
  const CallNesting nesting;
  if (nesting.TooDeep()) {
    (void)HaltTooDeep(*this, MakeErrorReference(), kMaxCallNesting);
    return XiExpr();
  }
  const XiResCompositeProperty arguments(new XiResCompositePropertyImp(callName, -1));
  const XiResNode argumentNode = XiResNodeImp::Create(arguments, arguments->GetPosition(), false);
  int32_t nextId = 1;
  for (;;) {
    if (!GetToken()) {
      Report(kContentError, kCallBlockEnded, nullptr);
      return XiExpr();
    }
    if (IsKind(*this, XiResTokenKind::CloseBrace))
      return XiExprFactory::MakeCallByName(callName, argumentNode, false);
    if (!IsKind(*this, XiResTokenKind::Identifier)) {
      Report(kContentError, kNameExpected, kNameExpectedText);
      // The rest of the block goes with it, so that reading resumes after it.
      UngetToken();
      SkipToCloser(XiResTokenKind::CloseBrace);
      return XiExpr();
    }
    const XiString name = current_->GetText();
    if (arguments->FindChild(name, nullptr)) {
      Report(kContentError, kRepeatedArgument, nullptr, name.GetText());
    } else {
      (void)arguments->AddChild(XiResProperty(new XiResPropertyImp(name, nextId, XiResKind::Expression)), false);
      // Ids number the distinct names in the order they first appear: a repeated
      // name reuses its definition, so counting it would leave an id no name has.
      ++nextId;
    }
    UngetToken();
    XiResNode child;
    bool gotChild = false;
    if (!ParseResource(arguments, context, child, gotChild, false) || !gotChild) {
      if (!halted_)
        SkipToCloser(XiResTokenKind::CloseBrace);
      return XiExpr();
    }
    (void)argumentNode->AddChild(child, true); // a node just read is nobody's child
  }
}

void XiResCharStreamImp::SkipPropertyValue() {
  if (!GetToken())
    return;
  if (IsKind(*this, XiResTokenKind::OpenParen))
    SkipToCloser(XiResTokenKind::CloseParen);
  else if (IsKind(*this, XiResTokenKind::OpenBrace))
    SkipToCloser(XiResTokenKind::CloseBrace);
}

void XiResCharStreamImp::SkipToCloser(XiResTokenKind closer) {
  int32_t parentheses = 0;
  int32_t braces = 0;
  while (GetToken()) {
    switch (current_->GetKind()) {
    case XiResTokenKind::OpenParen:
      ++parentheses;
      break;
    case XiResTokenKind::CloseParen:
      if (parentheses > 0)
        --parentheses;
      else if (closer == XiResTokenKind::CloseParen)
        return;
      break;
    case XiResTokenKind::OpenBrace:
      ++braces;
      break;
    case XiResTokenKind::CloseBrace:
      if (braces > 0)
        --braces;
      else if (closer == XiResTokenKind::CloseBrace)
        return;
      break;
    default:
      break;
    }
  }
}
