#include "client/browser/lists/XiBrChangeEmptyList.h"

XI_DEFINE_IDENTITY(XiBrChangeEmptyListImp)

XiBrChangeEmptyListImp::XiBrChangeEmptyListImp(XiResNodeReader& reader, const XiDbView& view, bool whenEmpty)
    : whenEmpty_(whenEmpty ? 1 : 0), view_(view) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadTarget(reader, nullptr))
      (void)reader.ReportUnexpectedProperty();
  }
}

void XiBrChangeEmptyListImp::ApplyToWindow(XiWindowImp& window, XiExprContextImp&) {
  if (!view_)
    return;
  const bool empty = view_->GetRowCount() == 0;
  ApplyToTargets(&window, whenEmpty_ ? empty : !empty);
}
