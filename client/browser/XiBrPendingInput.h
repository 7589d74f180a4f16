// A control holding typed input that the interface takes before an action runs: the
// data-entry field (controls/XiBrField.h) is its kind. The interface finds it behind the focus
// control with a dynamic_cast, so that the core does not depend on the controls above it.
#pragma once

class XiBrPendingInput {
public:
  //! Takes what was typed, as leaving the control does; false when the input is refused.
  virtual bool AcceptPendingInput() = 0;

protected:
  ~XiBrPendingInput() = default;
};
