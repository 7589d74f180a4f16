// The actions of the import definition editor's window, which its scripts use
// to work through sample records one at a time:
//
//   AbortImport     (3428)  marks the edited definition aborted and asks the
//                           window to close; Boolean result: it closed
//   CheckForErrors  (3429)  3121 the editor's list (its id), 3148 the row:
//                           checks the row's record against the list's record
//                           so that the editor shows the errors; stores nothing
//   ImportRecord    (3430)  the same children: stores the row's record in the
//                           definition's table; Boolean result: it was stored
//
// The editor's list is the editing list (3422) read into the editor window,
// which holds the record. Outside an editor window they report 3061 (with
// the action's name) when bound and do nothing when run; a list of the id
// that is not the editor's list is reported with 3060. Pending input the
// focus control refuses stops CheckForErrors and ImportRecord without a
// message.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/XiBrRowArgument.h"
#include "core/XiError.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrEditingListImp;
class XiBrEditorRecordImp;

//! What ImportRecord and CheckForErrors share: the list and the row, bound in an editor window.
class XiBrActionEditingRowImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEditingRowImp, XiResActionImp)
public:
  static constexpr int32_t kListId = 3121;
  static constexpr int32_t kRowId = 3148;
  //! Not in an editor window (%s: the action's name); a list that is not the editor's.
  static constexpr int32_t kMsgNotInEditor = 3061;
  static constexpr int32_t kMsgNotEditingList = 3060;

  //! The window, the list in it and the row; mismatches reported through the row's reference.
  void Bind(XiExprContextImp& context) override;

  //! The bound list when it is the editor's list; null else.
  XiBrEditingListImp* GetEditingList() const;
  //! The record the bound editor's list shows; null without one.
  XiBrEditorRecordImp* GetImportRecord() const;
  const XiBrRowArgument& GetRow() const { return row_; }

protected:
  XiBrActionEditingRowImp(XiResNodeReader& reader, const char* name);
  //! The row and the list copied unbound.
  XiBrActionEditingRowImp(const XiBrActionEditingRowImp& other);

  //! The record of the editor's list and the rows of the bound row, when the focus control's pending
  //! input is taken; the record null else.
  XiBrEditorRecordImp* Ready(XiExprContextImp& context, XiDbRowGroup& rows);

private:
  const char* name_;
  XiBrRowArgument row_;
  XiBrListArgument list_;
};

class XiBrActionImportRecordImp : public XiBrActionEditingRowImp {
  XI_CHAINED_IDENTITY(XiBrActionImportRecordImp, XiBrActionEditingRowImp)
public:
  static constexpr int32_t kId = 3430;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionImportRecordImp(*this)); }

private:
  explicit XiBrActionImportRecordImp(XiResNodeReader& reader);
  XiBrActionImportRecordImp(const XiBrActionImportRecordImp& other);
};

class XiBrActionCheckForErrorsImp : public XiBrActionEditingRowImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckForErrorsImp, XiBrActionEditingRowImp)
public:
  static constexpr int32_t kId = 3429;
  //! The record check's mode: the checks mark what they find for the editor.
  static constexpr int32_t kCheckMode = 1;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckForErrorsImp(*this)); }

private:
  explicit XiBrActionCheckForErrorsImp(XiResNodeReader& reader) : XiBrActionEditingRowImp(reader, "CheckForErrors") {}
  XiBrActionCheckForErrorsImp(const XiBrActionCheckForErrorsImp& other) = default;
};

class XiBrActionAbortImportImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAbortImportImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3428;
  static constexpr int32_t kCodeNotInEditor = 101;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! 3061 outside an editor window.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! The copy reports through the same error reference.
  XiResAction Clone() const override { return XiResAction(new XiBrActionAbortImportImp(*this)); }

  const XiError& GetErrorReference() const { return errorRef_; }

private:
  explicit XiBrActionAbortImportImp(const XiError& errorRef);
  XiBrActionAbortImportImp(const XiBrActionAbortImportImp& other);

  XiError errorRef_;
};
