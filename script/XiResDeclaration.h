// Declarations in scripts: the nodes that declare something in a scope rather
// than do something.
//
//   id          declares                     refused (name taken)
//   1003, 1847  a variable                   message 635 with the variable's name
//   1034        a script function            message 636 with the function's name
//   1040        a named value type           (the type reader reports)
//   1042        a class                      (the class enters itself)
//   1073        a DLL library and functions  message 701 with the library's name
//   1783        a COM class                  (the class enters itself)
//
// The classes that read these nodes belong to their own units, which install
// their readers in DeclarationReaders() at start-up. A declaration whose
// reader is not installed is reported as an unexpected property (618) and
// skipped, so that it is not lost without a word.
#pragma once

#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

//! Readers of the declaration nodes, each reading the reader's current child in the scope.
struct XiResDeclarationReaders {
  //! 1003, 1847: the variable; it keeps no value when its definition was refused.
  XiResVariable (*variable)(XiResNodeReader& reader, const XiResVariableContext& scope) = nullptr;
  //! 1034: the function; outOfClass is set for the body of a method that a
  //! class declares, which the class keeps instead of the scope.
  XiResFunctionDef (*function)(XiResNodeReader& reader, const XiResVariableContext& scope,
                               bool& outOfClass) = nullptr;
  //! 1040: reads the type into the scope.
  void (*namedType)(XiResNodeReader& reader, const XiResVariableContext& scope) = nullptr;
  //! 1042: reads the class, which enters itself into the scope.
  void (*classDef)(XiResNodeReader& reader, const XiResVariableContext& scope) = nullptr;
  //! 1073: the library declaration with its functions.
  XiResDllDeclaration (*dllDeclaration)(XiResNodeReader& reader,
                                        const XiResVariableContext& scope) = nullptr;
  //! 1783: reads the COM class, which enters itself into the scope.
  void (*comClass)(XiResNodeReader& reader, const XiResVariableContext& scope) = nullptr;
};

//! The process's declaration readers.
XiResDeclarationReaders& DeclarationReaders();

//! Message numbers of refused declarations.
inline constexpr int32_t kMessageVariableDeclared = 635;
inline constexpr int32_t kMessageFunctionDeclared = 636;
inline constexpr int32_t kMessageLibraryDeclared = 701;

//! Declares what the reader's current child defines in the scope. True for
//! every declaration id (also after a refusal), false for any other child.
bool DeclareScriptDefinition(XiResNodeReader& reader, const XiResVariableContext& scope);
