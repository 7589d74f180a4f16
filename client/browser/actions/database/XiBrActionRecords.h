// The record actions: DatabaseInsert (3131, and 3967 keeping a key the row
// already holds), DatabaseUpdate (3132) and DatabaseDelete (3133) write the
// record of one access row, named by the action's node, to its table. Each
// write runs in a transaction of its own; a refused write leaves the table's
// error in the script's last error (GetLastScriptError) and gives false.
//
//   3131 name   insert the access row's current row as a new record
//   3967 name   the same, a key value already in the row kept
//   3132 name   replace the stored record (the saved row) by the current row
//   3133 name   delete the stored record (the saved row's key)
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/access/XiDbAccessRow.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

//! One access row named in an action's node, found in the browser contexts
//! of the script when the action is bound.
class XiBrFieldArgument {
public:
  static constexpr int32_t kMsgNoAccessRow = 2029; //!< %s: the name, code 101

  void ReadFromNode(XiResNodeReader& reader);
  void Set(const XiString& name, const XiError& errorReference);
  //! The innermost browser context's access row of that name, then its enclosing ones'. A window's
  //! buttons are bound before its lists declare their current rows: a name none has yet is looked
  //! up again when the action runs (Find), and reported then.
  void Bind(XiExprContextImp& context);
  //! The bound access row, else the lookup of Bind in the context the action runs in; message
  //! 2029 when none is found.
  const XiDbAccessRow& Find(XiExprContextImp& context);
  //! A copy is unbound.
  XiBrFieldArgument Unbound() const;
  const XiDbAccessRow& GetField() const { return accessRow_; }
  XiDbRow GetRow() const { return accessRow_ ? accessRow_->GetRow() : XiDbRow(); }
  const XiString& GetName() const { return name_; }
  void ReportError(const XiString& text) const;

private:
  XiString name_;
  XiDbAccessRow accessRow_;
  XiError errorReference_;
};

//! The base of the record actions: a Boolean result and the access row.
class XiBrActionDatabaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseImp, XiResActionImp)
public:
  static constexpr int32_t kMsgFocusRefused = 2138; //!< code 106

  void Bind(XiExprContextImp& context) override { field_.Bind(context); }
  //! The access row the action writes is the one named "BrowserResult" (the browse windows' record actions).
  void SetResultRow(const XiError& errorReference) { field_.Set(XiString("BrowserResult"), errorReference); }

protected:
  XiBrActionDatabaseImp();
  XiBrActionDatabaseImp(const XiBrActionDatabaseImp& other);
  explicit XiBrActionDatabaseImp(XiResNodeReader& reader);

  enum class Write { Insert, Update, Delete };
  //! The steps every record action shares: the focus control's input taken first, the write in a
  //! transaction of its own, the table's error moved into the script's last error, the result.
  void Run(XiExprContextImp& context, const XiValue& result, Write write, bool keepKey);

  XiBrFieldArgument field_;
};

class XiBrActionDatabaseInsertImp : public XiBrActionDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseInsertImp, XiBrActionDatabaseImp)
public:
  static constexpr int32_t kId = 3131;
  static constexpr int32_t kKeepKeyId = 3967;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeKeepingKey(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseInsertImp(*this)); }
  bool KeepsKey() const { return keepKey_ != 0; }

protected:
  XiBrActionDatabaseInsertImp() = default;
  XiBrActionDatabaseInsertImp(const XiBrActionDatabaseInsertImp& other) = default;

private:
  XiBrActionDatabaseInsertImp(XiResNodeReader& reader, bool keepKey)
      : XiBrActionDatabaseImp(reader), keepKey_(keepKey ? 1 : 0) {}

  uint8_t keepKey_ = 0;
};

class XiBrActionDatabaseUpdateImp : public XiBrActionDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseUpdateImp, XiBrActionDatabaseImp)
public:
  static constexpr int32_t kId = 3132;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseUpdateImp(*this)); }

protected:
  XiBrActionDatabaseUpdateImp() = default;
  XiBrActionDatabaseUpdateImp(const XiBrActionDatabaseUpdateImp& other) = default;

private:
  explicit XiBrActionDatabaseUpdateImp(XiResNodeReader& reader) : XiBrActionDatabaseImp(reader) {}
};

class XiBrActionDatabaseDeleteImp : public XiBrActionDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseDeleteImp, XiBrActionDatabaseImp)
public:
  static constexpr int32_t kId = 3133;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! False without a stored record (no saved row, or a key field of it null): nothing is deleted.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseDeleteImp(*this)); }

protected:
  XiBrActionDatabaseDeleteImp() = default;
  XiBrActionDatabaseDeleteImp(const XiBrActionDatabaseDeleteImp& other) = default;

private:
  explicit XiBrActionDatabaseDeleteImp(XiResNodeReader& reader) : XiBrActionDatabaseImp(reader) {}
};
