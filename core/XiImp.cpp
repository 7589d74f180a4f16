/*
 * Hands out class id numbers from one counter, created on first use so that static initialisation
 * order cannot matter.
 */
#include "core/XiImp.h"

namespace {
uint32_t& ClassCounter() {
  static uint32_t counter = 0;
  return counter;
}
} // namespace

XiClassId XiClassId::InitNext() { return XiClassId(++ClassCounter()); }

uint32_t XiClassId::Count() { return ClassCounter(); }
