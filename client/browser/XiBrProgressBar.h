// The progress of a long database operation (a conversion): a small window
// of its own with a message line, the position as a count, a detail text,
// the bar with its percentage and, when cancelling is allowed, "Cancel".
// Positions are shown only when they reach a new multiple of the step (or
// the maximum itself); every shown change lets pending window events
// through, so the window repaints and "Cancel" is seen while the operation
// runs. The operation asks IsCancelled and stops on its own. Without a
// native window (no host) the progress is kept but nothing shows.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "database/filedb/XiDbConversion.h"
#include "framework/app/XiWindow.h"

#include <cstdint>

class XiProgressBarImp;

class XiBrBarWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(XiBrBarWindowImp, XiWindowImp)
public:
  // The ids of the window's controls.
  static constexpr int32_t kBarId = 101;
  static constexpr int32_t kPercentId = 102;
  static constexpr int32_t kMessageId = 103;
  static constexpr int32_t kPositionId = 104;
  static constexpr int32_t kDetailId = 105;
  static constexpr int32_t kCancelId = 106;

  //! The window with its controls; "Cancel" only when it may be cancelled.
  explicit XiBrBarWindowImp(bool noCancel);
  ~XiBrBarWindowImp() override;

  //! "Cancel" was pressed: the cancelled flag is set, the window stays.
  bool OnButton(const XiControl& control) override;

  bool IsCancelled() const { return cancelled_ != 0; }
  XiProgressBarImp& GetBar() const { return *bar_; }
  //! The text of one of the window's static texts.
  XiString GetControlText(int32_t id) const;
  //! Sets a static text; false when it held the text already.
  bool SetControlText(int32_t id, const XiString& text);

  int32_t step = 1;
  int32_t lastPosition = 0;

private:
  XiBrBarWindowImp(const XiHandle<XiProgressBarImp>& bar, bool noCancel);

  XiProgressBarImp* bar_; //!< owned by the interface
  uint8_t cancelled_ = 0;
};

class XiBrProgressBarImp : public XiDbProgressBarImp {
public:
  //! A progress window with the title at the top and left given (form units); made at once.
  XiBrProgressBarImp(const XiString& title, bool noCancel, int32_t top, int32_t left);
  //! The three option switches of a database operation: the first forbids cancelling.
  XiBrProgressBarImp(const XiString& title, bool first, bool second, bool third);
  ~XiBrProgressBarImp() override;
  XiBrProgressBarImp(const XiBrProgressBarImp&) = delete;
  XiBrProgressBarImp& operator=(const XiBrProgressBarImp&) = delete;

  bool IsCancelled() override { return window_->IsCancelled(); }
  //! Shows the position when it reaches a new multiple of the step or the maximum.
  void SetPosition(int32_t position) override;
  //! Stored without repainting; a step below 1 is refused and the step kept.
  void SetStep(int32_t step) override;
  //! Stored in the bar without repainting.
  void SetMaximum(int32_t maximum) override;
  int32_t GetRange() override { return maximum_; }
  //! The message line.
  void SetText(const XiString& text) override { SetMessage(text); }
  void SetMessage(const XiString& text);
  void SetDetail(const XiString& text) override;
  void SetTitle(const XiString& text) override;

  int32_t GetMaximum() const { return maximum_; }
  int32_t GetStep() const { return window_->step; }
  int32_t GetPosition() const { return window_->lastPosition; }
  const XiString& GetTitle() const { return window_->GetTitle(); }
  const XiBrBarWindowImp& GetWindow() const { return *window_; }
  XiBrBarWindowImp& GetWindow() { return *window_; }

private:
  XiHandle<XiBrBarWindowImp> window_;
  int32_t maximum_ = 0;
};
