// Counts the browser layer's beeps in place of the system's while it lives.
#pragma once

#include "client/browser/XiBrBeep.h"

#include <cstdint>

namespace browsertest {

class BeepCounter {
public:
  BeepCounter() {
    count_ = 0;
    XiBrSetBeep([] { ++count_; });
  }
  ~BeepCounter() { XiBrSetBeep(nullptr); }
  BeepCounter(const BeepCounter&) = delete;
  BeepCounter& operator=(const BeepCounter&) = delete;
  int32_t Count() const { return count_; }

private:
  static inline int32_t count_ = 0;
};

} // namespace browsertest
