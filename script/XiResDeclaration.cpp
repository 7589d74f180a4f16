/*
 * Routes a child node of a script definition to the reader installed for its property id and sees
 * that the result reaches the scope. DeclareScriptDefinition picks the route. Variables, functions
 * and DLL declarations come back from their readers and are added here, with a report when the
 * scope refuses them; named types, classes and COM classes are entered by their own readers. The
 * readers come from one shared table, which must be filled before definitions are read, or the
 * node is reported as unexpected.
 */
#include "script/XiResDeclaration.h"

#include "core/XiStringTableList.h"

namespace {

enum DeclarationId : int32_t {
  kVariableId = 1003,
  // Takes the same path as 1003: same reader, same entry into the scope.
  kMemberVariableId = 1847,
  kFunctionId = 1034,
  kNamedTypeId = 1040,
  kClassId = 1042,
  kDllDeclarationId = 1073,
  kComClassId = 1783,
};

//! Reports a refused declaration through the reader (code 101, with the node's place).
void ReportRefused(XiResNodeReader& reader, int32_t messageNumber, const XiString& name) {
  XiString message;
  GetString(message, messageNumber, name.GetText());
  (void)reader.ReportError(message); // reading goes on
}

//! A declaration no installed reader can read: named instead of lost.
void ReportUnreadable(XiResNodeReader& reader) { (void)reader.ReportUnexpectedProperty(); }

void DeclareVariable(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const auto read = DeclarationReaders().variable;
  if (!read)
    return ReportUnreadable(reader);
  const XiResVariable variable = read(reader, scope);
  // A variable without a value must not enter the scope, and a second report would repeat the
  // first.
  if (!variable || !variable->GetValue())
    return; // the definition was refused and reported while it was read
  if (!scope->AddVariable(variable))
    ReportRefused(reader, kMessageVariableDeclared, variable->GetName());
}

void DeclareFunction(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const auto read = DeclarationReaders().function;
  if (!read)
    return ReportUnreadable(reader);
  bool outOfClass = false;
  const XiResFunctionDef function = read(reader, scope, outOfClass);
  // A function the reader flags as outOfClass is not added to this scope, so it cannot clash with
  // a name here.
  if (!function || outOfClass)
    return;
  if (!scope->AddFunction(function))
    ReportRefused(reader, kMessageFunctionDeclared, function->GetName());
}

void DeclareLibrary(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const auto read = DeclarationReaders().dllDeclaration;
  if (!read)
    return ReportUnreadable(reader);
  const XiResDllDeclaration declaration = read(reader, scope);
  if (declaration && !scope->AddDllDeclaration(declaration))
    ReportRefused(reader, kMessageLibraryDeclared, declaration->GetName());
}

//! The declarations that enter themselves into the scope.
void DeclareSelfEntering(XiResNodeReader& reader, const XiResVariableContext& scope,
                         void (*read)(XiResNodeReader&, const XiResVariableContext&)) {
  // The pointer comes straight from the table and is null until a reader is installed.
  if (!read)
    return ReportUnreadable(reader);
  read(reader, scope);
}

} // namespace

XiResDeclarationReaders& DeclarationReaders() {
  // Built on the first call, so start-up code can store readers whatever the order of static
  // initialisation. Callers share this one object, and a later assignment replaces the earlier
  // reader.
  static XiResDeclarationReaders readers;
  return readers;
}

// True means the id was recognised, not that the declaration succeeded: a 1003 node whose name is
// taken is reported and still gives true, while an id such as 1004 gives false and stays with the
// caller.
bool DeclareScriptDefinition(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!scope)
    return false; // nowhere to declare: the caller reports the child
  switch (reader.GetPropertyId()) {
  case kVariableId:
  case kMemberVariableId: DeclareVariable(reader, scope); return true;
  case kFunctionId: DeclareFunction(reader, scope); return true;
  case kNamedTypeId: DeclareSelfEntering(reader, scope, DeclarationReaders().namedType); return true;
  case kClassId: DeclareSelfEntering(reader, scope, DeclarationReaders().classDef); return true;
  case kDllDeclarationId: DeclareLibrary(reader, scope); return true;
  case kComClassId: DeclareSelfEntering(reader, scope, DeclarationReaders().comClass); return true;
  default: return false;
  }
}
