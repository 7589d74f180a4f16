/*
 * Checks the preference table that is reached by index: its defaults, a value set and read back,
 * and the entries taken from the platform. The table outlives a single test, so the tests of
 * defaults restore it before reading, and those that change entries restore it afterwards for
 * whatever runs next.
 */
#include "xi/XiPrefs.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "xi/tests/XiTestApplication.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PrefCase {
  int32_t index;
  // Signed and wide enough for a pointer: entry 28's int32_t(0x80000000u) is compared as
  // -2147483648, not as 2147483648.
  intptr_t value;
};

// Covers entries 0 to 62 except 23, which holds a pointer to text and is compared by content in a
// test of its own.
const PrefCase kDefaults[] = {
    {0, 1},      {1, 9},      {2, 315},      {4, 1},          {5, 0},         {9, '#'},
    {12, 0xFFFF00}, {13, 1},  {15, 2},       {17, 16},        {18, 16},       {19, 8001},
    {22, 8004},  {25, 0xFFFFFF}, {26, 0xC0C0C0}, {27, 0x808080}, {28, int32_t(0x80000000u)},
    {31, 500},   {32, 0x4000012E}, {35, 1},  {36, 333},       {38, 16},       {39, 4},
    {40, 40},    {41, 20},    {45, 0x808080}, {46, 12},       {49, 2},        {53, 0},
    {54, 1},     {55, 0xC0C0C0}, {58, 1},    {61, 10000},     {62, 10000},
    {3, 1},      {6, 0},      {7, 1},        {8, 1},          {10, 0},        {11, 0},
    {14, 3},     {16, 0},     {20, 8002},    {21, 8003},      {24, 1026},     {29, 1},
    {30, 1},     {33, 1},     {34, 5},       {37, 334},       {42, 1},        {43, 1},
    {44, 1},     {47, 32},    {48, 16},      {50, 0},         {51, 0},        {52, 0},
    {56, 0},     {57, 1},     {59, 0},       {60, 0},
};

class XiPrefDefaultTest : public ::testing::TestWithParam<PrefCase> {};

TEST_P(XiPrefDefaultTest, HoldsItsDefault) {
  xi_pref_defaults_restore();
  EXPECT_EQ(xi_get_pref(GetParam().index), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, XiPrefDefaultTest, ::testing::ValuesIn(kDefaults));

TEST(XiPrefsTest, EntryTwentyThreeNamesTheDropDownBitmap) {
  xi_pref_defaults_restore();
  EXPECT_STREQ(reinterpret_cast<const char*>(xi_get_pref(XI_PREF_COMBO_BITMAP)), "combo.bmp");
}

TEST(XiPrefsTest, ASetValueIsReadBackAndTheDefaultsCanBeRestored) {
  xi_set_pref(52, 1);
  xi_set_pref(62, -7);
  EXPECT_EQ(xi_get_pref(52), 1);
  EXPECT_EQ(xi_get_pref(62), -7);
  xi_pref_defaults_restore();
  EXPECT_EQ(xi_get_pref(52), 0);
}

TEST(XiPrefsTest, TheSystemInitTakesThePlatformColoursAndBarSizes) {
  XiTestApplication();
  xi_pref_defaults_restore();
  xi_pref_system_init();
  EXPECT_EQ(xi_get_pref(25), XinColorSystemGet(3));
  EXPECT_EQ(xi_get_pref(26), XinColorSystemGet(2));
  EXPECT_EQ(xi_get_pref(27), XinColorSystemGet(4));
  EXPECT_EQ(xi_get_pref(28), XinColorSystemGet(5));
  // Entries 27 and 45 share the default 0x808080 but follow different system colours, 4 and 6, so
  // their defaults alone cannot tell them apart.
  EXPECT_EQ(xi_get_pref(45), XinColorSystemGet(6));
  EXPECT_EQ(xi_get_pref(55), XinColorSystemGet(2));
  EXPECT_EQ(xi_get_pref(17), XinMetricGet(3));
  EXPECT_EQ(xi_get_pref(18), XinMetricGet(2));
  EXPECT_EQ(xi_get_pref(9), '#'); // the rest untouched
  xi_pref_defaults_restore();
}

} // namespace
