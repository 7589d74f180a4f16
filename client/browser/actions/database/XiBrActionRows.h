// The row actions: a current row of the running window takes over the record
// of an access row, is cleared, is put back to its saved values or tells
// whether it changed; a list's records go to the clipboard as text.
//
//   AssignRow    (3324)  3150 the source access row, 3151 the target row, 3371 refresh
//   ClearRow     (3187)  the element's value: the row
//   RowRevert    (3869)  the element's value: the row
//   RowIsChanged (3322)  the element's value: the row; Boolean result
//   CopyList     (3261)  the element's value: the list's id
//
// A name that is not found is reported when the action is bound; the action
// then does nothing.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/XiBrRowArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionAssignRowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAssignRowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3324;
  static constexpr int32_t kSourceId = 3150;
  static constexpr int32_t kTargetId = 3151;
  static constexpr int32_t kRefreshId = 3371;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Without refresh the target's main access row takes the source's record and its dependents follow;
  //! with it the values become the saved ones too and the controls showing the row redisplay.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAssignRowImp(*this)); }

private:
  explicit XiBrActionAssignRowImp(XiResNodeReader& reader);
  XiBrActionAssignRowImp(const XiBrActionAssignRowImp& other);

  XiBrFieldArgument source_;
  XiBrRowArgument target_;
  uint8_t refresh_ = 0;
};

//! ClearRow, RowRevert and RowIsChanged: one row, the element's value.
class XiBrActionRowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionRowImp, XiResActionImp)
public:
  static constexpr int32_t kClearId = 3187;
  static constexpr int32_t kRevertId = 3869;
  static constexpr int32_t kIsChangedId = 3322;

  static XiResAction MakeClear(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeRevert(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeIsChanged(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { row_.Bind(context, true); }
  //! Clear: every column of the main row empty, the saved copy following so the row counts as
  //! unchanged. Revert: every access row with a saved copy takes it back. IsChanged: whether the main
  //! access row differs from its saved copy. Clear and Revert take the focus control's input first,
  //! and go on even when it refuses.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRowImp(*this)); }
  int32_t GetId() const { return id_; }

private:
  XiBrActionRowImp(XiResNodeReader& reader, int32_t id);
  XiBrActionRowImp(const XiBrActionRowImp& other);

  XiBrRowArgument row_;
  int32_t id_;
};

class XiBrActionCopyListImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCopyListImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3261;
  //! The longest text that goes to the clipboard; the lines past it are left out whole.
  static constexpr int32_t kMaxLength = 65000;
  //! The clipboard's text format.
  static constexpr int32_t kTextFormat = 0;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Every record of the list's view, one line each: every column's cell text followed by a tab, a
  //! line feed after the last. Nothing when the focus control refuses to be left.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCopyListImp(*this)); }
  //! The text Execute puts on the clipboard; empty for no list.
  XiString ListText() const;

private:
  explicit XiBrActionCopyListImp(XiResNodeReader& reader) { list_.ReadFromNode(reader); }
  XiBrActionCopyListImp(const XiBrActionCopyListImp& other) : XiResActionImp(other), list_(other.list_) {}

  XiBrListArgument list_;
};
