// The data-entry field's model: construction from the resource, the
// settings taken from the column it shows, and the binding of its
// expressions in the window's context.
#include "client/browser/controls/XiBrField.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "host/native/XinSystem.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprValue.h"
#include "framework/XiResControlFactory.h"
#include "core/XiStringTableList.h"
#include "framework/resdef/XiResControls.h"
#include "script/XiResScriptVariable.h"

XI_DEFINE_IDENTITY(XiBrFieldImp)
XI_DEFINE_IDENTITY(XiBrFieldHookImp)

namespace {

constexpr int32_t kValueId = 3495;
constexpr int32_t kRequiredId = 3801;
constexpr int32_t kPopupMenuId = 3627;
constexpr int32_t kEmptyIsNullId = 3330;
constexpr int32_t kLimitTypingId = 3094;
constexpr int32_t kButtonId = 3111;
constexpr int32_t kChangeId = 3110;
constexpr int32_t kNullBackId = 3328;
constexpr int32_t kReadOnlyId = 1548;
constexpr int32_t kToolTipId = 1754;
constexpr int32_t kTextSizeId = 1554;
constexpr int32_t kWidthId = 1555;
constexpr int32_t kLeaveCheckId = 3810;
constexpr int32_t kPromptId = 1562;
//! The field's own alignment (attribute 16), which a domain's first flag then leaves alone.
constexpr int32_t kAlignmentId = 1547;
// The validations a field reads itself: an entry template and a numeric picture.
constexpr int32_t kTemplateId = 2067;
constexpr int32_t kPictureId = 2068;
//! The colours of domain colour rules that no rule gives: no text colour, the system background.
constexpr uint32_t kNoColour = 0x80000000u;
constexpr int32_t kSystemBackColour = 1;
//! The conditional operator (condition ? then : else).
constexpr XiExprOperator kConditionalOperator = XiExprOperator::Conditional;
//! The attributes a picture or a domain's control flags ask of the field.
constexpr int32_t kAttribute16 = 16;
constexpr int32_t kAttribute8 = 8;
constexpr int32_t kCodeDefinition = 101;
// Children of the change and button composites.
constexpr int32_t kActionsId = 3294;
constexpr int32_t kOldValueId = 3500;
constexpr int32_t kButtonFormId = 3325;
constexpr int32_t kKeysPressButtonId = 3986;
constexpr int32_t kButtonFormRight = 3033;
constexpr int32_t kButtonFormInside = 3034;
//! Form units per character of the width defaults.
constexpr int32_t kUnitsPerCharacter = 8;

//! The colour properties by slot, and the colour kinds they set.
constexpr int32_t kColourIds[] = {1525, 1526, 1529, 1530, 1531, 1752};

//! The column of a "row.field" path in the context or the browser contexts that enclose it.
XiDbColumn ResolveAlongChain(XiBrContextImp& context, const XiString& path) {
  for (XiBrContextImp* scope = &context; scope;) {
    if (XiDbColumn column = scope->ResolveFieldPath(path))
      return column;
    scope = scope->GetParent() ? XiBrContextImp::FromContext(scope->GetParent()).Get() : nullptr;
  }
  return XiDbColumn();
}

} // namespace

XiBrFieldImp::XiBrFieldImp() : limitTyping_(XiBrTypingLimit() ? 1 : 0) {}

void XiBrFieldImp::Register(int32_t controlTypeId) {
  RegisterResFieldFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrFieldImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  return MakeInto(result, reader, new XiBrFieldImp(), itf);
}

XiControl& XiBrFieldImp::MakeInto(XiControl& result, XiResNodeReader& reader, XiBrFieldImp* made,
                                  const XiHandle<XiImp>& itf) {
  made->readingScope_ = XiBrInterfaceImp::ReadingScopeFor(itf);
  MakeResRead(result, reader, made, [&](XiBrFieldImp& field) { return field.ReadProperty(reader); });
  made->readingScope_.Clear();
  return result;
}

