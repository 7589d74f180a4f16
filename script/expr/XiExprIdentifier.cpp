/*
 * Implements a node that stands for a name until the parser replaces it; comparing, cloning and
 * renaming work on the text alone. Dotted names are split in two ways: the scope lookup cuts at
 * the first dot, renaming cuts at each dot.
 */
#include "script/expr/XiExprIdentifier.h"

#include "core/XiArray.h"
#include "core/XiResVariableContext.h"
#include "script/XiResScriptHooks.h"

XI_DEFINE_IDENTITY(XiExprIdentifierImp)

XiExprIdentifierImp::XiExprIdentifierImp(const XiString& name) : name_(name) {}

XiExpr XiExprIdentifierImp::Make(const XiString& name) {
  return XiExpr(new XiExprIdentifierImp(name));
}

bool XiExprIdentifierImp::Equals(const XiExpr& other) const {
  const auto identifier = XiHandle<XiExprIdentifierImp>::Cast(other);
  return identifier && identifier->name_.Equals(name_);
}

XiExpr XiExprIdentifierImp::ResolveNames(XiExprParserImp& parser) {
  return parser.ResolveIdentifier(*this);
}

bool XiExprIdentifierImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  if (!scope)
    return false;
  // The whole name is tried first, so a variable whose own name holds a dot wins over the
  // object.member reading.
  if (scope->FindVariable(name_))
    return true;
  const char* dot = XiStrChr(name_.GetText(), '.');
  if (!dot)
    return false;
  const int32_t prefixLength = static_cast<int32_t>(dot - name_.GetText());
  // Mid takes a first and a last index, both inclusive: for item.size the dot is at 4 and Mid(0,
  // 3) gives item.
  const XiResVariable variable = scope->FindVariable(name_.Mid(0, prefixLength - 1));
  if (!variable)
    return false;
  const XiValue value = variable->GetValue();
  if (!value || value->GetTypeCode() != XiTypeCode::Object)
    return false;
  const XiValueObject object = value->GetObjectValue();
  // The member name after the first dot is taken whole, dots and all.
  return object && XiResScriptHooks::FindMember(*object, XiString(dot + 1)).IsSet();
}

XiExpr XiExprIdentifierImp::Clone() const { return XiExpr(new XiExprIdentifierImp(name_)); }

namespace {

// The part's new name when names holds it, else the part itself.
XiString RenamedPart(const XiString& part, const XiStringArray& names,
                     const XiStringArray& newNames) {
  const int32_t index = names.Find(part);
  // A match without a counterpart in a shorter newNames leaves the part as it is.
  if (index < 0 || index >= newNames.Count())
    return part;
  return *newNames.SlotAt(index);
}

} // namespace

void XiExprIdentifierImp::RenameIdentifiers(const XiStringArray& names,
                                            const XiStringArray& newNames) {
  XiString renamed;
  const int32_t length = name_.GetLength();
  int32_t start = 0;
  // Runs one step past the last character, so the end closes the last part as a dot would: with b
  // renamed to x, a.b adds a and a dot at index 1, then x at index 3.
  for (int32_t index = 0; index <= length; ++index) {
    if (index < length && *name_.CharAt(index) != '.')
      continue;
    renamed.Append(RenamedPart(name_.Mid(start, index - 1), names, newNames));
    if (index < length)
      renamed.AppendChar('.');
    start = index + 1;
  }
  name_ = renamed;
}
