// The record window of a list: which held rows are shown, and the fill that
// fetches rows from the application (callbacks 7 to 13) until the rows area
// is covered. Every operation that changes the shown rows unlocks them, fills
// (which locks the new shown rows) and tidies, so that rows that are neither
// shown nor locked by anybody else are dropped and their records released.
#pragma once

#include <cstdint>

struct LM_RECORD;
class XiIntRowArray;

class XiIntRecordWindow {
public:
  XiIntRecordWindow(XiIntRowArray* rows, LM_RECORD* lm);

  int32_t first = -1;     //!< first shown row; -1 when nothing is shown
  int32_t last = -1;      //!< last shown row, possibly cut off at the bottom
  int32_t last_full = -1; //!< last row shown whole

  //! Shows rows from first to last, fetching as the mode asks: 0 backwards, 1 both ways, 2 forwards.
  void Fill(int32_t from, int32_t to, int32_t mode);
  void Refresh();
  void Clear();
  bool First();
  bool Last();
  bool PageUp();
  bool PageDown();
  bool Percent(int32_t percent);
  //! Scrolls by rows (negative towards the start); the pixels scrolled.
  int32_t Scroll(int32_t rows);
  //! Shows the record first; the record id that is held for it.
  int32_t ShowRecord(int32_t record, int32_t color, int32_t attrib);
  //! Scrolls until the last shown row is whole; the pixels scrolled.
  int32_t ShowLastFull();
  //! The insertion index; -1 when an equal record is held.
  int32_t InsertRecord(int32_t record, int32_t attrib);
  //! True when the row was shown.
  bool DeleteRow(int32_t index);
  //! Every held row measures its height again; true when a shown row changed and the rows were filled anew.
  bool RecalcHeights();
  //! Re-orders one row by its record; its new index (-1 when it was dropped as neither shown nor held).
  int32_t Reposition(int32_t index);
  //! Places the shown rows' tooltips; after a failure removes all and tries once more.
  bool Tooltips();
  void LockShown();
  void UnlockShown();
  void Tidy();

private:
  //! Moves the shown indexes past a row inserted at the index.
  void Inserted(int32_t index);
  //! Marks the focus cell of this list as outside the shown rows, or clears the mark.
  void MarkFocusRow();
  //! Scrolls the partner list by the difference of the second answers to the percent callback.
  void FollowPartner();

  XiIntRowArray* rows_;
  LM_RECORD* lm_;
};
