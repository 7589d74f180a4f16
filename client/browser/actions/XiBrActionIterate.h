// The iterating actions: a body of actions run once for each element of a
// sequence, inside one transaction of the database concerned, with an
// optional progress window whose "Cancel" stops the run and aborts its
// transaction. XiBrActionBaseIterateImp holds the loop, the body, the progress
// window and the flow rules (break ends the loop, abort and return end it and
// pass on); a subclass gives the sequence through Count, First, Next and
// Finish. RecordsIterate runs the body for every record of a view: the record
// is the current row named after the view's main access row, with its values
// saved, so that the record actions in the body address it.
//
//   base children: 3294 body  2125 progress title (expr)  3329 show progress (bool)
//                  3439 notify at once (bool, false)  2136 suspend table checks (bool, false)
//   3144 RecordsIterate { base  one of: 3008 table name, 3152 view definition, 3350 view name;
//                         3204 iteration flag (bool) }
#pragma once

#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrContextImp;
class XiBrProgressBarImp;
class XiBrRowArgument;

class XiBrActionBaseIterateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionBaseIterateImp, XiResActionImp)
public:
  static constexpr int32_t kBodyId = 3294;
  static constexpr int32_t kTitleId = 2125;
  static constexpr int32_t kShowProgressId = 3329;
  static constexpr int32_t kNotifyAtOnceId = 3439;
  static constexpr int32_t kSuspendChecksId = 2136;
  static constexpr int32_t kMsgRecords = 2001; //!< the progress window's second text

  ~XiBrActionBaseIterateImp() override;
  //! The title and the body bound in the loop context, which joins the given context.
  void Bind(XiExprContextImp& context) override;
  //! The body's break, abort and return statuses end the loop (break as Normal); a loop that ends
  //! by itself gives true, a cancelled one false, one whose start failed false with its error kept.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

  //! The number of elements, for the progress window.
  virtual int32_t Count() = 0;
  //! To the first element; false when there is none or the start failed (SetStartFailed).
  virtual bool First() = 0;
  //! To the next element; false at the end.
  virtual bool Next() = 0;
  virtual void Finish(bool cancelled) {}

  //! The progress window of the run under way; null between runs.
  XiBrProgressBarImp* GetProgress() const { return progress_; }
  bool ShowsProgress() const { return showProgress_ != 0; }
  bool NotifiesAtOnce() const { return notifyAtOnce_ != 0; }
  const XiResVariableContext& GetLoopContext() const { return loopContext_; }

protected:
  explicit XiBrActionBaseIterateImp(bool showProgress);
  //! The body cloned, the title copied unbound, the flags copied; no loop context, no texts.
  XiBrActionBaseIterateImp(const XiBrActionBaseIterateImp& other);

  //! One base child; false for an id the base does not know.
  bool ReadBaseChild(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The start failed (not merely found nothing): the run gives false.
  void SetStartFailed() { startFailed_ = 1; }
  //! Begins the run's transaction (collecting unless notify at once); false, the database's error
  //! kept for the script, when it does not begin.
  bool BeginRunTransaction(XiDbDatabaseImp& database);
  //! Begins the run's transaction over the database, when there is one, then moves the view to its
  //! first record in the working group; false when the view has none or, the start failed, when the
  //! transaction does not begin.
  bool BeginWalk(XiDbDatabaseImp* database, XiDbViewImp& view, XiDbRowGroup& working);
  //! Ends (send) or, cancelled, aborts the run's transaction when one is open.
  void EndRunTransaction(XiDbDatabaseImp* database, bool cancelled);
  //! The working group's access row 0 into the row, its values saved (the walks that show their element
  //! in a named row).
  static void ShowInRow(const XiDbRowGroup& working, XiBrRowArgument& row);
  //! The view's record after the working one into the working group, then shown in the row; false after
  //! the last (or without a view or working group).
  static bool StepShownInRow(const XiDbView& view, XiDbRowGroup& working, XiBrRowArgument& row);

  XiResVariableContext loopContext_;
  XiString firstText_;
  XiString secondText_;
  uint8_t showProgress_ = 1;
  uint8_t suspendChecks_ = 0;

private:
  XiResActionGroup body_;
  XiResActionArgument title_;
  uint8_t notifyAtOnce_ = 0;
  uint8_t startFailed_ = 0;
  uint8_t transactionOpen_ = 0;
  XiBrProgressBarImp* progress_ = nullptr; //!< owned by the run under way
};

//! A view named in an action's node, found among the views of the browser contexts of the
//! script, else among those of the filter of the action that opened the window.
class XiBrViewArgument {
public:
  static constexpr int32_t kMsgNoView = 2029; //!< %s: the name, code 101

  XiBrViewArgument() = default;
  //! The name and the error reference; unbound.
  XiBrViewArgument(const XiBrViewArgument& other) : name_(other.name_), errorReference_(other.errorReference_) {}
  XiBrViewArgument& operator=(const XiBrViewArgument&) = delete;

  void ReadFromNode(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context, bool report);
  const XiDbView& GetView() const { return view_; }
  const XiString& GetName() const { return name_; }
  void ReportError(const XiString& text) const;

private:
  XiString name_;
  XiDbView view_;
  XiError errorReference_;
};

class XiBrActionRecordsIterateImp : public XiBrActionBaseIterateImp {
  XI_CHAINED_IDENTITY(XiBrActionRecordsIterateImp, XiBrActionBaseIterateImp)
public:
  static constexpr int32_t kId = 3144;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kViewId = 3152;
  static constexpr int32_t kViewNameId = 3350;
  static constexpr int32_t kIterationFlagId = 3204;
  static constexpr int32_t kMsgSecondView = 3104;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The view (a named one looked up now), the working and current groups, the loop context
  //! in which the current group is the row named after the view.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRecordsIterateImp(*this)); }

  int32_t Count() override;
  bool First() override;
  bool Next() override;
  void Finish(bool cancelled) override;

  const XiDbView& GetView() const { return view_; }
  const XiDbRowGroup& GetCurrentGroup() const { return current_; }
  bool GetIterationFlag() const { return iterationFlag_ != 0; }

private:
  XiBrActionRecordsIterateImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiBrActionRecordsIterateImp(const XiBrActionRecordsIterateImp& other);

  void ReadChild(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The view a child gives, unless there is one already (3104 then).
  bool TakesView(XiResNodeReader& reader);
  //! The working group's record into the current group, its values saved.
  void ShowWorkingRecord();
  XiDbTableImp* MainTable() const;
  XiDbDatabaseImp* MainDatabase() const;

  XiDbView view_;
  XiDbRowGroup current_;
  XiDbRowGroup working_;
  uint8_t viewReference_ = 0;
  XiBrViewArgument reference_;
  uint8_t iterationFlag_ = 0;
  uint8_t lockedOutsideRuns_ = 0; //!< the view's update lock between runs
};
