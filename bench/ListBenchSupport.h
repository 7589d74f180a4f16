// What the list benchmarks share: a record source of the records 1 to a count, in order.
#pragma once

#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"

#include <cstdint>

namespace widgetbench {

//! Answers the list's record moves (first, last, next, previous) and record comparisons over the
//! records 1 to `count`; false for every other callback, which the caller answers itself.
inline bool AnswerNumberedRecord(LM_CALLBACK_RECORD* record, int32_t count) {
  LmRecordData& rec = record->v.rec;
  switch (record->type) {
  case LM_CB_GET_FIRST: rec.record = 1; return true;
  case LM_CB_GET_LAST: rec.record = count; return true;
  case LM_CB_GET_NEXT:
    if (rec.ref_record >= count)
      rec.refused = 1;
    else
      rec.record = rec.ref_record + 1;
    return true;
  case LM_CB_GET_PREV:
    if (rec.ref_record <= 1)
      rec.refused = 1;
    else
      rec.record = rec.ref_record - 1;
    return true;
  case LM_CB_REC_COMPARE: {
    LmCompareData& compare = record->v.compare;
    compare.answer = compare.sought_record < compare.held_record   ? 0
                     : compare.sought_record > compare.held_record ? 1
                                                                   : 2;
    return true;
  }
  default: return false;
  }
}

} // namespace widgetbench
