// The count of changes to the shape scripts read through.
//
// A compiled member access of a script statement (o.i, Orders.Total) finds its
// member once and keeps it for as long as nothing it rested on changed. What it
// rests on changes only by the events that raise this count:
//   - a variable added to or removed from a scope's list, a scope made as a
//     copy of another's list, an access row's variable renamed;
//   - a declaration noted (XiResVariableContextImp::NoteDeclarationChange);
//   - a watched variable given another value object (SetValueHandle), and a
//     watched value given another type record or another object;
//   - a type record given another code;
//   - a script object given another class or member scope, losing its last
//     holder or ending its destructor;
//   - the script hooks taken for writing (XiResScriptHooks::Installed).
// So the access compares the count it saw with this one, a single compare,
// instead of testing each of those again. Scripts run on the main thread only.
#pragma once

#include <cstdint>

//! Raised by every change listed above; starts at 1, so 0 never stands.
inline uint64_t shapeChanges = 1;

//! Raises shapeChanges: every cached member access looks its member up again.
inline void NoteShapeChange() { ++shapeChanges; }
