// A setting of the application definition given to a running browser
// application, read as the start reads the definition's elements.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "core/XiError.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace browsertest {

//! The application reads one short element of its definition (3331: the null key).
inline void ReadShortSetting(XiBrApplication& application, int32_t id, int16_t value) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  ASSERT_TRUE(writer.Begin(id, XiResKind::Short));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromShort(value)));
  const XiHandle<XiErrorImp> sink(new XiErrorImp());
  XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(sink.Get())));
  ASSERT_TRUE(reader->Next());
  EXPECT_TRUE(application.ReadApplicationProperty(reader));
}

//! The application reads one Boolean element of its definition (3094: fields limit typing).
inline void ReadBoolSetting(XiBrApplication& application, int32_t id, bool value) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  ASSERT_TRUE(writer.Begin(id, XiResKind::Bool));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(value ? 1 : 0)));
  const XiHandle<XiErrorImp> sink(new XiErrorImp());
  XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(sink.Get())));
  ASSERT_TRUE(reader->Next());
  EXPECT_TRUE(application.ReadApplicationProperty(reader));
}

//! The null key the application definition sets (3331) against F5, the key without a setting:
//! with the setting at 12, that key nulls the field and F5 is an ordinary key.
struct NullKeyCase {
  const char* name;
  int32_t key;
  bool nulls;
};

inline constexpr int16_t kSetNullKey = 12;
inline constexpr NullKeyCase kNullKeyCases[] = {
    {"TheSetKeyNullsTheField", kSetNullKey, true},
    {"F5IsThenAnOrdinaryKey", 335, false},
};

} // namespace browsertest