bool XiBrFieldImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  for (int32_t slot = 0; slot < kColourSlots; ++slot) {
    if (id == kColourIds[slot]) {
      colours_[static_cast<size_t>(slot)].ReadFrom(reader);
      return true;
    }
  }
  switch (id) {
  case kValueId: valueArgument_.ReadFrom(reader); return true;
  case kRequiredId: required_ = reader.GetBool() ? 1 : 0; return true;
  case kPopupMenuId: popupMenuName_ = reader.GetName(); return true;
  case kEmptyIsNullId: emptyIsNull_ = reader.GetBool() ? 1 : 0; return true;
  case kLimitTypingId: limitTyping_ = reader.GetBool() ? 1 : 0; return true;
  case kButtonId: ReadButtonComposite(reader); return true;
  case kChangeId: ReadChangeComposite(reader); return true;
  case kNullBackId:
    nullBackArgument_.ReadFrom(reader);
    hasNullBackColor_ = 1;
    return true;
  case kReadOnlyId: readOnlyArgument_.ReadFrom(reader); return true;
  case kToolTipId: tooltipArgument_.ReadFrom(reader); return true;
  case kTextSizeId: {
    const int32_t size = reader.GetShort();
    SetTextSize(size);
    if (!(explicitSettings_ & kExplicitWidth))
      SetFieldWidth(size * kUnitsPerCharacter);
    return true;
  }
  case kWidthId:
    explicitSettings_ |= kExplicitWidth;
    return XiResFieldImp::ReadProperty(reader);
  case kAlignmentId:
    explicitSettings_ |= kExplicitAttribute16;
    return XiResFieldImp::ReadProperty(reader);
  case kLeaveCheckId:
    leaveCheck_ = std::make_unique<XiBrLeaveCheck>();
    leaveCheck_->ConstructFromNode(reader, readingScope_ ? readingScope_ : XiResVariableContext(new XiResVariableContextImp()));
    return true;
  case kPromptId: ReadPrompt(reader); return true;
  case kTemplateId:
  case kPictureId: ReadValidation(reader); return true;
  default: return XiResFieldImp::ReadProperty(reader);
  }
}

void XiBrFieldImp::ReadValidation(XiResNodeReader& reader) {
  const bool picture = reader.GetPropertyId() == kPictureId;
  // Read without a value type: the definition is bound in the window's context when the field opens.
  if (!ReadValidateDefinition(validation_, reader, XiValueType())) {
    (void)reader.ReportUnexpectedProperty();
    return;
  }
  if (picture && validation_ && validation_->IsPicture()) {
    explicitSettings_ |= kExplicitAttribute16;
    SetAttribute(kAttribute16, true);
  }
}

void XiBrFieldImp::ReadChangeComposite(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  const XiResVariableContext scope = readingScope_ ? readingScope_ : XiResVariableContext(new XiResVariableContextImp());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kActionsId: XiResActionGroup::Create(changeActions_, reader, scope); break;
    case kOldValueId:
      oldValueArgument_.ReadFrom(reader);
      hasOldValueVariable_ = 1;
      break;
    default:
      (void)reader.ReportUnexpectedProperty();
      reader.SkipRest();
      return;
    }
  }
}

void XiBrFieldImp::ReadPrompt(XiResNodeReader& reader) {
  explicitSettings_ |= kExplicitPrompt;
  if (!IsLabelled()) {
    (void)XiResFieldImp::ReadProperty(reader);
    return;
  }
  // A field has one prompt: the second is reported with its place and skipped.
  XiString text;
  (void)GetString(text, kMsgSecondPrompt);
  const XiResErrorReference origin = reader.GetOrigin();
  if (const XiError& sink = reader.GetErrorSink())
    (void)sink->Report(kCodeDefinition, origin ? origin->Describe(text) : text);
  if (reader.ExpectComposite())
    reader.SkipRest();
}

