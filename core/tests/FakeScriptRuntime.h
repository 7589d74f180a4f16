// Minimal script-runtime objects for the tests of variable scopes: variables
// that log their initialisation, functions and classes that count their
// copies, a DLL declaration over given functions, a script object that writes
// one member, and an element writer that logs every call.
#pragma once

#include "core/XiArray.h"
#include "core/XiResElementWriter.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiValue.h"

#include <string>
#include <vector>

class FakeVariable : public XiResVariableImp {
public:
  // The log is borrowed: it must outlive this variable and its clones, which write to the same
  // one. A null log turns the logging off.
  FakeVariable(const XiString& name, const XiValueType& type, std::vector<std::string>* log = nullptr)
      : XiResVariableImp(name, type), log_(log) {}

  static XiResVariable Make(const char* name, XiTypeCode code = XiTypeCode::LongInt,
                            std::vector<std::string>* log = nullptr) {
    return XiResVariable(new FakeVariable(name, XiValueTypeImp::InitOfCode(code), log));
  }

  // Only the name is recorded, in call order, so a test can read the order of initialisation from
  // the log. The value and the scope are left alone.
  void Initialise(XiResVariableContextImp&) override {
    if (log_)
      log_->push_back(GetName().GetText());
  }
  // Counts the call and leaves the value as it was.
  void Clear() override { ++clears; }
  //! Same name, same type record, a copy of the value.
  XiVariable Clone() const override {
    // XiVariableImp::Clone leaves the new value as its type makes it; this one also copies the
    // content over. The clone shares the log but starts with clears at 0.
    auto* clone = new FakeVariable(GetName(), GetValue()->GetType(), log_);
    clone->GetValue()->CopyFrom(*GetValue());
    return XiVariable(clone);
  }

  int32_t clears = 0;

private:
  std::vector<std::string>* log_;
};

class FakeFunction : public XiResFunctionDefImp {
public:
  explicit FakeFunction(const char* name) : name_(name) {}
  // Identity is stubbed out: IsKindOf answers false even for the id that ClassId returns.
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }

  XiString GetName() const override { return name_; }
  // Goes through the copy constructor, so the clone carries scopeParent as well as the name until
  // SetScopeParent is called on it.
  XiResFunctionDef Clone() const override { return XiResFunctionDef(new FakeFunction(*this)); }
  void SetScopeParent(const XiResVariableContext& scope) override { scopeParent = scope.Get(); }

  // The scope last given, kept as a bare pointer for comparison; it does not keep the scope alive.
  XiResVariableContextImp* scopeParent = nullptr;

private:
  XiString name_;
};

class FakeClass : public XiResClassDefImp {
public:
  explicit FakeClass(const char* name) : name_(name) {}
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }

  void GetName(XiString& name) const override { name = name_; }
  int32_t GetInstanceSize() const override { return 0; }
  // Makes no instance: callers get an empty handle.
  XiValueObject CreateInstance() override { return XiValueObject(); }
  // The copy also takes over propagated, so a scope recorded before copying shows in both objects.
  XiResClassDef Copy() const override { return XiResClassDef(new FakeClass(*this)); }
  void PropagateToChildren(const XiResVariableContext& scope) override { propagated = scope.Get(); }

  XiResVariableContextImp* propagated = nullptr;

private:
  XiString name_;
};

class FakeDllDeclaration : public XiResDllDeclarationImp {
public:
  // Each name becomes a FakeFunction of its own, in the given order, so GetFunctionAt(0) answers
  // the first name.
  FakeDllDeclaration(const char* name, std::vector<const char*> functionNames) : name_(name) {
    for (const char* functionName : functionNames)
      functions_.push_back(XiResFunctionDef(new FakeFunction(functionName)));
  }
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }

  XiString GetName() const override { return name_; }
  int32_t GetFunctionCount() const override { return static_cast<int32_t>(functions_.size()); }
  // The index goes straight to the vector and must lie between 0 and GetFunctionCount() - 1.
  XiResFunctionDef GetFunctionAt(int32_t index) const override { return functions_[index]; }
  XiResDllDeclaration Copy() const override {
    // The vector's handles are copied, not the functions, so the copy and the original refer to
    // the same function objects.
    return XiResDllDeclaration(new FakeDllDeclaration(*this));
  }

private:
  XiString name_;
  std::vector<XiResFunctionDef> functions_;
};

//! A script object whose members are one scope.
class FakeScriptObject : public XiResValueObjectImp {
public:
  FakeScriptObject() : members(new XiResVariableContextImp) {}

  int32_t CompareObject(const XiValueObjectImp&, int32_t) const override { return 0; }
  void CopyFromValue(const XiValueImp&) override {}
  // The clone gets a new scope of its own and holds at 0; the members of this object are not
  // carried over.
  XiValueObject CloneObject() const override { return XiValueObject(new FakeScriptObject); }
  // Keeps the net number of holds: two calls with true and one with false leave 1.
  void AdjustHolds(bool flag) override { holds += flag ? 1 : -1; }
  bool Write(XiResElementWriter& writer) override { return members->WriteVariables(writer); }

  XiResVariableContext members;
  int32_t holds = 0;
};

//! Logs calls as "begin 1003", "value x", "end 1003"; refuses BeginById of one id.
class LoggingElementWriter : public XiResElementWriter {
public:
  bool BeginById(int32_t propertyId) override {
    // Logged before the refusal is decided, so a refused id still leaves its line: with refusedId
    // 1003, "begin 1003" is in the log though the call returns false.
    log.push_back("begin " + std::to_string(propertyId));
    return propertyId != refusedId;
  }
  bool AddValue(const XiValue& value) override {
    log.push_back(std::string("value ") + value.AsString().GetText());
    return true;
  }
  bool End(int32_t propertyId) override {
    log.push_back("end " + std::to_string(propertyId));
    return true;
  }

  std::vector<std::string> log;
  // The id BeginById answers with false; at -1 every other id is accepted.
  int32_t refusedId = -1;
};
