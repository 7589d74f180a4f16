// The query of an open block of a report run: it walks the rows of one view
// for the line that opened the block and makes the current row visible to
// the expressions of the lines inside the block.
//
// The record query (a query-open line's) adds a second, row-by-row filter
// evaluated in the query's own context, the owner line's required-children
// test, one cleared row for an empty view when output is forced, and a
// one-row look-ahead with which IsLast answers whether the current row is
// the last: the row it fetched is handed out by the next Fetch. A view whose
// reading failed stops the run with a message, so that a read error never
// prints as a complete report. Section lines make a one-pass query of their
// own.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"

#include <cstdint>

class XiRwReportImp;
class XiRwReportLineImp;
class XiRwReportQueryOpenImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;
using XiRwReportQueryOpen = XiHandle<XiRwReportQueryOpenImp>;

class XiRwQueryImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwQueryImp)
public:
  //! A query without a view for the block of the line: no rows, no context parent.
  explicit XiRwQueryImp(XiRwReportLineImp* blockLine);
  //! A query over the view for the line; the context sees the view's main
  //! row and has the enclosing query's context (or the report's) as parent.
  XiRwQueryImp(XiRwReportImp* report, const XiDbView& view, bool forceOutput, XiRwReportLineImp* blockLine);
  ~XiRwQueryImp() override;
  XiRwQueryImp(const XiRwQueryImp&) = delete;
  XiRwQueryImp& operator=(const XiRwQueryImp&) = delete;

  //! Makes the next accepted row current; false at the end (the last row
  //! stays current, or a cleared main row when there never was one).
  virtual bool Fetch(const XiRwReportConsumer& consumer);
  //! Whether no row follows the current one; a following row is kept for the next Fetch.
  virtual bool IsLast(const XiRwReportConsumer& consumer);
  //! Whether the block's rows are an output level of their own.
  virtual bool IsNested() const { return true; }

  //! The view's filter and the query's, joined by And; empty without either.
  XiExpr GetCombinedFilter() const;
  //! The query-open line that owns the query, or empty.
  XiRwReportQueryOpen GetOwnerLine() const;
  const XiResVariableContext& GetContext() const { return context_; }
  const XiString& GetName() const { return name_; }
  bool IsFiltered() const { return hasFilter_ != 0; }
  const XiDbView& GetView() const { return view_; }
  const XiDbRowGroup& GetCurrentRowGroup() const { return current_; }

  //! The line that opened the block (any kind), not counted; the run lets it
  //! drop its query when the block ends.
  XiRwReportLineImp* GetBlockLine() const { return blockLine_; }
  int16_t GetStartLine() const { return startLine_; }
  void SetStartLine(int16_t line) { startLine_ = line; }

protected:
  void SetFilter(const XiExpr& filter);
  void SetCurrentRowGroup(const XiDbRowGroup& rowGroup);
  void SetName(const XiString& name) { name_ = name; }

private:
  //! The row passes the filter and the owner's required-children test.
  bool Accepts(const XiRwReportConsumer& consumer);
  //! The view could not deliver its rows: the run stops with a message.
  void CheckReadFailure();

  XiRwReportImp* report_ = nullptr; //!< not counted: the report outlives its queries
  uint8_t firstFetch_ = 1;
  XiDbView view_;
  XiDbRowGroup current_;
  XiDbRowGroup previous_;
  XiString name_;
  uint8_t hasFilter_ = 0;
  XiExpr filter_;
  uint8_t forceOutput_ = 0;
  XiRwReportQueryOpenImp* ownerLine_ = nullptr; //!< not counted: the line group holds it
  XiRwReportLineImp* blockLine_ = nullptr;      //!< not counted
  XiResVariableContext context_;
  uint8_t lookAheadPending_ = 0;
  XiDbRowGroup lookAhead_;
  XiDbRowGroup previousAtEntry_; //!< IsLast's copies of the rows at entry
  XiDbRowGroup currentAtEntry_;
  int16_t startLine_ = 0;
};

using XiRwQuery = XiHandle<XiRwQueryImp>;

//! The extent of a query in the report's lines (first and last line numbers).
class XiRwQuerySpan {
public:
  XiRwQuerySpan() = default;
  XiRwQuerySpan(int16_t first, int16_t last) : first_(first), last_(last) {}
  XiRwQuerySpan(const XiRwQuerySpan& other) = default;
  XiRwQuerySpan& operator=(const XiRwQuerySpan& other) = default;

  //! The other span lies inside this one (equal spans included).
  bool Contains(const XiRwQuerySpan& other) const { return first_ <= other.first_ && last_ >= other.last_; }
  //! The other span lies inside this one and is smaller.
  bool ContainsStrictly(const XiRwQuerySpan& other) const {
    return Contains(other) && (first_ < other.first_ || last_ > other.last_);
  }
  int16_t GetFirst() const { return first_; }
  int16_t GetLast() const { return last_; }

private:
  int16_t first_ = 0;
  int16_t last_ = 0;
};
