// The database information actions: scripts read schema facts of the open
// databases, and of their tables, fields, indexes and index fields, into
// variables. Each action names its object by name or by position, looks it up
// afresh on every run and writes the facts into the output arguments given;
// the Boolean result tells whether the object was found. Every lookup comes
// before the first output, so a failing run writes nothing.
//
//   2502 DatabaseInfo   2512 TableInfo   2513 FieldInfo   2515 KeyInfo
//   2516 KeyFieldInfo   2514 DatabaseIsChanged (the database's changed flag)
//   2522 DatabaseCount  (the number of open databases, a ShortInt)
#pragma once

#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

//! The base of the five actions with arguments: one argument per property id.
class XiDbActionInfoBaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiDbActionInfoBaseImp, XiResActionImp)
public:
  //! Property ids shared by several actions.
  static constexpr int32_t kDatabaseNameId = 2080;
  static constexpr int32_t kHiddenId = 2206;

  //! Copies every argument unbound.
  XiDbActionInfoBaseImp(const XiDbActionInfoBaseImp& other);
  XiDbActionInfoBaseImp& operator=(const XiDbActionInfoBaseImp&) = delete;
  ~XiDbActionInfoBaseImp() override = default;

  //! Binds every argument with an expression, and those bound always; an
  //! argument that does not bind counts as not given.
  void Bind(XiExprContextImp& context) override;

  //! Reads the node's children; a child of another id is reported and skipped.
  //! When neither of the two naming ids is given, the message (code 101);
  //! message 0 checks nothing.
  void ReadArguments(XiResNodeReader& reader, int32_t nameId, int32_t positionId, int32_t message);

protected:
  //! The action's property ids and those bound even without an expression.
  XiDbActionInfoBaseImp(std::initializer_list<int32_t> ids, std::initializer_list<int32_t> alwaysBound);
  bool IsGiven(int32_t id) const;
  XiString Text(int32_t id, XiExprContextImp& context);
  int32_t Number(int32_t id, XiExprContextImp& context);
  //! Copies the value into the output argument's variable, when it is given.
  void Write(int32_t id, XiExprContextImp& context, const XiValue& value);
  void WriteText(int32_t id, XiExprContextImp& context, const XiString& text);
  void WriteNumber(int32_t id, XiExprContextImp& context, int32_t number);
  void WriteFlag(int32_t id, XiExprContextImp& context, bool flag);
  //! The database of the name argument in the nearest database context.
  XiDbDatabase FindDatabase(XiExprContextImp& context);
  //! Sets the Boolean result (when one was given); status 0.
  static XiResActionStatus Finish(const XiValue& result, bool found);

private:
  XiResActionArgument* Find(int32_t id);
  const XiResActionArgument* Find(int32_t id) const;

  std::vector<int32_t> ids_;
  std::vector<std::unique_ptr<XiResActionArgument>> arguments_; //!< one per id, in the same order
  std::vector<int32_t> alwaysBound_;
};

class XiDbActionDatabaseInfoImp : public XiDbActionInfoBaseImp {
  XI_CHAINED_IDENTITY(XiDbActionDatabaseInfoImp, XiDbActionInfoBaseImp)
public:
  static constexpr int32_t kId = 2502;
  static constexpr int32_t kPositionId = 2523;
  static constexpr int32_t kNameId = 2524;
  static constexpr int32_t kFileNameId = 2045;
  static constexpr int32_t kVersionId = 2171;
  static constexpr int32_t kDomainCountId = 2500;
  static constexpr int32_t kTableCountId = 2501;
  static constexpr int32_t kMsgNotNamed = 2153;

  XiDbActionDatabaseInfoImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

class XiDbActionTableInfoImp : public XiDbActionInfoBaseImp {
  XI_CHAINED_IDENTITY(XiDbActionTableInfoImp, XiDbActionInfoBaseImp)
public:
  static constexpr int32_t kId = 2512;
  static constexpr int32_t kTableNameId = 2520;
  static constexpr int32_t kPositionId = 2503;
  static constexpr int32_t kNameId = 2101;
  static constexpr int32_t kFieldCountId = 2504;
  static constexpr int32_t kKeyCountId = 2505;
  static constexpr int32_t kKeyCountAgainId = 2506;
  static constexpr int32_t kForeignKeyCountId = 2507;
  static constexpr int32_t kMsgNotNamed = 2151;

  XiDbActionTableInfoImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

class XiDbActionFieldInfoImp : public XiDbActionInfoBaseImp {
  XI_CHAINED_IDENTITY(XiDbActionFieldInfoImp, XiDbActionInfoBaseImp)
public:
  static constexpr int32_t kId = 2513;
  static constexpr int32_t kTablePositionId = 2503;
  static constexpr int32_t kFieldNameId = 2521;
  static constexpr int32_t kPositionId = 2508;
  static constexpr int32_t kNameId = 2509;
  static constexpr int32_t kAllowsNullId = 2016;
  static constexpr int32_t kHeadingId = 2119;
  static constexpr int32_t kDescriptionId = 2120;
  static constexpr int32_t kTypeNameId = 2510;
  static constexpr int32_t kTypeCodeId = 2511;
  static constexpr int32_t kLengthId = 2013;
  static constexpr int32_t kScaleId = 2014;
  static constexpr int32_t kScientificId = 2015;
  static constexpr int32_t kMsgNotNamed = 2150;

  XiDbActionFieldInfoImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

class XiDbActionKeyInfoImp : public XiDbActionInfoBaseImp {
  XI_CHAINED_IDENTITY(XiDbActionKeyInfoImp, XiDbActionInfoBaseImp)
public:
  static constexpr int32_t kId = 2515;
  static constexpr int32_t kTableNameId = 2101;
  static constexpr int32_t kIndexNameId = 2519;
  static constexpr int32_t kPositionId = 2517;
  static constexpr int32_t kNameId = 2518;
  static constexpr int32_t kFieldCountId = 2504;
  static constexpr int32_t kMsgNotNamed = 2152;

  XiDbActionKeyInfoImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

class XiDbActionKeyFieldInfoImp : public XiDbActionInfoBaseImp {
  XI_CHAINED_IDENTITY(XiDbActionKeyFieldInfoImp, XiDbActionInfoBaseImp)
public:
  static constexpr int32_t kId = 2516;
  static constexpr int32_t kTableNameId = 2101;
  static constexpr int32_t kIndexNameId = 2518;
  static constexpr int32_t kPositionId = 2508;
  static constexpr int32_t kFieldNameId = 2509;

  XiDbActionKeyFieldInfoImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

//! The changed flag of the database named by the node's value.
class XiDbActionDatabaseIsChangedImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiDbActionDatabaseIsChangedImp, XiResActionImp)
public:
  static constexpr int32_t kId = 2514;

  explicit XiDbActionDatabaseIsChangedImp(const XiString& name);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  XiString name_;
};

//! The number of open databases of the outermost database context.
class XiDbActionDatabaseCountImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiDbActionDatabaseCountImp, XiResActionImp)
public:
  static constexpr int32_t kId = 2522;

  XiDbActionDatabaseCountImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

//! Registers the seven actions' makers under their ids, in id order; calling it again changes nothing.
void RegisterDatabaseInfoActions();
