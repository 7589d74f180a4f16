// The class registration routine of the script layer.
//
// RegisterAllClasses registers the maker of every action class the script
// layer defines (the flow statements, the plain group, Return, the built-in
// functions, the project, resource and builder-hint actions, the sharing
// statement and ErrorsLog) with the action registry in one pass, in
// ascending id order, since the registry's lookup is a binary search over
// its registration order. The families' ids interleave, so the routine
// gathers them all and sorts them before it registers any.
//
// InstallScriptLayer also installs the node makers, the call nodes, the
// function and DLL declaration readers, the reader of the built-in class
// declarations of script definitions, the built-in classes ObjectList and
// ObjectListIter and the reader of COM class declarations, then registers the
// action classes; it runs at
// the script stage of start-up.
#pragma once

#include <cstdint>
#include <vector>

//! The ids RegisterAllClasses registers, ascending.
std::vector<int32_t> ScriptActionIds();
//! Registers every action class of the script layer in ascending id order.
void RegisterAllClasses();
//! The script layer's start-up: node makers, call nodes, declaration readers
//! and RegisterAllClasses.
void InstallScriptLayer();
