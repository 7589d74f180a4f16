/*
 * Runs a native scroll bar in place of a hidden XI rectangle, and joins such a bar to a field in
 * the slider. The bar's window is made when the XI object is attached; direction, range and state
 * set earlier wait in members until then. The range stays in those members, but the position is
 * kept by the native window alone. The slider makes itself the owner of both parts and carries
 * values between them: bar events write the field, and changed text moves the bar.
 */
#include "framework/controls/XiScrollBar.h"

#include "framework/controls/XiField.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiDefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

XI_DEFINE_IDENTITY(XiScrollBarImp)
XI_DEFINE_IDENTITY(XiSliderImp)

namespace {

// The native layer's scroll-bar control (not a window's own bars).
constexpr int16_t kScrollControl = 2;
// The slider's OnNativeControl compares event kinds with these same two numbers, written out
// there.
constexpr int32_t kHorizontalBarKind = 7;
constexpr int32_t kVerticalBarKind = 8;

enum ScrollAction : int32_t {
  kLineUp = 1,
  kLineDown = 2,
  kPageUp = 3,
  kPageDown = 4,
  kThumbTrack = 5,
  kThumbDone = 6,
};

XiString Formatted(const char* format, int32_t a, int32_t b = 0) {
  // Large enough for two of the longest 32-bit numbers with a dash between them, 23 characters and
  // the terminating zero. A format with one number ignores b.
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return XiString(text);
}

//! Leading white space and a sign, then digits up to the first non-digit; no digits give 0.
int32_t DecimalOf(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  // A long can be wider than 32 bits, so the value is limited before the cast: "12abc" gives 12
  // and "3000000000" gives 2147483647.
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- scroll bar ----

XiScrollBarImp::XiScrollBarImp(int32_t id, const XiRect& rect, bool horizontal)
    : XiRectangleImp(id, rect), horizontal_(horizontal) {
  // Hides only the XI rectangle; visible_ stays true and decides whether the native bar is shown.
  XiRectangleImp::SetVisible(false);
}

XiScrollBarImp::~XiScrollBarImp() {
  // A bar dropped without Remove still owns its native window: it must not outlive the control.
  if (native_)
    XinWindowDestroy(native_);
}

void XiScrollBarImp::SetPosition(int32_t position) {
  XinScrollBarPositionSet(native_, kScrollControl, position);
}

int32_t XiScrollBarImp::GetPosition() const {
  return XinScrollBarPositionGet(native_, kScrollControl);
}

void XiScrollBarImp::SetPageStep(int32_t step) {
  pageStep_ = step;
  pageFixed_ = true;
}

bool XiScrollBarImp::IsShown() const {
  return visible_;
}

bool XiScrollBarImp::IsEnabled() {
  return enabled_;
}

void XiScrollBarImp::SetEnabled(bool enabled) {
  // Before creation the state is only stored, and AttachXiObject gives it to the new window.
  if (enabled != enabled_ && IsCreated() && native_)
    XinWindowEnable(native_, enabled ? 1 : 0);
  enabled_ = enabled;
}

void XiScrollBarImp::SetRect(const XiRect& rect, bool) {
  if (IsCreated() && native_)
    XinWindowRectSet(native_, &rect);
}

void XiScrollBarImp::Remove() {
  XiRectangleImp::Remove();
  if (native_)
    XinWindowDestroy(native_);
  // Cleared so that the destructor does not destroy the window again and a later attach makes a
  // new one.
  native_ = nullptr;
}

bool XiScrollBarImp::OnNativeControl(XiControlEvent& event) {
  int32_t position = GetPosition();
  switch (event.scrollAction) {
  case kLineUp: position -= lineStep_; break;
  case kLineDown: position += lineStep_; break;
  case kPageUp: position -= pageStep_; break;
  case kPageDown: position += pageStep_; break;
  case kThumbTrack:
  case kThumbDone: position = event.scrollPosition; break;
  default: break;
  }
  // Set before the base class handles the event, so that a handler reading GetPosition gets the
  // new value. From position 40 with a page step of 10, a page down gives 50; an unlisted action
  // writes the current position back.
  SetPosition(position);
  return XiRectangleImp::OnNativeControl(event);
}

void XiScrollBarImp::OnXi46(const XiRect& rect) {
  if (IsCreated() && native_)
    XinWindowRectSet(native_, &rect);
}

void XiScrollBarImp::SetVisible(bool visible) {
  if (visible != visible_ && IsCreated()) {
    if (native_)
      XinWindowShow(native_, visible ? 1 : 0);
    if (companion_)
      companion_->SetShown(visible);
  }
  visible_ = visible;
}

void XiScrollBarImp::AttachXiObject(XI_OBJ* object) {
  XiRectangleImp::AttachXiObject(object);
  // A window that already exists is kept when an object is attached again.
  if (!native_) {
    XiRect rect = GetRect();
    XinWindowDef def{};
    def.id = GetId();
    def.kind = horizontal_ ? kHorizontalBarKind : kVerticalBarKind;
    def.rect = &rect;
    def.title = "";
    def.border = 6;
    def.app_data = reinterpret_cast<intptr_t>(this);
    def.parent = GetNativeWindow();
    def.visible = visible_ ? 1 : 0;
    def.enabled = enabled_ ? 1 : 0;
    XinWindowCreate(&native_, &def);
  }
  // Comes after the window is made, because a range set before creation was only stored and has
  // not reached the native bar.
  SetRange(minimum_, maximum_);
}

void XiScrollBarImp::SetRange(int32_t minimum, int32_t maximum) {
  // Also keeps std::clamp below valid, which needs a minimum not above the maximum.
  minimum = std::min(minimum, maximum);
  minimum_ = minimum;
  maximum_ = maximum;
  // A tenth of the range, rounded up: 0 to 100 gives 10, 0 to 5 gives 1, and an empty range gives
  // 0.
  if (!pageFixed_)
    pageStep_ = static_cast<int32_t>((int64_t(maximum) - minimum + 9) / 10); // a wide range overflows 32 bits
  if (!IsCreated())
    return;
  const int32_t position = std::clamp(GetPosition(), minimum, maximum);
  // For a range of 0 to 100 the native layer gets 0 and 101, while maximum_ and the companion's
  // text keep 100.
  XinScrollBarSet(native_, kScrollControl, minimum, maximum + 1, 1, position);
  if (companion_)
    companion_->SetText(Formatted("%i-%i", minimum, maximum));
}

// ---- slider ----

XiSliderImp::XiSliderImp(int32_t id)
    : XiControlImp(xi_add_field_def(nullptr, id, 0, 0, 1, 0, id, 1, XinColorSystemGet(1),
                                    static_cast<int32_t>(0x80000000u), XinColorSystemGet(6), XinColorSystemGet(2),
                                    static_cast<int32_t>(0x80000000u))) {
  if (XI_OBJ_DEF* def = GetDefinition())
    static_cast<XI_FIELD_DEF*>(def->v)->color_6 = XinColorSystemGet(1);
}

void XiSliderImp::SetValueField(const XiHandle<XiFieldImp>& field) {
  field_ = field;
  if (field_)
    field_->SetOwner(XiControl(this));
}

void XiSliderImp::SetScrollBar(const XiHandle<XiScrollBarImp>& bar) {
  bar_ = bar;
  if (bar_)
    bar_->SetOwner(XiControl(this));
}

int32_t XiSliderImp::FieldValue() {
  return field_ ? DecimalOf(field_->GetText().GetText()) : 0;
}

// The bar's position takes precedence over the text, so an entry beyond the range is not returned
// while there is a bar.
int32_t XiSliderImp::GetValue() {
  if (bar_)
    return bar_->GetPosition();
  return FieldValue();
}

int32_t XiSliderImp::GetMinimum() const {
  return bar_ ? bar_->GetMinimum() : 0;
}

int32_t XiSliderImp::GetMaximum() const {
  return bar_ ? bar_->GetMaximum() : 0;
}

void XiSliderImp::ShowValue(int32_t value) {
  if (!field_)
    return;
  field_->SetText(Formatted("%i", value));
  // The event names the field as its control, because OnFocusLeave ignores events from other
  // controls.
  XiFocusLeaveEvent event;
  event.control = XiControl(field_.Get());
  field_->OnFocusLeave(event);
}

bool XiSliderImp::IsShown() const {
  return shown_;
}

bool XiSliderImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  if (!field_ || event.control.Get() != field_.Get())
    return true;
  // Corrects the text with SetText and not ShowValue, which would raise another focus-leave from
  // inside this one. With a range of 0 to 100, an entry of 250 becomes 100.
  const int32_t value = FieldValue();
  if (bar_ && value < bar_->GetMinimum())
    field_->SetText(Formatted("%i", bar_->GetMinimum()));
  else if (bar_ && value > bar_->GetMaximum())
    field_->SetText(Formatted("%i", bar_->GetMaximum()));
  return true;
}

void XiSliderImp::OnChanged(const XiControl&) {
  if (!field_ || !bar_)
    return;
  // Only the bar's position is limited here; the text stays as typed until the focus leaves. With
  // a range of 10 to 100, typing the 5 of 50 puts the bar at 10 for the moment.
  bar_->SetPosition(std::clamp(FieldValue(), bar_->GetMinimum(), bar_->GetMaximum()));
}

bool XiSliderImp::OnNativeControl(XiControlEvent& event) {
  // Returns false once a bar event has been written to the field, and true for events it does not
  // use.
  if ((event.kind == 7 || event.kind == 8) && field_) {
    ShowValue(bar_ ? bar_->GetPosition() : 0);
    return false;
  }
  return true;
}

void XiSliderImp::SetVisible(bool visible) {
  if (visible == shown_)
    return;
  if (field_)
    field_->SetShown(visible);
  if (bar_)
    bar_->SetShown(visible);
  shown_ = visible;
}

// With a range of 0 to 100, a value of 130 sets both parts to 100. Without a bar there is no
// range, and the field shows the value as given.
void XiSliderImp::SetValue(int32_t value) {
  if (bar_) {
    value = std::clamp(value, bar_->GetMinimum(), bar_->GetMaximum());
    bar_->SetPosition(value);
  }
  if (field_)
    ShowValue(value);
}

void XiSliderImp::SetRange(int32_t minimum, int32_t maximum) {
  if (!bar_)
    return;
  // The bar goes first because it brings its position into the new range, which the field then
  // shows. Without a bar the call has no effect, as the slider stores no range itself.
  bar_->SetRange(minimum, maximum);
  if (field_)
    ShowValue(bar_->GetPosition());
}
