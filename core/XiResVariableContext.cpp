/*
 * Keeps the declarations of one scope in lists that are searched from the front, and links scopes
 * into a tree through pointers that hold no reference. SetParent and the destructor keep both ends
 * of a link in step and raise a process-wide count, which makes the answers remembered by
 * FindAskedScope expire. Changes to the variable list are announced through NoteShapeChange, added
 * functions through NoteDeclarationChange. Initialising, writing, copying and comparing variables
 * all run in list order, so the order of declaration is part of a scope's meaning.
 */
#include "core/XiResVariableContext.h"

#include "core/XiResElementWriter.h"
#include "core/XiResScopeChanges.h"
#include "core/XiValue.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

XI_DEFINE_IDENTITY(XiContextContentsImp)
XI_DEFINE_IDENTITY(XiResVariableContextImp)

namespace {

// Property ids of the elements a scope writes its variables as.
constexpr int32_t kVariableElement = 1003;
constexpr int32_t kVariableName = 1004;
constexpr int32_t kVariableValue = 1028;
constexpr int32_t kArrayDimension = 1041;
constexpr int32_t kArrayElement = 1825;

// The mode 1 makes "Total" equal to "TOTAL". The duplicate checks and the lookups here share this
// test, so they agree on what counts as the same name.
bool SameName(const XiString& left, const XiString& right) { return left.Compare(right, 1) == 0; }

// The first match wins, so of two entries with one name (possible with noCheck) the earlier hides
// the later. Empty handles are passed over, because nameOf needs an object to read.
template <class Handle, class NameOf>
int32_t IndexByName(const XiTypedArray<Handle>& list, const XiString& name, NameOf nameOf) {
  for (int32_t index = 0; index < list.Count(); ++index) {
    const Handle& element = *list.SlotAt(index);
    if (element && SameName(nameOf(*element), name))
      return index;
  }
  return -1;
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC gives the function a virtual call would reach for an object (its bound
// member function extension): one load from the object's table.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using AskCode = bool (*)(const XiResVariableContextImp*);
// Finds the function that a virtual call would reach without calling it, so that two scopes can be
// compared by the code they would run.
AskCode AskCodeOf(const XiResVariableContextImp& scope) {
  return (AskCode)(scope.*(&XiResVariableContextImp::AskOutermost));
}
#pragma GCC diagnostic pop

//! True when the scope's class, whatever it derives, asks as the plain class
//! does: it only passes the question for pending input on to its parent.
bool AsksOnlyItsParent(const XiResVariableContextImp& scope) {
  // One plain scope, made at the first call and then kept, supplies the code address that other
  // scopes are compared with.
  static const XiResVariableContextImp base;
  static const AskCode baseAsk = AskCodeOf(base);
  // The type test settles the plain class at once. A derived class that does not override
  // AskOutermost reaches the same code as the base and therefore also counts as passing the
  // question on.
  return typeid(scope) == typeid(XiResVariableContextImp) || AskCodeOf(scope) == baseAsk;
}
#else
//! Without the extension only the plain class is known to ask as it does.
bool AsksOnlyItsParent(const XiResVariableContextImp& scope) {
  // A derived class that merely inherits AskOutermost gives false here, so FindAskedScope stops at
  // it. Asking that scope still yields its parent's answer; only the shortcut is lost.
  return typeid(scope) == typeid(XiResVariableContextImp);
}
#endif

// A missing value counts as not an object, which puts such a variable into the first initialising
// pass.
bool IsObjectValue(const XiValue& value) {
  return value && value->GetTypeCode() == XiTypeCode::Object;
}

//! One value by the element rules: arrays as a dimension and one element per
//! entry, objects as their members, everything else as a value element.
bool WriteValue(XiResElementWriter& writer, const XiValue& value) {
  // A missing value writes nothing and is no failure, so its variable's element holds just the
  // name.
  if (!value)
    return true;
  switch (value->GetTypeCode()) {
  case XiTypeCode::Array: {
    // An array of three entries gives a 1041 element with the value 3 and then three 1825
    // elements. An entry that is itself an array puts its own 1041 and 1825 elements inside its
    // 1825.
    const int32_t count = value->GetCount();
    if (!writer.BeginById(kArrayDimension) || !writer.AddValue(XiValue::InitFromLong(count)))
      return false;
    for (int32_t index = 0; index < count; ++index) {
      if (!writer.BeginById(kArrayElement))
        return false;
      const bool written = WriteValue(writer, value->GetArrayElement(index));
      // Closed even after a failure, so the writer's open element stays balanced.
      (void)writer.End(kArrayElement);
      if (!written)
        return false;
    }
    return true;
  }
  case XiTypeCode::Object: {
    // An object that the cast does not accept is left out and reported as success, so it does not
    // stop the variables after it from being written.
    const XiResValueObject object = XiResValueObject::Cast(value->GetObjectValue());
    return !object || object->Write(writer);
  }
  default:
    return writer.BeginById(kVariableValue) && writer.AddValue(value);
  }
}

} // namespace

// Construction and destruction ---------------------------------------------------

XiResVariableContextImp::XiResVariableContextImp() : XiExprContextImp(1) {}

XiResVariableContextImp::XiResVariableContextImp(const XiResVariableContextImp& other)
    : XiExprContextImp(other),
      actionsDefinition_(other.actionsDefinition_),
      dataTypeDefinition_(other.dataTypeDefinition_),
      definitionFlag_(other.definitionFlag_) {
  for (int32_t index = 0; index < other.types_.Count(); ++index)
    types_.Append(*other.types_.SlotAt(index));
  // The handles are copied, not the variables: a value set through one scope shows in the other.
  // CopyInto is the operation that gives separate variables.
  for (int32_t index = 0; index < other.variables_.Count(); ++index)
    variables_.Append(*other.variables_.SlotAt(index));
  // The loop above appends directly and not through AddVariable, which would have noted the change
  // itself.
  NoteShapeChange();
  // Functions need their own copies because each has a scope with a parent: SetScopeParent on a
  // shared definition would move the original's function too. An empty slot stays an empty slot,
  // so the indexes match the source's.
  for (int32_t index = 0; index < other.functions_.Count(); ++index) {
    const XiResFunctionDef& function = *other.functions_.SlotAt(index);
    functions_.Append(function ? function->Clone() : XiResFunctionDef());
  }
  for (int32_t index = 0; index < other.classes_.Count(); ++index) {
    const XiResClassDef& classDef = *other.classes_.SlotAt(index);
    classes_.Append(classDef ? classDef->Copy() : XiResClassDef());
  }
  for (int32_t index = 0; index < other.dllDeclarations_.Count(); ++index) {
    const XiResDllDeclaration& declaration = *other.dllDeclarations_.SlotAt(index);
    dllDeclarations_.Append(declaration ? declaration->Copy() : XiResDllDeclaration());
  }
}

XiResVariableContextImp::~XiResVariableContextImp() {
  // Scopes below this one may remember an answer found by walking through it, so those answers
  // must expire. Without children no walk from another scope came through here, and the count can
  // stay.
  if (children_.Count() != 0)
    ++parentLinkGeneration_;
  for (int32_t index = 0; index < children_.Count(); ++index) {
    XiResVariableContextImp* child = children_.ValueAt(index);
    child->parent_ = nullptr;
    // A child may have been given a different calling scope by SetCallingScope; that one is kept.
    if (child->callingScope_ == this)
      child->callingScope_ = nullptr;
  }
  // The parent's list holds a plain pointer to this scope, which would dangle if it were not taken
  // out.
  if (parent_)
    parent_->RemoveChild(this);
  // The members are released in reverse order of declaration by the compiler.
}

XiHandle<XiExprContextImp> XiResVariableContextImp::Clone() const {
  return XiHandle<XiExprContextImp>(new XiResVariableContextImp(*this));
}

// Structure --------------------------------------------------------------------

bool XiResVariableContextImp::IsWithin(const XiResVariableContextImp* scope) const {
  // The walk begins at the scope itself, so a scope lies within itself, and null lies within
  // nothing. With global above function above object, global.IsWithin(object) visits object,
  // function and global and gives true, so global cannot become a child of object.
  for (; scope; scope = scope->parent_) {
    if (scope == this)
      return true;
  }
  return false;
}

void XiResVariableContextImp::SetParent(const XiResVariableContext& parent) {
  XiResVariableContextImp* newParent = parent ? parent.Get() : nullptr;
  if (newParent == parent_) {
    // Already linked (groups re-parent at every execution): no list to touch.
    callingScope_ = newParent;
    return;
  }
  // This must come before the old link is cut, or a refused parent would leave the scope detached.
  if (IsWithin(newParent))
    return;
  if (parent_)
    parent_->RemoveChild(this);
  // The scopes nested in this one may remember answers from the old chain. Raising the shared
  // count expires them all without visiting them.
  ++parentLinkGeneration_;
  parent_ = newParent;
  if (newParent)
    newParent->AddChild(this);
  callingScope_ = newParent;
}

const XiResVariableContextImp* XiResVariableContextImp::FindAskedScope() const {
  // Remembered per scope: comparing the classes' code on every statement
  // would cost more than the statement.
  const XiResVariableContextImp* scope = this;
  // The loop ends at the first class with an answer of its own, or with null above the outermost
  // scope. Null is a valid result to remember, which is why the generation, not the pointer, tells
  // whether an answer is present.
  while (scope && AsksOnlyItsParent(*scope))
    scope = scope->parent_;
  askedScope_ = scope;
  // A new scope starts at generation 0 while the count starts at 1, so its first question always
  // walks.
  askedGeneration_ = parentLinkGeneration_;
  return scope;
}

// No reference is taken and no child is entered. SetParent overwrites this pointer, so a calling
// scope other than the parent has to be set after it.
void XiResVariableContextImp::SetCallingScope(const XiResVariableContext& scope) {
  callingScope_ = scope ? scope.Get() : nullptr;
}

void XiResVariableContextImp::AddChild(XiResVariableContextImp* child) { children_.Append(child); }

void XiResVariableContextImp::RemoveChild(XiResVariableContextImp* child) {
  // Children are matched by address; the comparison returns 0 for a match.
  const int32_t index = children_.FindIndex(
      child, [](XiResVariableContextImp* element, XiResVariableContextImp* key) {
        return element == key ? 0 : 1;
      });
  if (index >= 0)
    (void)children_.RemoveAt(index);
}

void XiResVariableContextImp::SetActionsDefinition(
    const XiResCompositeProperty& definition) {
  actionsDefinition_ = definition;
}

void XiResVariableContextImp::SetDataTypeDefinition(
    const XiResCompositeProperty& definition) {
  dataTypeDefinition_ = definition;
}

// Declarations -----------------------------------------------------------------

int32_t XiResVariableContextImp::IndexOfVariable(const XiString& name) const {
  return IndexByName(variables_, name,
                     [](const XiResVariableImp& variable) { return variable.GetName(); });
}

int32_t XiResVariableContextImp::IndexOfFunction(const XiString& name) const {
  return IndexByName(functions_, name,
                     [](const XiResFunctionDefImp& function) { return function.GetName(); });
}

int32_t XiResVariableContextImp::IndexOfClass(const XiString& name) const {
  return IndexByName(classes_, name,
                     [](const XiResClassDefImp& classDef) { return classDef.GetNameText(); });
}

int32_t XiResVariableContextImp::IndexOfDllDeclaration(const XiString& name) const {
  return IndexByName(dllDeclarations_, name, [](const XiResDllDeclarationImp& declaration) {
    return declaration.GetName();
  });
}

// An override changes the check in AddVariable but not FindVariable or RemoveVariable, which use
// IndexOfVariable directly.
int32_t XiResVariableContextImp::FindVariableIndex(const XiString& name) const {
  return IndexOfVariable(name);
}

// Going through the virtual one-argument form lets a subclass that overrides just that form serve
// both calls.
int32_t XiResVariableContextImp::FindVariableIndex(const XiString& name, bool /*useLabels*/) const {
  return FindVariableIndex(name);
}

bool XiResVariableContextImp::AddVariable(const XiResVariable& variable, bool noCheck) {
  if (!variable)
    return false;
  if (!noCheck && FindVariableIndex(variable->GetName()) != -1)
    return false;
  variables_.Append(variable);
  NoteShapeChange();
  return true;
}

XiResVariable XiResVariableContextImp::FindVariable(const XiString& name) const {
  const int32_t index = IndexOfVariable(name);
  return index < 0 ? XiResVariable() : *variables_.SlotAt(index);
}

XiResVariable XiResVariableContextImp::GetVariableAt(int32_t index) const {
  if (index < 0 || index >= variables_.Count())
    return XiResVariable();
  return *variables_.SlotAt(index);
}

void XiResVariableContextImp::RemoveVariable(const XiString& name) {
  const int32_t index = IndexOfVariable(name);
  if (index < 0)
    return;
  // If a second variable of the name was added with noCheck, it is the one found from now on.
  variables_.RemoveAt(index);
  NoteShapeChange();
}

int32_t XiResVariableContextImp::FindTypeIndex(const XiString& name) const {
  return IndexByName(types_, name, [](const XiValueTypeImp& type) { return type.GetName(); });
}

bool XiResVariableContextImp::AddType(const XiValueType& type, bool noCheck) {
  if (!type)
    return false;
  if (!noCheck && FindTypeIndex(type->GetName()) != -1)
    return false;
  types_.Append(type);
  return true;
}

XiValueType XiResVariableContextImp::FindType(const XiString& name) const {
  const int32_t index = FindTypeIndex(name);
  return index < 0 ? XiValueType() : *types_.SlotAt(index);
}

bool XiResVariableContextImp::AddFunction(const XiResFunctionDef& function, bool noCheck) {
  if (!function)
    return false;
  if (!noCheck && IndexOfFunction(function->GetName()) != -1)
    return false;
  functions_.Append(function);
  // A remembered function lookup could give a different result after this, so the declaration
  // count goes up, and the shape change is noted with it.
  NoteDeclarationChange();
  return true;
}

XiResFunctionDef XiResVariableContextImp::FindFunction(const XiString& name) const {
  const int32_t index = IndexOfFunction(name);
  return index < 0 ? XiResFunctionDef() : *functions_.SlotAt(index);
}

bool XiResVariableContextImp::AddClass(const XiResClassDef& classDef, bool noCheck) {
  if (!classDef)
    return false;
  if (!noCheck && IndexOfClass(classDef->GetNameText()) != -1)
    return false;
  classes_.Append(classDef);
  return true;
}

XiResClassDef XiResVariableContextImp::FindClass(const XiString& name) const {
  const int32_t index = IndexOfClass(name);
  return index < 0 ? XiResClassDef() : *classes_.SlotAt(index);
}

bool XiResVariableContextImp::AddDllDeclaration(const XiResDllDeclaration& declaration) {
  if (!declaration || IndexOfDllDeclaration(declaration->GetName()) != -1)
    return false;
  dllDeclarations_.Append(declaration);
  // The functions join the scope's ordinary list, so FindFunction finds them like script
  // functions. If a library brings A, B and C and B is already taken, A stays, B ends the loop
  // with false and C is not added.
  for (int32_t index = 0; index < declaration->GetFunctionCount(); ++index) {
    if (!AddFunction(declaration->GetFunctionAt(index)))
      return false;
  }
  return true;
}

// Working with the variables -----------------------------------------------------

void XiResVariableContextImp::CopyInto(XiResVariableContextImp& target) const {
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    // Cloning gives the target values of its own, so later assignments there do not reach this
    // scope.
    const XiResVariable& variable = *variables_.SlotAt(index);
    if (!variable)
      continue;
    // A name the target has already keeps the target's variable.
    (void)target.AddVariable(XiResVariable::Cast(variable->Clone()));
  }
  // This replaces whatever owner the target had, even with null.
  target.ownerClass_ = ownerClass_;
}

// With an Object variable o declared before a number n, the pass with false initialises n and the
// pass with true then initialises o.
void XiResVariableContextImp::InitialisePass(bool objects) {
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    // Initialise receives this scope and may change its list. The copied handle keeps the variable
    // alive meanwhile, and the count is read again each round.
    const XiResVariable variable = *variables_.SlotAt(index);
    if (variable && IsObjectValue(variable->GetValue()) == objects)
      variable->Initialise(*this);
  }
}

