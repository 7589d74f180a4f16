// The view string of a query-open line of the script style: a view
// definition in the resource text syntax, read against a small schema of the
// view elements ("AList" holding one "View") with the property ids by which
// the application's resources define views, and turned into a view by the
// view factory.
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResSchema.h"

class XiRwReportQueryOpenImp;

namespace xirwviewstring {

//! The first element is not a "View".
inline constexpr int32_t kNotAViewMessage = 839;

//! A new schema of the view elements; nothing keeps it.
XiResCompositeProperty BuildViewStringSchema();
//! The bound view of the line's view string in the context; empty for a
//! blank text (no message) or, with the line's errorText set, on failure.
XiDbView BuildScriptView(XiRwReportQueryOpenImp& line, const XiResVariableContext& context,
                         const XiErrorGroup& errors);

} // namespace xirwviewstring
