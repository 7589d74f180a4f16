// The record navigation actions: First, Last, Next and Prev move a current row
// of the running window to the first, last, next or previous record of its view
// (the row's own view, else one made over its table when the action is bound).
// The row then shows the record, its dependent rows follow, its values become
// its saved values and the controls showing it redisplay. The Boolean result
// tells whether it moved; First and Last on an empty view clear the row.
//
//   3215 First name   3504 Last name   3185 Next name   3186 Prev name
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "database/views/XiDbView.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionFirstImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFirstImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3215;
  static constexpr int32_t kMsgNoTable = 3028; //!< %s: the row's name

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The row (2029 when none of the name) and the view to move in.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFirstImp(*this)); }
  //! As Bind, the row looked up afresh; the view changes only when the row has one.
  virtual void RebindView(XiExprContextImp& context);

  const XiDbView& GetView() const { return view_; }
  const XiBrRowArgument& GetRow() const { return row_; }

protected:
  explicit XiBrActionFirstImp(XiResNodeReader& reader);
  XiBrActionFirstImp(const XiBrActionFirstImp& other);

  enum class Move { First, Last, Next, Previous };
  //! The shared run: the focus input, the move on a working copy of the view's row group.
  void Run(XiExprContextImp& context, const XiValue& result, Move move);

private:
  void BindView(bool replaceView);

  XiBrRowArgument row_;
  XiDbView view_;
};

class XiBrActionLastImp : public XiBrActionFirstImp {
  XI_CHAINED_IDENTITY(XiBrActionLastImp, XiBrActionFirstImp)
public:
  static constexpr int32_t kId = 3504;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionLastImp(*this)); }

private:
  using XiBrActionFirstImp::XiBrActionFirstImp;
};

class XiBrActionNextImp : public XiBrActionFirstImp {
  XI_CHAINED_IDENTITY(XiBrActionNextImp, XiBrActionFirstImp)
public:
  static constexpr int32_t kId = 3185;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionNextImp(*this)); }

protected:
  using XiBrActionFirstImp::XiBrActionFirstImp;
};

class XiBrActionPrevImp : public XiBrActionNextImp {
  XI_CHAINED_IDENTITY(XiBrActionPrevImp, XiBrActionNextImp)
public:
  static constexpr int32_t kId = 3186;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrevImp(*this)); }

private:
  using XiBrActionNextImp::XiBrActionNextImp;
};