void XiResVariableContextImp::InitialiseVariables() {
  InitialisePass(false);
  InitialisePass(true);
}

bool XiResVariableContextImp::AskOutermost() const {
  // The call is virtual at each step, so the nearest ancestor with its own override decides.
  // FindAskedScope relies on this method doing nothing but pass the question up.
  return parent_ ? parent_->AskOutermost() : true;
}

bool XiResVariableContextImp::WriteVariables(XiResElementWriter& writer) const {
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    const XiResVariable& variable = *variables_.SlotAt(index);
    if (!variable)
      continue;
    if (!writer.BeginById(kVariableElement))
      return false;
    // A variable Total with the value 7 gives a 1003 element holding 1004 with "Total" and 1028
    // with 7. The chain stops at the first refusal, so no value is written after a refused name.
    const bool written = writer.BeginById(kVariableName) &&
                         writer.AddValue(XiValue::InitFromString(variable->GetName())) &&
                         WriteValue(writer, variable->GetValue());
    // Closed even after a failure, so the writer's open element stays balanced.
    (void)writer.End(kVariableElement);
    if (!written)
      return false;
  }
  return true;
}

void XiResVariableContextImp::Attach() {}

void XiResVariableContextImp::Detach() {}

void XiResVariableContextImp::CollectNames(XiContextContentsList& list) const {
  const auto collect = [&list](const XiString& name, int32_t kind) {
    const int32_t index = list.FindIndex(name, [](const XiContextContents& entry,
                                                  const XiString& key) {
      return entry && SameName(entry->GetName(), key) ? 0 : 1;
    });
    if (index >= 0 && (*list.SlotAt(index))->GetKind() == kind)
      return;
    list.Append(XiContextContents(new XiContextContentsImp(name, kind)));
  };
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    if (const XiResVariable& variable = *variables_.SlotAt(index))
      collect(variable->GetName(), XiContextContentsImp::kVariable);
  }
  for (int32_t index = 0; index < functions_.Count(); ++index) {
    if (const XiResFunctionDef& function = *functions_.SlotAt(index))
      collect(function->GetName(), XiContextContentsImp::kFunction);
  }
  // The call is virtual, so a parent of a derived class can add names from its own sources.
  if (parent_)
    parent_->CollectNames(list);
}

