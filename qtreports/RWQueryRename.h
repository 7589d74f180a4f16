// Renaming a query throughout a report: the query-open lines of that name,
// and every whole reference to it in the texts that name queries (column
// expressions, query and section filters, required children).
//
// A reference is the name as a whole word that does not follow a dot: in
// "{inv.Amount}" inv is a reference, in "{invoice.Amount}" and
// "{orders.inv}" it is not. In a column only the expressions in braces
// count; its literal text stays as typed. Each text is scanned once.
#pragma once

#include "reports/engine/XiRwReportLineGroup.h"

#include <string>

namespace rwrename {

//! The text with every whole reference to from renamed to; only inside
//! braces when bracedOnly is set. A text without one comes back as it is.
std::string RenameReferences(const std::string& text, const std::string& from, const std::string& to,
                             bool bracedOnly);

//! Renames the query in every line of the group; false (and nothing
//! renamed) when either name is empty.
bool RenameQuery(XiRwReportLineGroupImp& group, const std::string& from, const std::string& to);

} // namespace rwrename
