// The run-time slider: a resource slider (a numeric field over a scroll bar)
// whose field may be a run-time data-entry field read from the slider's own
// resource node (3122), bound like any field and placed beside the slider in
// its parent, and which may nest a follower slider (3021), placed in the
// interface. Whenever the slider's value changes (typing, scrolling, a
// script's SetValue) the follower's minimum, maximum and value are rescaled
// in proportion: limit x new value / old value, in 64 bits and clamped to 32,
// with an old value of 0 or less counting as 1; the follower's own follower
// follows in turn. The slider binds no expression and runs no action: its
// hook hands the window's notices on to the field and the scroll bar.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResControls.h"

#include <cstdint>
#include <vector>

class XiBrSliderImp : public XiResSliderImp {
  XI_CHAINED_IDENTITY(XiBrSliderImp, XiResSliderImp)
public:
  static constexpr int32_t kTypeId = 3021;
  static constexpr int32_t kFieldId = 3122;

  XiBrSliderImp() = default;
  ~XiBrSliderImp() override = default;

  //! Enters the maker under the type id among a form's children and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf);

  const XiHandle<XiBrSliderImp>& GetFollower() const { return follower_; }

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The field's text moved the scroll bar: the follower is rescaled.
  void OnChanged(const XiControl& control) override;
  //! The scroll bar moved and the field shows it: the follower is rescaled.
  bool OnNativeControl(XiControlEvent& event) override;
  void SetValue(int32_t value) override;

  // ---- the hook's operations
  void OnBind();
  void OnRefresh();
  bool OnRecordChanged(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);

  //! Rescales the follower from the slider's old value to its value now.
  void RescaleFollower(int32_t old);

private:
  //! The hooks of the field and the scroll bar, those that have one.
  std::vector<XiBrHook> PartHooks() const;

  XiHandle<XiBrSliderImp> follower_;
};

class XiBrSliderHookImp : public XiBrKindHookImp<XiBrSliderImp> {
  XI_CHAINED_IDENTITY(XiBrSliderHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp&) override { Owner().OnBind(); }
  void Open() override { Owner().OnRefresh(); }
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override {
    return Owner().OnRecordChanged(current, read, stored);
  }
};
