// The drop-down selection window of the editors: a browser window of a
// project's resource whose first table gets one row per entry (the text, and
// the two numbers where the table has the fields for them) when the window is
// created, and whose variable "Selection" holds the current value when one of
// the entries has that text. Entries added after the window is open are
// written at once, each in a transaction of its own. On a normal close by
// the user "Selection" is handed to the callback as text; a forced close
// reports nothing. Errors of the filling and opening are collected and shown
// once. Main thread only.
#pragma once

#include "client/browser/XiBrWindow.h"
#include "core/XiString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class XiBrDDLWindowImp : public XiBrWindowImp {
  XI_CHAINED_IDENTITY(XiBrDDLWindowImp, XiBrWindowImp)
public:
  using SelectionCallback = void (*)(intptr_t data, const XiString& text);
  struct Entry {
    XiString text;
    int32_t first = 0;
    int32_t second = 0;
  };
  XiBrDDLWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                   const XiResAction& closeScript, const XiString& currentValue);
  ~XiBrDDLWindowImp() override;

  using XiBrWindowImp::ReadWindow;

  //! Fills the first table and "Selection" before the window's own creation handling.
  void OnCreated() override;
  //! A close that goes ahead: unless forced, "Selection" goes to the callback while the window still stands.
  void OnClose() override;

  //! Appends the entry; one with a first number other than 0 brings the list's column 4 in front.
  void AddEntry(const XiString& text, int32_t first, int32_t second);
  void SetSelectionCallback(intptr_t data, SelectionCallback callback);

  bool IsFilled() const { return filled_ != 0; }
  bool IsValueListed() const { return valueListed_ != 0; }
  const std::vector<Entry>& GetEntries() const { return entries_; }

private:
  //! The list (id 100) shows its column of id 4 first, then the columns it showed, when it did not show it.
  void BringFrontColumnForward();
  //! The entry as a row of the table; false when the table refused it.
  static bool InsertRow(XiDbTableImp& table, const Entry& entry);
  //! The entries from the index on as rows of the first table, in one transaction.
  void WriteRows(size_t from);

  intptr_t data_ = 0;
  SelectionCallback callback_ = nullptr;
  std::vector<Entry> entries_;
  XiString currentValue_;
  uint8_t filled_ = 0;
  uint8_t valueListed_ = 0;
};
