// What the browser lists keep for the whole run: the registry of column kinds
// through which a list builds its columns from their definitions, and the
// selection tables, the memory tables in which lists keep their selected rows.
// Both are filled while the application runs and emptied at its very end
// (ShutdownBrowserGlobals). Main thread only.
#pragma once

#include "database/model/XiDbTable.h"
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

//! Keeps a list's selection table until the end of the run.
void AddSelectionTable(const XiDbTable& table);
int32_t SelectionTableCount();
//! Drops every selection table and its handle.
void ReleaseSelectionTables();
