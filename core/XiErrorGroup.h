// The collecting error sink: keeps every error reported to it, oldest first,
// up to a limit, and replays them into another sink on demand.
//
// A group with limit n accepts n errors, then appends one last entry "Error
// limit exceeded" with code 0 and refuses everything else until it is cleared;
// limit 0 means no limit. Each entry is a plain XiErrorImp made by the group,
// never the reporter's object. An accepted error reaches the global sink twice
// (once through the group, once through its entry); the limit entry once.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"

#include <cstdint>

class XiErrorGroupImp : public XiErrorImp {
  XI_ROOT_IDENTITY(XiErrorGroupImp)
public:
  static constexpr int32_t kGrowthStep = 10;

  //! No entries; limit 0 (or below) means no limit.
  explicit XiErrorGroupImp(int32_t limit);

  //! Accepts the error (true) while below the limit: the group's own code and
  //! message become the error's and an entry is appended. At the limit it adds
  //! the limit entry once and answers false, keeping its own code and message.
  bool Report(int32_t code, const XiString& message) override;
  //! The base Clear, then every entry is released.
  void Clear() override;
  //! Reports the entries, oldest first, into the sink; stops at the first false
  //! and answers false, else true. The entries stay; an empty group answers true.
  bool ReportTo(const XiError& sink) override;

  int32_t GetLimit() const { return limit_; }
  int32_t EntryCount() const { return entries_.Count(); }
  //! The entry at index (0 the oldest); the index is not checked.
  XiError EntryAt(int32_t index) const { return *entries_.SlotAt(index); }

private:
  void AppendEntry(int32_t code, const XiString& message);

  XiTypedArray<XiError> entries_{kGrowthStep};
  int32_t limit_;
};

using XiErrorGroup = XiHandle<XiErrorGroupImp, XiError>;
