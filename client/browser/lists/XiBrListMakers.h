// What the browser lists keep for the whole run: the registry of column kinds
// through which a list builds its columns from their definitions, filled while
// the application runs and emptied at its very end (ShutdownBrowserGlobals).
// Main thread only.
#pragma once

#include "framework/XiResControlFactory.h"

#include <cstdint>

//! Appends a column kind under its definition's property id; the first record of an id wins.
void RegisterListColumnMaker(int32_t columnTypeId, XiResControlMaker maker);
//! The column made from the reader's current element by the first record of the id; empty without one.
XiControl MakeListColumn(int32_t columnTypeId, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                         const XiHandle<XiImp>& itf);
bool HasListColumnMaker(int32_t columnTypeId);
//! Empties the registry of column kinds.
void ClearListColumnMakers();
