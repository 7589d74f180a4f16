/*
 * Each control here turns a user event into a call on its editor line through a plain owner
 * pointer, and does nothing towards the line when that pointer is null. Buttons and check boxes
 * hand the event over as it is. A plain field goes further: ShowValue reads a report line property
 * into the field, and OnChanged writes it back and marks the report changed. The four special
 * fields replace only that write and give their text to a setter of the editor line.
 */
#include "reports/designer/XiRwLineEditorControls.h"

#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"

XI_DEFINE_IDENTITY(XiRwEditorLineImp)
XI_DEFINE_IDENTITY(XiRwFocusButtonImp)
XI_DEFINE_IDENTITY(XiRwCheckBoxImp)
XI_DEFINE_IDENTITY(XiRwButtonDetailImp)
XI_DEFINE_IDENTITY(XiRwFieldImp)
XI_DEFINE_IDENTITY(XiRwFieldTableNameImp)
XI_DEFINE_IDENTITY(XiRwFieldViewStringImp)
XI_DEFINE_IDENTITY(XiRwFieldStyleImp)
XI_DEFINE_IDENTITY(XiRwSuffixImp)

namespace {

//! The width of a report field in characters.
constexpr int16_t kFieldWidth = 20;

} // namespace

XiRwFocusButtonImp::XiRwFocusButtonImp(int32_t id, XiRwEditorLineImp* owner)
    : XiCheckBoxImp(id, XiString(), XiRect()), owner_(owner) {
  // The push-button look is all the focus button changes: no other flag of the
  // check box's definition is known to matter to it, so they keep their defaults.
  SetButtonLook(true);
}

void XiRwFocusButtonImp::OnButton(const XiControl&) {
  if (owner_)
    owner_->MakeCurrent(true);
}

XiRwCheckBoxImp::XiRwCheckBoxImp(int32_t id, const XiString& label, XiRwEditorLineImp* owner)
    : XiCheckBoxImp(id, label, XiRect()), owner_(owner) {}

void XiRwCheckBoxImp::OnButton(const XiControl& control) {
  if (owner_)
    owner_->OnControlEvent(control);
}

XiRwButtonDetailImp::XiRwButtonDetailImp(int32_t id, const XiString& label, XiRwEditorLineImp* owner)
    : XiButtonImp(id, XiString(), XiRect()), owner_(owner) {
  SetText(label);
}

void XiRwButtonDetailImp::OnButton(const XiControl& control) {
  if (owner_)
    owner_->OnControlEvent(control);
}

XiRwFieldImp::XiRwFieldImp(int32_t id, XiRwEditorLineImp* owner, int32_t propertyIndex, int16_t textLength)
    : XiFieldImp(id, XiPoint(), kFieldWidth, textLength), owner_(owner), propertyIndex_(propertyIndex) {}

void XiRwFieldImp::ShowValue() {
  if (!owner_ || !owner_->GetReportLine())
    return;
  // A property without a value clears the field, so no text from an earlier showing stays in it.
  const XiValue value = owner_->GetReportLine()->GetProperty(propertyIndex_);
  SetText(value ? value.AsString() : XiString());
}

void XiRwFieldImp::OnChanged(const XiControl&) {
  if (!owner_ || !owner_->GetReportLine())
    return;
  XiRwReportLineImp& line = *owner_->GetReportLine();
  const XiString text = GetText();
  // A property without a value reads as empty text, as ShowValue shows it.
  const XiValue current = line.GetProperty(propertyIndex_);
  // Unchanged text ends here, so leaving a field as it was does not mark the report changed. A
  // property without a value and an empty field also count as equal.
  if ((current ? current.AsString() : XiString()).Compare(text) == 0)
    return;
  line.SetProperty(propertyIndex_, XiValue::InitFromText(text.GetText()));
  if (XiRwReportImp* report = line.GetReport())
    report->SetChanged();
  // The refresh comes after the write, so a ShowValue it causes reads the new text.
  if (line.GetKind() == XiRwReportLineImp::kQueryOpen)
    owner_->RefreshAllLines();
}

// The focus is already arriving, hence false, where the focus button passes true to have it moved.
// The base class's answer is dropped and true returned in every case.
bool XiRwFieldImp::OnFocusEnter(const XiControl& control) {
  if (owner_)
    owner_->MakeCurrent(false);
  (void)XiFieldImp::OnFocusEnter(control);
  return true;
}

void XiRwFieldImp::OnButton(const XiControl& control) {
  if (owner_)
    owner_->OnControlEvent(control);
}

bool XiRwFieldImp::OnChar(const XiControl& control, XiCharEvent& event) {
  if (event.code != kInsertKey)
    return XiFieldImp::OnChar(control, event);
  const XiRect rect = GetRect();
  // XinPoint takes the vertical value first: a field with left 10 and bottom 30 gives {30, 10},
  // its lower left corner.
  if (owner_)
    owner_->OpenInsertionMenu(XiPoint(XinPoint{rect.bottom, rect.left}));
  return false;
}

void XiRwFieldTableNameImp::OnChanged(const XiControl&) {
  if (Owner())
    Owner()->SetTableName(GetText());
}

void XiRwFieldViewStringImp::OnChanged(const XiControl&) {
  if (Owner())
    Owner()->SetViewString(TrimSpaces(GetText()));
}

void XiRwFieldStyleImp::OnChanged(const XiControl&) {
  // Without an editor line there is nobody to refuse the style, so it counts as accepted.
  accepted_ = !Owner() || Owner()->SetStyle(GetText());
}

void XiRwSuffixImp::OnChanged(const XiControl&) {
  if (Owner())
    Owner()->SetSuffix(GetText());
}
