// The record actions of a browse window, which work with its column list
// (XiBrBrowserColumnListImp, one value per result column):
//
//   BrowserFillCol (3348)  fills the values from the current record of a record
//                          source (3344), dates and times through the picture
//                          3384, or clears them (3351); the list by 3040/3166
//   BrowserInsert  (3373)  copies the values of the main table's columns into the
//   BrowserUpdate  (3374)  current row of the access row "BrowserResult" and
//                          inserts or updates it as DatabaseInsert and
//                          DatabaseUpdate do
//   BrowserDelete  (3372)  deletes the record of "BrowserResult" as DatabaseDelete does
//
// The three record actions read no property, and give a Boolean result: false
// without "BrowserResult" (2029, nothing written), without a column list, or
// when the focus control refuses its pending value. Message 3038 (code 101): the
// list named by id is of another kind; a list taken by kind is the window's
// first column list of a browse window (3039 when it has none).
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/XiBrRowArgument.h"
#include "script/actions/XiResActionArgument.h"

class XiBrBrowserColumnListImp;

//! The browse column list of the running window: by the argument's id, else the window's first.
XiBrBrowserColumnListImp* XiBrBindBrowseColumnList(XiBrListArgument& argument, XiExprContextImp& context);

class XiBrActionBrowserFillColImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserFillColImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3348;
  static constexpr int32_t kSourceId = 3344;
  static constexpr int32_t kClearId = 3351;
  static constexpr int32_t kDateFormatId = 3384;

  explicit XiBrActionBrowserFillColImp(const XiError& errorRef = XiError()) : columnList_(errorRef) {}
  //! The arguments copied unbound, the clear flag copied.
  XiBrActionBrowserFillColImp(const XiBrActionBrowserFillColImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadProperty(XiResNodeReader& reader);
  //! The record source (unless clearing), the column list and the picture; a picture that does not
  //! bind is dropped.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBrowserFillColImp(*this)); }
  XiBrBrowserColumnListImp* GetColumnList() const { return list_; }

private:
  XiBrListArgument columnList_;
  XiBrRowArgument recordSource_;
  uint8_t clear_ = 0;
  XiResActionArgument dateFormat_;
  XiBrBrowserColumnListImp* list_ = nullptr; //!< not counted: the window owns its controls
};

//! What BrowserInsert and BrowserUpdate share: "BrowserResult" and the window's column list.
class XiBrBrowseWriting {
public:
  void Bind(XiExprContextImp& context) { list_ = XiBrBindBrowseColumnList(columnList_, context); }
  //! The values copied into the access row's current row; false (nothing copied) without the row, when
  //! the focus control refuses its pending value, or without the list.
  bool CopyInto(const XiDbAccessRow& accessRow, XiExprContextImp& context) const;
  void Unbind() { list_ = nullptr; }

private:
  XiBrListArgument columnList_{XiError(new XiErrorImp())};
  XiBrBrowserColumnListImp* list_ = nullptr;
};

class XiBrActionBrowserInsertImp : public XiBrActionDatabaseInsertImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserInsertImp, XiBrActionDatabaseInsertImp)
public:
  static constexpr int32_t kId = 3373;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  XiBrBrowseWriting writing_;
};

class XiBrActionBrowserUpdateImp : public XiBrActionDatabaseUpdateImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserUpdateImp, XiBrActionDatabaseUpdateImp)
public:
  static constexpr int32_t kId = 3374;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  XiBrBrowseWriting writing_;
};

class XiBrActionBrowserDeleteImp : public XiBrActionDatabaseDeleteImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserDeleteImp, XiBrActionDatabaseDeleteImp)
public:
  static constexpr int32_t kId = 3372;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! False without "BrowserResult" (2029); else DatabaseDelete's answer. The column list is not read.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBrowserDeleteImp(*this)); }
};