void XiResVariableContextImp::ClearVariables() {
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    // The variables stay in the list under their names and indexes; just their contents go. The
    // copied handle keeps each one alive while Clear runs.
    if (const XiResVariable variable = *variables_.SlotAt(index))
      variable->Clear();
  }
}

void XiResVariableContextImp::CopyValuesFrom(const XiResVariableContextImp& other) {
  // Names are not compared, so both scopes must declare the same variables in the same order for
  // the copy to make sense. With three variables here and five there, the first three are copied.
  const int32_t count = std::min(variables_.Count(), other.variables_.Count());
  for (int32_t index = 0; index < count; ++index) {
    const XiResVariable target = *variables_.SlotAt(index);
    const XiResVariable& source = *other.variables_.SlotAt(index);
    if (target && source)
      target->CopyValueFrom(*source);
  }
}

int32_t XiResVariableContextImp::CompareVariables(const XiResVariableContextImp& other,
                                                  int32_t nullMode) const {
  if (variables_.Count() != other.variables_.Count())
    return kNotComparable;
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    const XiResVariable& mine = *variables_.SlotAt(index);
    const XiResVariable& theirs = *other.variables_.SlotAt(index);
    const XiValue left = mine ? mine->GetValue() : XiValue();
    const XiValue right = theirs ? theirs->GetValue() : XiValue();
    // Two missing values count as equal; one missing value makes the lists not comparable.
    if (!left || !right) {
      if (left || right)
        return kNotComparable;
      continue;
    }
    // For the values (1, 5) against (1, 3) the first pair gives 0, and the second pair's result is
    // returned.
    const int32_t result = left->CompareSameType(*right, nullMode);
    if (result != 0)
      return result;
  }
  return 0;
}

