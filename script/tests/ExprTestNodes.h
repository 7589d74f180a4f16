// Test doubles and makers for the expression node tests: a node that stands
// for a variable (assignable, typed by its variable, logging what is asked of
// it, so tests see evaluation order and side effects) and makers of literals.
#pragma once

#include "core/XiDateTime.h"
#include "core/XiExpr.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "core/XiVariable.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <string>

//! A variable node: evaluates to its variable's own value object and is the
//! target of assignments. Each evaluation appends its name to the log, each
//! request for the assignment target "&" and its name.
class FakeVariableNode : public XiExprImp {
public:
  FakeVariableNode(const XiString& name, const XiVariable& variable, std::string* log)
      : name_(name), variable_(variable), log_(log) {}

  //! Makes the node report this type instead of its variable's; with run-time
  //! binding set, BindRunTime answers `binds` and then reports the variable's type.
  void SetDeclaredType(XiExprType type) { declared_ = type; }
  void SetRunTimeBinding(bool binds) {
    runTime_ = true;
    binds_ = binds;
  }
  int32_t BindCount() const { return binds_count_; }
  int32_t RunTimeBindCount() const { return runTimeBinds_; }
  const XiVariable& Variable() const { return variable_; }

  static XiClassId StaticClassId() {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  XiClassId ClassId() const override { return StaticClassId(); }
  bool IsKindOf(XiClassId id) const override {
    return id.Equals(StaticClassId()) || XiExprImp::IsKindOf(id);
  }

  XiExprType GetTypeCode() const override {
    if (declared_ != XiExprType::Invalid)
      return declared_;
    const XiValue value = variable_->GetValue();
    return value ? ToExprType(value->GetTypeCode()) : XiExprType::Invalid;
  }
  XiValueType GetType() const override {
    const XiValue value = variable_->GetValue();
    return value ? value->GetType() : XiValueType();
  }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  bool IsVariable() const override { return true; }
  bool Equals(const XiExpr& other) const override {
    const auto fake = XiHandle<FakeVariableNode>::Cast(other);
    return fake && fake->variable_.Equals(variable_);
  }
  bool Check(const XiExprErrorSink&) override { return true; }
  void Bind(XiExprContextImp&) override { ++binds_count_; }
  bool HasRunTimeBinding() const override { return runTime_; }
  bool BindRunTime(XiExprContextImp&) override {
    ++runTimeBinds_;
    if (binds_)
      declared_ = XiExprType::Invalid;
    return binds_;
  }
  XiValue Evaluate(XiExprContextImp&) override {
    Log(name_.GetText());
    return variable_->GetValue();
  }
  XiExpr Clone() const override {
    auto* copy = new FakeVariableNode(name_, variable_, log_);
    copy->declared_ = declared_;
    return XiExpr(copy);
  }
  XiExprVariable GetVariable(XiExprContextImp&) override { return variable_; }
  XiExprVariable GetAssignTarget(XiExprContextImp&) override {
    Log((std::string("&") + name_.GetText()).c_str());
    return variable_;
  }

private:
  void Log(const char* entry) {
    if (!log_)
      return;
    if (!log_->empty())
      *log_ += ",";
    *log_ += entry;
  }

  XiString name_;
  XiVariable variable_;
  std::string* log_;
  XiExprType declared_ = XiExprType::Invalid;
  bool runTime_ = false;
  bool binds_ = true;
  int32_t binds_count_ = 0;
  int32_t runTimeBinds_ = 0;
};

inline void InstallExprForTests() {
  InstallExprNodeMakers();
  XiDateTimeImp::SetDatePicture("YYYY-MM-DD");
  XiDateTimeImp::SetTimePicture("HH:mm:ss.SSS");
}

inline XiValueType TypeOfCode(XiTypeCode code) { return XiValueTypeImp::InitOfCode(code); }

inline XiValueType ArrayOf(XiTypeCode element, int32_t count) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  type->SetElementType(XiValueTypeImp::InitOfCode(element));
  type->SetLength(count);
  return type;
}

inline XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }
inline XiExpr Long(int32_t number) { return Literal(XiValue::InitFromLong(number)); }
inline XiExpr Real(double number) { return Literal(XiValue::InitFromDouble(number)); }
inline XiExpr Bool(bool flag) { return Literal(XiValue::InitFromBool(flag)); }
inline XiExpr Text(const char* text) { return Literal(XiValue::InitFromText(text)); }
//! The NULL literal: a null VarString constant.
inline XiExpr Null() { return Literal(XiValue::InitOfType(TypeOfCode(XiTypeCode::VarString))); }

inline XiDateTime DateOf(int32_t year, int32_t month, int32_t day) {
  return XiDateTime::InitFromParts(year, month, day, -1, -1, -1, -1);
}
inline XiDateTime TimeOf(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  return XiDateTime::InitFromParts(0, 0, 0, hour, minute, second, millisecond);
}
inline XiExpr DateLiteral(int32_t year, int32_t month, int32_t day) {
  return Literal(XiValue::InitFromDateTime(DateOf(year, month, day)));
}
inline XiExpr TimeLiteral(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  return Literal(XiValue::InitFromDateTime(TimeOf(hour, minute, second, millisecond)));
}

//! A variable of the type, holding a new value of it (null where the type says so).
inline XiVariable VariableOf(const char* name, const XiValueType& type) {
  return XiVariable(new XiVariableImp(name, type));
}

//! A variable node over a new variable of the type.
inline XiExpr VariableNode(const char* name, const XiValueType& type, std::string* log = nullptr) {
  return XiExpr(new FakeVariableNode(name, VariableOf(name, type), log));
}
inline XiExpr VariableNode(const char* name, XiTypeCode code, std::string* log = nullptr) {
  return VariableNode(name, TypeOfCode(code), log);
}
//! A variable node whose variable holds the value (a copy of it, in the value's type).
inline XiExpr ValueNode(const char* name, const XiValue& value, std::string* log = nullptr) {
  XiVariable variable = VariableOf(name, value->GetType());
  variable->SetValue(value);
  return XiExpr(new FakeVariableNode(name, variable, log));
}

inline FakeVariableNode& AsFake(const XiExpr& node) {
  return *static_cast<FakeVariableNode*>(node.Get());
}
