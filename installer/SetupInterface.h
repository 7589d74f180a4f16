// The contract between the setup program and the installer plug-in Fenlathe.
//
// The setup program loads the plug-in, calls "AdvancedEntry" once with a pointer to its interface
// table, then "OnMessage" with every message of its wizard pages. The interface table is the
// setup program's own array of native function pointers:
//
//   slot:     0        1            10                 11
//           [fn ptr][fn ptr] ... [has value(name)][value(name)] ...
//
// Each slot is one pointer wide, so entry n (counted from 1) sits at byte offset
// (n - 1) * sizeof(void*): the 11th and 12th entries at offsets 40 and 44 where pointers take
// 4 bytes, and at 80 and 88 on 64-bit Linux. Only those two entries are used here; both take
// an installation variable's name, angle brackets included ("<CopyDB>"), and return 32 bits.
#pragma once

#include "installer/WindowApi.h"

#include <cstddef>
#include <cstdint>

//! Any entry of the interface table; cast to the entry's own type before calling it.
using SetupFunction = void(WINAPI*)();
//! The two used entries: one installation variable's name in, a 32-bit answer out.
using InstallVariableFunction = int32_t(WINAPI*)(const char* name);

constexpr int kHasValueSlot = 10;  //!< 11th entry: zero when the variable has no value.
constexpr int kValueSlot = 11;     //!< 12th entry: the variable's value as an integer.
constexpr int kUsedSlotCount = 12;

static_assert(sizeof(SetupFunction) == sizeof(void*), "table slots are pointer-sized");
static_assert(sizeof(void*) != 4 || (kHasValueSlot * sizeof(SetupFunction) == 40 &&
                                     kValueSlot * sizeof(SetupFunction) == 44));

//! Ids of the setup program's wizard pages that the plug-in works on.
constexpr int32_t kDatabasePage = 54;
constexpr int32_t kSourcePage = 9;
constexpr int32_t kSetupTypePage = 7;

using AdvancedEntryFunction = int32_t(WINAPI*)(const SetupFunction* table);
using OnMessageFunction = int32_t(WINAPI*)(HWND dialog, uint32_t message, uint32_t wParam,
                                           uint32_t lParam, int32_t page);
