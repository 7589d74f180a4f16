// What the list tests and the list benchmark share: a font measure of fixed
// metrics (every character 7 pixels wide, lines of 14 pixels) and a list
// that answers the list manager's record requests with no records.
#pragma once

#include "framework/lists/XiList.h"

#include <cstdint>

namespace listtest {

class FixedMeasure : public XiListMeasure {
public:
  static constexpr int32_t kCharacter = 7;
  static constexpr int32_t kAverage = 7;
  static constexpr int32_t kLeading = 1, kAscent = 10, kDescent = 3;
  static constexpr int32_t kLine = kLeading + kAscent + kDescent;

  int32_t TextWidth(const XiFont&, const char*, int32_t length) const override { return length * kCharacter; }
  void Metrics(const XiFont&, int32_t* leading, int32_t* ascent, int32_t* descent) const override {
    *leading = kLeading;
    *ascent = kAscent;
    *descent = kDescent;
  }
  int32_t AverageWidth(const XiFont&) const override { return kAverage; }
};

//! A list whose application holds no records: the list manager's rows come only from InsertRow.
class RecordsListImp : public XiListImp {
public:
  RecordsListImp() : XiListImp(30, 8, 8, 4) {}
  void OnListFirst(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListLast(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListNext(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
  void OnListPrevious(const XiControl&, XiRowRequest& request) override { request.refused = 1; }
};

} // namespace listtest
