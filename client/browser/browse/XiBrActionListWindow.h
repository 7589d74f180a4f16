// The list window and its configuration:
//
//   ListWindow (3167)  opens a project window for a list of the calling
//                      window (3166 the list's id, 3040 the flag); the window
//                      works on that list's view unless the action names
//                      filter views, and knows the list as its target list;
//                      with the window action's properties (XiBrActionWindow.h)
//   ListConfig (3165)  run in that window, applies its column list (3168) to
//                      the target list (3349): a column whose flag is set is
//                      shown (appended again, unsorted, when it was removed),
//                      the others are removed. Boolean result: the columns
//                      were applied (false while the focus control keeps its
//                      pending value, or when the column list has no rows).
//
// 3168 and 3349 each take the list argument's properties (3166, 3040) as
// children, or the list's id as their own value.
// Messages: 3288 (reader) a ListWindow without window name; 3018 a list id
// that names no list; 3042 a column-list id that names another kind of control.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "script/actions/XiResAction.h"

class XiBrActionListWindowImp : public XiBrActionWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionListWindowImp, XiBrActionWindowImp)
public:
  static constexpr int32_t kId = 3167;

  explicit XiBrActionListWindowImp(const XiError& errorRef = XiError());
  //! The window action's copy, the list argument copied unbound.
  XiBrActionListWindowImp(const XiBrActionListWindowImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The window action's binding, the list bound in the calling window; without filter views the list's
  //! view becomes the filter's.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListWindowImp(*this)); }
  //! The bound list; null when unbound.
  XiControlImp* GetListControl() const override { return list_.GetList(); }
  XiControlImp* GetTargetList() const { return list_.GetList(); }

protected:
  bool ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;

private:
  XiBrListArgument list_;
};

class XiBrActionListConfigImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionListConfigImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3165;
  static constexpr int32_t kColumnListId = 3168;
  static constexpr int32_t kTargetListId = 3349;
  static constexpr int32_t kMsgNotAColumnList = 3042;

  explicit XiBrActionListConfigImp(const XiError& errorRef = XiError());
  //! Both list arguments copied unbound.
  XiBrActionListConfigImp(const XiBrActionListConfigImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListConfigImp(*this)); }

private:
  XiBrListArgument columnList_;
  XiBrListArgument targetList_;
};
