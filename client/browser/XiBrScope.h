// What the browser's units share about scopes: the walk over the browser
// contexts of a tree of scopes, and the program's global database scope,
// the database of the current database definition, which readers of row,
// view and parameter elements take as their default database.
#pragma once

#include "core/XiResVariableContext.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResource.h"

class XiBrContextImp;

//! The global database scope: empty at start.
const XiDbDatabase& GetGlobalScopeHandle();
void SetGlobalDatabaseScope(const XiDbDatabase& database);

namespace xibrscope {

//! Passes over the reader's current element when it is a composite, so that
//! its children are not read as the enclosing element's.
void SkipElement(XiResNodeReader& reader);

//! Calls the function for every browser context of the scope's tree, in
//! pre-order: the scope, then its first child with that child's scopes, then
//! the next child.
template <class Function>
void VisitBrowserContexts(XiResVariableContextImp& scope, Function function);

} // namespace xibrscope

#include "client/browser/XiBrContext.h"

template <class Function>
void xibrscope::VisitBrowserContexts(XiResVariableContextImp& scope, Function function) {
  if (scope.IsKindOf(XiBrContextImp::StaticClassId()))
    function(static_cast<XiBrContextImp&>(scope));
  for (int32_t index = 0; index < scope.ChildCount(); ++index)
    VisitBrowserContexts(*scope.ChildAt(index), function);
}