void XiBrFieldImp::ReadButtonComposite(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  const XiResVariableContext scope = readingScope_ ? readingScope_ : XiResVariableContext(new XiResVariableContextImp());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kActionsId: XiResActionGroup::Create(buttonActions_, reader, scope); break;
    case kButtonFormId: {
      const int32_t keyword = reader.GetKeyword();
      if (keyword == kButtonFormRight)
        SetButton(2);
      else if (keyword == kButtonFormInside)
        SetButton(1);
      else
        (void)reader.ReportUnexpectedProperty();
      break;
    }
    case kKeysPressButtonId: keyPressesButton_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiBrFieldImp::SetTextSize(int32_t characters) {
  ApplyTextSize(characters);
  explicitSettings_ |= kExplicitTextSize;
}

void XiBrFieldImp::ApplyTextSize(int32_t characters) {
  // A created XI field loses its text when its buffer is set again to the size it has.
  if (characters != textSize_ || !IsCreated())
    SetBufferSize(characters);
  textSize_ = characters;
}

void XiBrFieldImp::SetFieldWidth(int32_t formUnits) {
  SetWidth(formUnits);
  SetDefaultWidthChars(formUnits / kUnitsPerCharacter);
  explicitSettings_ |= kExplicitWidth;
}

XiString XiBrFieldImp::GetFieldName() const {
  const XiExpr& expression = valueArgument_.GetSourceExpression();
  return expression ? expression->GetTextInStyle(XiExprStyle::Script) : XiString();
}

XiValue XiBrFieldImp::GetTargetValue() {
  const XiExpr& expression = valueArgument_.GetExpression();
  if (!context_ || !expression || !expression->IsVariable())
    return XiValue();
  return valueArgument_.Evaluate(*context_, false);
}

void XiBrFieldImp::SetContext(XiBrContextImp& context) {
  context_ = &context;
  const XiString name = GetFieldName();
  const XiDbColumn column = name.IsEmpty() ? XiDbColumn() : ResolveAlongChain(context, name);
  if (column)
    TakeColumnDescription(*column);
  if (!column) {
    columnIndex_ = -1;
    // The XI field takes its buffer when it is made: a value of no column gets room for a computed text,
    // which does not count as a size the resource gave.
    if (!(explicitSettings_ & kExplicitTextSize)) {
      SetTextSize(kComputedTextSize);
      explicitSettings_ = static_cast<uint8_t>(explicitSettings_ & ~kExplicitTextSize);
    }
    return;
  }
  columnIndex_ = column->GetIndex();
  const XiValue value = column->GetValue();
  const XiValueType type = value ? value->GetType() : XiValueType();
  XiDbDomainImp* domain =
      type && type->IsKindOf(XiDbDomainImp::StaticClassId()) ? static_cast<XiDbDomainImp*>(type.Get()) : nullptr;
  if (type) {
    const int32_t width = type->GetDisplayWidth();
    if (!(explicitSettings_ & kExplicitTextSize) && width > 0)
      SetTextSize(width);
    // The domain's control width, in form units, when it gives one; else the display width's.
    const int32_t formUnits = domain && domain->GetWidth() > 0 ? domain->GetWidth() : width * kUnitsPerCharacter;
    if (!(explicitSettings_ & kExplicitWidth) && formUnits > 0)
      SetFieldWidth(formUnits);
  }
  // A text of variable length: the field's editor is told so (its fourth text option).
  if (value && value->GetTypeCode() == XiTypeCode::VarString)
    SetTextOption4(true);
  if (column->GetInfo())
    nullable_ = column->GetInfo()->GetAllowNull() ? 1 : 0;
  if (domain) {
    ApplyDomainFlags(*domain);
    CompileDomainColours(*domain);
  }
}

void XiBrFieldImp::TakeColumnDescription(const XiDbColumnImp& column) {
  const LabelRecord* prompt = GetLabelRecord();
  if (!IsLabelled() || !prompt || !prompt->text.IsEmpty() || LabelArgument().GetSourceExpression() ||
      !column.GetInfo())
    return;
  const XiString& description = column.GetInfo()->GetDescription();
  if (description.IsEmpty())
    return;
  SetLabelText(description);
  // The window made the labels that had a text when it was read; this one has one only now.
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    MakeLabel(XiControl(itf.Get()));
}

void XiBrFieldImp::ApplyDomainFlags(const XiDbDomainImp& domain) {
  if (!(explicitSettings_ & kExplicitAttribute16) && domain.GetFlagA()) {
    SetAttribute(kAttribute16, true);
    explicitSettings_ |= kExplicitAttribute16;
  }
  if (!(explicitSettings_ & kExplicitAttribute8) && domain.GetFlagB()) {
    SetAttribute(kAttribute8, true);
    explicitSettings_ |= kExplicitAttribute8;
  }
}

void XiBrFieldImp::CompileDomainColours(XiDbDomainImp& domain) {
  if (colours_[kText].GetSourceExpression() || colours_[kBack].GetSourceExpression() ||
      domain.GetColorRuleCount() == 0)
    return;
  XiExpr compiled[] = {XiExprValueImp::Make(XiValue::InitFromLong(static_cast<int32_t>(kNoColour))),
                       XiExprValueImp::Make(XiValue::InitFromLong(XinColorSystemGet(kSystemBackColour)))};
  XiStringArray from(1);
  XiStringArray to(1);
  from.Append(domain.GetName());
  to.Append(GetFieldName());
  uint8_t made = 0;
  // From the last rule to the first, so that the first whose condition holds is outermost.
  XiTypedArrayIter<XiDbDomainColor> rules = domain.GetColorRules();
  for (bool more = rules.ToLast(); more; more = rules.Previous()) {
    const XiDbDomainColor& rule = *rules.CurrentSlot();
    if (!rule || !rule->GetCondition())
      continue;
    const XiExpr colours[] = {rule->GetFirstColor(), rule->GetSecondColor()};
    for (int32_t slot = 0; slot < 2; ++slot) {
      if (!colours[slot])
        continue;
      // The condition speaks of the domain: here it means this field's value.
      const XiExpr condition = rule->GetCondition()->Clone();
      condition->RenameIdentifiers(from, to);
      compiled[slot] = XiExprTernaryImp::Make(kConditionalOperator, condition, colours[slot]->Clone(), compiled[slot]);
      made |= static_cast<uint8_t>(1 << slot);
    }
  }
  for (int32_t slot = 0; slot < 2; ++slot) {
    if (!(made & (1 << slot)))
      continue;
    XiResActionArgument& colour = colours_[static_cast<size_t>(slot)];
    colour.SetExpression(compiled[slot]);
    // The argument keeps why its binding failed, for the window's report.
    colour.SetErrorSink(XiError(new XiErrorImp()));
    colour.SetSourceReference(XiResErrorReference());
  }
  colourRules_ = made;
}

void XiBrFieldImp::BindColour(ColourSlot slot, XiBrContextImp& context) {
  XiResActionArgument& colour = colours_[static_cast<size_t>(slot)];
  if (!colour.GetSourceExpression() || colour.Bind(context))
    return;
  if ((slot == kText || slot == kBack) && (colourRules_ & (1 << slot))) {
    const XiValue target = GetTargetValue();
    const XiString domain = target && target->GetType() ? target->GetType()->GetName() : XiString("Unknown");
    XiString text;
    (void)GetString(text, kMsgColourRuleUnbound, domain.GetText(), colour.GetErrorSink()->GetMessage().GetText());
    valueArgument_.ReportError(text);
  }
  colour.SetExpression(XiExpr());
}

void XiBrFieldImp::Bind(XiBrContextImp& context) {
  context_ = &context;
  if (!valueArgument_.Bind(context))
    valueArgument_.SetExpression(XiExpr());
  XiBrContextImp* changeScope = &context;
  if (hasOldValueVariable_ && oldValueArgument_.GetSourceExpression()) {
    const XiString name = oldValueArgument_.GetSourceExpression()->GetTextInStyle(XiExprStyle::Script);
    if (!context.FindVariable(name)) {
      oldValueScope_ = XiHandle<XiBrContextImp>(new XiBrContextImp());
      oldValueScope_->SetParent(XiResVariableContext(&context));
      // The variable takes the type of the value it receives, so that an old text or date stays
      // one; without a value to take it from, it holds a LongInt.
      const XiValue target = GetTargetValue();
      const XiValue held = target ? XiValue::InitNullOfType(target->GetType(), true) : XiValue::InitFromLong(6);
      (void)oldValueScope_->AddVariable(XiResVariable(new XiResScriptVariableImp(name, held)), true);
      changeScope = oldValueScope_.Get();
    }
    (void)oldValueArgument_.Bind(*changeScope);
  }
  changeActions_.BindIfSet(*changeScope);
  buttonActions_.BindIfSet(context);
  // Text and background first (their failure is reported for domain colour rules), then the others.
  for (const ColourSlot slot : {kText, kBack, kColour5, kColour6, kColour4, kColour8})
    BindColour(slot, context);
  // An expression that does not bind is dropped: evaluated, it would give a null, set as black or an empty text.
  for (XiResActionArgument* argument : {&nullBackArgument_, &readOnlyArgument_, &tooltipArgument_}) {
    if (argument->GetSourceExpression() && !argument->Bind(context))
      argument->SetExpression(XiExpr());
  }
  XiResActionArgument& prompt = LabelArgument();
  if (prompt.GetSourceExpression() && !prompt.Bind(context))
    prompt.SetExpression(XiExpr());
  if (leaveCheck_)
    leaveCheck_->Bind(context);
}

XiInterfaceImp* XiBrFieldImp::Interface() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf)
    return itf.Get();
  return context_ ? static_cast<XiInterfaceImp*>(context_->GetOwnerPointer()) : nullptr;
}
