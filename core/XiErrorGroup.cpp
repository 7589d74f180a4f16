#include "core/XiErrorGroup.h"

#include <vector>

XI_DEFINE_IDENTITY(XiErrorGroupImp)

// A negative limit would refuse every error without a word; it counts as none.
XiErrorGroupImp::XiErrorGroupImp(int32_t limit) : limit_(limit < 0 ? 0 : limit) {}

bool XiErrorGroupImp::Report(int32_t code, const XiString& message) {
  const int32_t count = entries_.Count();
  if (limit_ != 0 && count >= limit_) {
    if (count == limit_)
      AppendEntry(0, XiString("Error limit exceeded"));
    return false;
  }
  (void)XiErrorImp::Report(code, message); // the base always goes on
  AppendEntry(code, message);
  return true;
}

void XiErrorGroupImp::Clear() {
  XiErrorImp::Clear();
  entries_.RemoveAll();
}

bool XiErrorGroupImp::ReportTo(const XiError& sink) {
  const XiError target = sink;
  // A snapshot of the entries: the sink may be this group, or reach it through
  // the global sink, and append to it or clear it while the replay runs.
  std::vector<XiError> entries;
  entries.reserve(static_cast<size_t>(entries_.Count()));
  for (int32_t index = 0; index < entries_.Count(); ++index)
    entries.push_back(*entries_.SlotAt(index));
  for (const XiError& entry : entries) {
    if (target.IsNullHandle())
      return false;
    if (!target->Report(entry->GetCode(), entry->GetMessage()))
      return false;
  }
  return true;
}

// The entry forwards to the global sink like any plain report, except when
// this group is the global sink: it would receive its own entry and recurse.
void XiErrorGroupImp::AppendEntry(int32_t code, const XiString& message) {
  XiError entry(new XiErrorImp);
  entry->Store(code, message);
  ForwardToGlobalSink(this, code, message);
  entries_.Append(entry);
}