void XiResVariableContextImp::AdjustObjectHolds(bool flag) {
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    const XiResVariable& variable = *variables_.SlotAt(index);
    const XiValue value = variable ? variable->GetValue() : XiValue();
    if (!IsObjectValue(value))
      continue;
    // The flag is passed on once per variable, so an object held by two variables of this scope
    // receives it twice.
    if (const XiValueObject object = value->GetObjectValue())
      object->AdjustHolds(flag);
  }
}

int32_t XiResVariableContextImp::StorageSize() const {
  // The sum is kept in 64 bits so that it cannot wrap before it is capped: two sizes of 1500000000
  // make 3000000000, and 2147483647 is returned. A variable without a value or type adds nothing.
  int64_t total = 0;
  for (int32_t index = 0; index < variables_.Count(); ++index) {
    const XiResVariable& variable = *variables_.SlotAt(index);
    const XiValue value = variable ? variable->GetValue() : XiValue();
    if (value && value->GetType())
      total += value->GetType()->GetStorageSize();
  }
  return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

// The nested scopes in children_ are not visited; the scope goes to functions and classes alone.
// It is the argument, not this scope, that becomes the parent of the functions' scopes.
void XiResVariableContextImp::PropagateToChildren(const XiResVariableContext& scope) {
  for (int32_t index = 0; index < functions_.Count(); ++index) {
    if (const XiResFunctionDef function = *functions_.SlotAt(index))
      function->SetScopeParent(scope);
  }
  for (int32_t index = 0; index < classes_.Count(); ++index) {
    if (const XiResClassDef classDef = *classes_.SlotAt(index))
      classDef->PropagateToChildren(scope);
  }
}
