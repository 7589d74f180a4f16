// The progress of a long database operation of the application (a
// conversion): its title and three option switches, the position, step,
// maximum and text the operation sets. Nothing cancels it.
#pragma once

#include "core/XiString.h"
#include "database/filedb/XiDbConversion.h"

#include <cstdint>

class XiBrProgressBarImp : public XiDbProgressBarImp {
public:
  XiBrProgressBarImp(const XiString& title, bool first, bool second, bool third)
      : title_(title), options_{first, second, third} {}

  bool IsCancelled() override { return false; }
  void SetPosition(int32_t position) override { position_ = position; }
  void SetStep(int32_t step) override { step_ = step; }
  void SetMaximum(int32_t maximum) override { maximum_ = maximum; }
  void SetText(const XiString& text) override { text_ = text; }

  const XiString& GetTitle() const { return title_; }
  bool GetOption(int32_t index) const { return options_[index]; }
  int32_t GetPosition() const { return position_; }
  int32_t GetMaximum() const { return maximum_; }

private:
  XiString title_;
  bool options_[3];
  int32_t position_ = 0;
  int32_t step_ = 1;
  int32_t maximum_ = 0;
  XiString text_;
};
