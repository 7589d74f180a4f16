// The window in which a database conversion shows its analysis and asks
// whether to go on: the analysis text in a large field, and the buttons
// "Continue" and "Cancel". The caller creates and opens it, waits until it
// is closed and then reads IsCancelled: only "Continue" clears it, so closing
// the window in any other way counts as "Cancel".
#pragma once

#include "core/XiString.h"
#include "framework/app/XiWindow.h"

#include <cstdint>

class AnalysisWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(AnalysisWindowImp, XiWindowImp)
public:
  // The ids of the window's controls.
  static constexpr int32_t kFormId = 2;
  static constexpr int32_t kTextId = 3;
  static constexpr int32_t kButtonsId = 4;
  static constexpr int32_t kContinueId = 5;
  static constexpr int32_t kCancelId = 6;
  //! The characters the text field holds.
  static constexpr int16_t kTextSize = 8000;
  static constexpr const char* kTitle = "Analysis of database conversion";

  explicit AnalysisWindowImp(const XiString& text);
  ~AnalysisWindowImp() override;

  //! The text field receives the analysis text.
  void OnCreated() override;
  //! "Continue" clears the cancelled switch; every button closes the window.
  bool OnButton(const XiControl& control) override;

  bool IsCancelled() const { return cancelled_ != 0; }
  const XiString& GetText() const { return text_; }

private:
  XiString text_;
  uint8_t cancelled_ = 1;
};
