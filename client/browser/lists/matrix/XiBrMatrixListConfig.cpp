// The matrix list's configuration: the row-heading column's width and, when
// the data columns share one width, that width; written into the window's
// layout and read back through the list's hook.
#include "client/browser/lists/matrix/XiBrMatrixList.h"

#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "resources/nodes/XiResNodeWriter.h"

// Forwards the work of the list's hook to the list itself: saving goes to WriteConfig and
// restoring to ReadConfigEntries, so these two must agree on element ids and nesting. Refresh
// passes variable changes on after the base hook has handled them, and only while the list is
// open. MakeHook puts this hook in place when the browser hook class is asked for.
XI_DEFINE_IDENTITY(XiBrMatrixListHookImp)

namespace {

// Nests the width as a short inside the element's own composite, the shape ReadConfigEntries
// expects. The value is narrowed to 16 bits, so a width must not exceed 32767.
void WriteWidth(XiResNodeWriter& writer, int32_t element, int32_t width) {
  (void)writer.Begin(element, XiResKind::Composite);
  if (writer.Begin(XiBrMatrixListImp::kConfigWidthId, XiResKind::Short))
    (void)writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(width)));
  (void)writer.End(element);
}

} // namespace

XiBrMatrixListHookImp::XiBrMatrixListHookImp(XiBrMatrixListImp* list) : XiBrListHookImp(list), matrix_(list) {}

void XiBrMatrixListHookImp::SaveState(XiResElementWriter& writer) {
  // With any other kind of writer nothing is saved and nothing is reported.
  if (auto* nodes = dynamic_cast<XiResNodeWriter*>(&writer))
    matrix_->WriteConfig(*nodes);
}

void XiBrMatrixListHookImp::RestoreState(XiResNodeReader& reader, int32_t) {
  // Goes straight to the entries; ReadConfig would first expect a composite to enter.
  matrix_->ReadConfigEntries(reader, XiBrListImp::ConfigOptions{true});
}

void XiBrMatrixListHookImp::Refresh(const XiVariableList& changes) {
  XiBrListHookImp::Refresh(changes);
  if (matrix_->IsOpen())
    matrix_->OnMatrixContextChanged(changes);
}

XiHandle<XiHookImp> XiBrMatrixListImp::MakeHook(XiClassId hookClass) {
  if (hookClass == XiBrHookImp::StaticClassId())
    return XiHandle<XiHookImp>(new XiBrMatrixListHookImp(this));
  return XiBrListImp::MakeHook(hookClass);
}

void XiBrMatrixListImp::WriteConfig(XiResNodeWriter& writer) {
  (void)writer.Begin(kConfigId, XiResKind::Composite);
  if (writer.Begin(xi_br_props::kId, XiResKind::Short))
    (void)writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(GetId())));
  if (rowColumn_)
    WriteWidth(writer, kConfigRowColumnId, rowColumn_->GetWidth());
  const std::vector<XiBrMatrixColumnImp*> columns = DataColumns();
  // The first data column speaks for all of them; without data columns no shared width is written.
  if (sharedWidth_ && !columns.empty())
    WriteWidth(writer, kConfigSharedWidthId, columns.front()->GetWidth());
  (void)writer.End(kConfigId);
}

void XiBrMatrixListImp::ReadConfig(XiResNodeReader& reader, const ConfigOptions& options) {
  if (reader.ExpectComposite())
    ReadConfigEntries(reader, options);
}

void XiBrMatrixListImp::ReadConfigEntries(XiResNodeReader& reader, const ConfigOptions&) {
  // Pairs with EndUpdate after the loop, so the loop skips bad entries with continue and must not
  // return early.
  BeginUpdate();
  while (reader.Next()) {
    const int32_t element = reader.GetPropertyId();
    if (element == xi_br_props::kId)
      continue; // the id that named this list
    // The id is tested first, so ExpectComposite is called only for the two known elements.
    if ((element != kConfigSharedWidthId && element != kConfigRowColumnId) || !reader.ExpectComposite()) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    while (reader.Next()) {
      if (reader.GetPropertyId() != kConfigWidthId) {
        // The row-heading column takes nothing but its width as its value.
        if (element == kConfigRowColumnId)
          (void)reader.ReportInvalidValue();
        else
          (void)reader.ReportUnexpectedProperty();
        continue;
      }
      const int32_t width = reader.GetShort();
      if (element == kConfigSharedWidthId)
        ApplySharedWidth(width, nullptr); // nothing with the shared width off
      else if (rowColumn_)
        rowColumn_->SetWidth(width);
    }
  }
  EndUpdate();
}
