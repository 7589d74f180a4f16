/*
 * Keeps a chain of sliders in proportion: when a slider's value moves, its follower's range and
 * value are scaled by the same ratio. Typing, scrolling and SetValue each have an override that
 * notes the old value, lets the base make the change and then calls RescaleFollower; the old value
 * must be taken before the base runs. RescaleFollower ends in the follower's own SetValue, so the
 * step repeats down the chain until a slider has no follower. The hook's calls are passed on to
 * the field and the scroll bar.
 */
#include "client/browser/controls/XiBrSlider.h"

#include "client/browser/controls/XiBrField.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResWindow.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

XI_DEFINE_IDENTITY(XiBrSliderImp)
XI_DEFINE_IDENTITY(XiBrSliderHookImp)
static_assert(sizeof(XiBrSliderHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

//! The text as a decimal integer: leading blanks and a sign, then digits up to the first other
//! character; 0 without digits. A number beyond 32 bits is clamped.
int32_t LeadingDecimal(const char* text) {
  // Blanks are skipped only before the sign: "  -42px" gives -42, while "- 5" gives 0.
  while (*text == ' ' || *text == '\t')
    ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  int64_t number = 0;
  // The bound ends the loop at the first digit that takes the number past the 32-bit maximum, so
  // the 64-bit sum cannot overflow: "99999999999" stops at 9999999999 and is clamped to
  // 2147483647. The cast matters because isdigit is undefined for negative char values.
  for (; std::isdigit(static_cast<unsigned char>(*text)) && number <= std::numeric_limits<int32_t>::max(); ++text)
    number = number * 10 + (*text - '0');
  number = negative ? -number : number;
  return static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

//! limit x now / old, without the 32-bit overflow or the early truncation of dividing first.
int32_t Rescaled(int32_t limit, int32_t now, int32_t old) {
  // The divisor must not be 0, which the caller sees to. Multiplying first keeps the fraction
  // until the end: 10 x 3 / 4 gives 7, where 3 / 4 taken first would give 0.
  const int64_t scaled = static_cast<int64_t>(limit) * now / old;
  return static_cast<int32_t>(
      std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

//! The maker's parent as a control; empty when it is none.
XiControl ParentControl(const XiHandle<XiImp>& parent) {
  if (!parent || !parent->IsKindOf(XiControlImp::StaticClassId()))
    return XiControl();
  return XiControl(static_cast<XiControlImp*>(parent.Get()));
}

} // namespace

void XiBrSliderImp::Register(int32_t controlTypeId) {
  RegisterResFieldFactory(controlTypeId, &Make);
  RegisterResClassFactory(controlTypeId, &Make);
}

XiControl& XiBrSliderImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                               const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiBrSliderImp(),
                     [&](XiBrSliderImp& slider) { return slider.ReadProperty(reader, parent, itf); });
}

bool XiBrSliderImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                                 const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kFieldId: {
    XiControl field;
    (void)XiBrFieldImp::Make(field, reader, parent, itf);
    // When no field was made, the slider is given a null handle and nothing is added to the
    // parent.
    SetValueField(XiHandle<XiFieldImp>(static_cast<XiFieldImp*>(field.Get())));
    if (const XiControl owner = ParentControl(parent); owner && field)
      owner->AddChild(field);
    return true;
  }
  case kTypeId: {
    // The follower is read by this same Make, so a slider nested inside it becomes its own
    // follower, and that is how the chain forms. It gets the same parent, which puts its field
    // beside this slider's field, while the follower itself goes to the interface.
    XiControl follower;
    (void)Make(follower, reader, parent, itf);
    follower_ = XiHandle<XiBrSliderImp>(static_cast<XiBrSliderImp*>(follower.Get()));
    if (const XiControl owner = XiControl(ResInterfaceOf(itf)); owner && follower)
      owner->AddChild(follower);
    return true;
  }
  default: return XiResSliderImp::ReadProperty(reader, parent, itf);
  }
}

XiHandle<XiHookImp> XiBrSliderImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrSliderHookImp(this));
  return XiResSliderImp::MakeHook(hookClass);
}

void XiBrSliderImp::OnChanged(const XiControl& control) {
  const XiHandle<XiScrollBarImp>& bar = GetScrollBar();
  if (!bar)
    return;
  // The bar still stands at the old position here; the base call then moves it to the field's new
  // text.
  const int32_t old = bar->GetPosition();
  XiResSliderImp::OnChanged(control);
  RescaleFollower(old);
}

bool XiBrSliderImp::OnNativeControl(XiControlEvent& event) {
  const XiHandle<XiFieldImp>& field = GetValueField();
  if (!field)
    return false; // a slider without a field leaves scroll notices alone
  // In a scroll the bar has already moved, so the old value is taken from the field, which shows
  // it until the base writes the new one. OnChanged does the reverse and asks the bar.
  const int32_t old = LeadingDecimal(field->GetText().GetText());
  if (XiResSliderImp::OnNativeControl(event))
    return true; // no position change
  RescaleFollower(old);
  return false;
}

void XiBrSliderImp::SetValue(int32_t value) {
  const int32_t old = GetValue();
  XiResSliderImp::SetValue(value);
  RescaleFollower(old);
}

void XiBrSliderImp::RescaleFollower(int32_t old) {
  if (!follower_)
    return;
  const XiHandle<XiBrSliderImp> follower = follower_; // held: the follower's field may run actions
  const int32_t divisor = std::max(old, 1);
  const int32_t now = GetValue();
  // All three are worked out before SetRange, so each is scaled from the follower's state before
  // the change. Going from 20 to 30, a follower of 0 to 100 at 50 becomes 0 to 150 at 75.
  const int32_t maximum = Rescaled(follower->GetMaximum(), now, divisor);
  const int32_t minimum = Rescaled(follower->GetMinimum(), now, divisor);
  const int32_t value = Rescaled(follower->GetValue(), now, divisor);
  follower->SetRange(minimum, maximum);
  follower->SetValue(value); // its own override: the chain goes on
}

std::vector<XiBrHook> XiBrSliderImp::PartHooks() const {
  std::vector<XiBrHook> hooks;
  for (XiControlImp* part : {static_cast<XiControlImp*>(GetValueField().Get()),
                             static_cast<XiControlImp*>(GetScrollBar().Get())}) {
    // A missing part or one without a hook is left out, so callers can use each hook untested. The
    // field's hook comes before the bar's.
    if (XiBrHook hook = part ? XiBrHookImp::Of(*part) : XiBrHook())
      hooks.push_back(std::move(hook));
  }
  return hooks;
}

void XiBrSliderImp::OnBind() {
  // The field and the bar are children of other controls and are bound by those walks.
  for (const XiBrHook& hook : PartHooks())
    hook->Open();
}

void XiBrSliderImp::OnRefresh() {
  // Handled as if the field had just been typed in: the bar is brought to the field's text and the
  // follower is rescaled from the bar's former position.
  if (GetValueField() && GetScrollBar())
    OnChanged(XiControl(GetValueField().Get()));
}

bool XiBrSliderImp::OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) {
  bool conflict = false;
  for (const XiBrHook& hook : PartHooks())
    conflict = hook->CheckRowConflict(current, read, stored) || conflict; // both are asked
  return conflict;
}
