/*
 * Hands text in slices to one program-wide writer function; until one is installed, text is
 * dropped.
 */
#include "database/sql/XiDbSqlTrace.h"

#include <string>

namespace {

OdbcTraceWriter traceWriter = nullptr;
constexpr size_t kTraceSlice = 1000;

} // namespace

void SetOdbcTraceWriter(OdbcTraceWriter writer) { traceWriter = writer; }

OdbcTraceWriter GetOdbcTraceWriter() { return traceWriter; }

void TraceSqlText(const XiString& text) {
  if (!traceWriter)
    return;
  const std::string whole(text.GetText(), static_cast<size_t>(text.GetLength()));
  // 2500 characters make calls of 1000, 1000 and 500; an empty text makes none.
  for (size_t start = 0; start < whole.size(); start += kTraceSlice)
    traceWriter(whole.substr(start, kTraceSlice).c_str());
}
