// The three schemas that are built in code rather than read from a file: the
// project-file schema (the top level of a project descriptor), the string-table
// schema (a string-table resource) and the script-definition schema (a script
// definition, whose words are message-catalogue texts looked up at build time).
//
// Each builder makes a new tree on every call: an unnamed root composite (id
// -1) whose children follow the order below, renumbered once when complete.
//
//   project file      IncludePath 24, Description 46, StringResource 27*,
//                     ScriptDefinition 23, Version 18, ApplicationName 43,
//                     ResInfo 0, Resource 25*   (* includes ResInfo)
//   ResInfo           Name 2, FileName 26, ResourceType 1, Offset 30,
//                     Timestamp 38, ProperyId 34, Comment 46, ResultType 47,
//                     GeneratedBy 48
//   string table      Strings 0 > String 14 (multiple) > Id 3, Text 28
//
// "ProperyId" is the element's name as project files spell it.
#pragma once

#include "resources/nodes/XiResSchema.h"

//! A new root of the schema by which a project descriptor is read and written.
[[nodiscard]] XiResCompositeProperty ProjectFileSchema();

//! A new root of the schema by which a string-table resource is read.
[[nodiscard]] XiResCompositeProperty StringTableSchema();

//! A new root of the schema by which a script-definition file is read; its
//! names are the catalogue texts of ids 500 to 541 at the moment of the call
//! ("String #<id>" for an id no loaded table holds).
[[nodiscard]] XiResCompositeProperty ScriptDefinitionSchema();
