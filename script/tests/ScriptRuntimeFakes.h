// Test doubles for the script runtime units: script classes and objects that
// serve the operations of XiResScriptHooks (with counters and a log the tests
// read), a call-by-name node, a reader of value-type properties, message texts
// that show their arguments, and helpers that build definition nodes and
// readers over them.
#pragma once

#include "core/XiError.h"
#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scripttest {

//! What the fake objects and classes did, in order ("construct C name", "release C", ...).
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class TestClass : public XiResClassDefImp {
public:
  explicit TestClass(const char* name, TestClass* base = nullptr)
      : name_(name), base(base), members(new XiResVariableContextImp),
        thisScope(new XiResVariableContextImp) {
    members->SetOwnerClass(this);
  }
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }

  void GetName(XiString& name) const override { name = name_; }
  int32_t GetInstanceSize() const override { return 8; }
  XiValueObject CreateInstance() override;
  XiResClassDef Copy() const override { return XiResClassDef(); }
  void PropagateToChildren(const XiResVariableContext&) override {}

  //! Declares a member of a new value of the type.
  void AddMember(const char* name, const XiValueType& type) {
    EXPECT_TRUE(members->AddVariable(
        XiResScriptVariable(new XiResScriptVariableImp(name, type))));
  }

  XiString name_;
  TestClass* base;
  XiResVariableContext members;
  XiResVariableContext thisScope;
  bool countsHolders = true;
};

//! An object whose members are clones of its class chain's members, most
//! derived first; the scope's owner class ends as the chain's root.
class TestObject : public XiResValueObjectImp {
public:
  explicit TestObject(TestClass* classDef) : classDef(classDef), members(new XiResVariableContextImp) {
    for (TestClass* level = classDef; level; level = level->base)
      level->members->CopyInto(*members);
  }

  int32_t CompareObject(const XiValueObjectImp& other, int32_t nullMode) const override {
    const auto& that = static_cast<const TestObject&>(other);
    return members->CompareVariables(*that.members, nullMode);
  }
  void CopyFromValue(const XiValueImp& value) override {
    const XiValueObject object = value.GetObjectValue();
    if (object)
      members->CopyValuesFrom(*static_cast<TestObject&>(*object).members);
  }
  XiValueObject CloneObject() const override {
    auto* clone = new TestObject(classDef);
    clone->members->CopyValuesFrom(*members);
    return XiValueObject(clone);
  }
  void AdjustHolds(bool flag) override { holders += flag ? 1 : -1; }
  bool Write(XiResElementWriter&) override { return true; }

  XiValue Member(const char* name) const { return members->FindVariable(name)->GetValue(); }

  TestClass* classDef;
  XiResVariableContext members;
  int32_t holders = 0;
};

inline XiValueObject TestClass::CreateInstance() { return XiValueObject(new TestObject(this)); }

inline TestObject& AsObject(const XiValueObjectImp& object) {
  return const_cast<TestObject&>(static_cast<const TestObject&>(object));
}
inline TestClass* AsClass(const XiValueObjectDefImp* classDef) {
  return const_cast<TestClass*>(static_cast<const TestClass*>(classDef));
}
inline std::string NameOf(const XiValueObjectDefImp* classDef) {
  XiString name;
  if (classDef)
    classDef->GetName(name);
  return name.GetText();
}

//! A call by name: an expression node that binding replaces.
class TestCall : public XiExprImp {
public:
  explicit TestCall(const char* name) : name_(name) {}
  static XiClassId StaticClassId() {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  XiClassId ClassId() const override { return StaticClassId(); }
  bool IsKindOf(XiClassId id) const override {
    return id.Equals(StaticClassId()) || XiExprImp::IsKindOf(id);
  }
  XiExprType GetTypeCode() const override { return XiExprType::Invalid; }
  XiString BuildText(XiExprTextInfoImp&) override { return name_ + "()"; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return false; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new TestCall(name_.GetText())); }
  void ReleaseValues() override { ++releases; }

  XiString name_;
  int32_t releases = 0;
};

//! What the fake call binding was asked last.
struct CallBinding {
  XiResVariableContextImp* scope = nullptr;
  XiExprImp* object = nullptr;
  int32_t count = 0;
};
inline CallBinding& LastBinding() {
  static CallBinding binding;
  return binding;
}

//! Keyword ids of value types as the fake type reader knows them (1005).
inline XiTypeCode TypeOfKeyword(int32_t keyword) {
  static const std::map<int32_t, XiTypeCode> table = {
      {1007, XiTypeCode::String},  {1008, XiTypeCode::ShortInt}, {1009, XiTypeCode::LongInt},
      {1011, XiTypeCode::Double},  {1016, XiTypeCode::Boolean},  {1017, XiTypeCode::VarString},
  };
  const auto found = table.find(keyword);
  return found == table.end() ? XiTypeCode::Open : found->second;
}

//! Reads 1005 (type keyword), 1006 (length) and 1041 (array dimension).
inline bool ReadTestTypeProperty(XiResNodeReader& reader, XiValueType& type) {
  switch (reader.GetPropertyId()) {
  case 1005: type = XiValueTypeImp::InitOfCode(TypeOfKeyword(reader.GetKeyword())); return true;
  case 1006:
    if (type)
      type->SetLength(reader.GetShort());
    return true;
  case 1041: {
    XiValueType array = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
    array->SetElementType(type);
    array->SetLength(reader.GetShort());
    type = array;
    return true;
  }
  default: return false;
  }
}

//! Installs the fake objects, classes, calls and type reader; the destructor
//! takes every hook away again and empties the log.
class TestHooks {
public:
  TestHooks() {
    XiResScriptHooks::Table& table = XiResScriptHooks::Installed();
    table = XiResScriptHooks::Table();
    table.objectClass = [](const XiValueObjectImp& object) -> XiValueObjectDefImp* {
      return AsObject(object).classDef;
    };
    table.objectMembers = [](const XiValueObjectImp& object) { return AsObject(object).members.Get(); };
    table.holderCount = [](const XiValueObjectImp& object) { return AsObject(object).holders; };
    table.adjustHolders = [](XiValueObjectImp& object, bool add) {
      AsObject(object).holders += add ? 1 : -1;
      Log().push_back((add ? "hold " : "unhold ") + NameOf(AsObject(object).classDef));
    };
    table.releaseHolder = [](XiValueObjectImp& object) {
      --AsObject(object).holders;
      Log().push_back("release " + NameOf(AsObject(object).classDef));
    };
    table.construct = [](XiValueObjectImp& object, const XiExpr& construction, const XiString& name) {
      ++AsObject(object).holders;
      Log().push_back("construct " + NameOf(AsObject(object).classDef) +
                      (construction ? " with" : "") + (name.IsEmpty() ? "" : " ") + name.GetText());
    };
    table.cloneObject = [](const XiValueObjectImp& object) {
      Log().push_back("clone " + NameOf(AsObject(object).classDef));
      return AsObject(object).CloneObject();
    };
    table.copyObject = [](XiValueObjectImp& object, XiValueObjectDefImp* sourceClass,
                          const XiValue& source, bool adopt) {
      Log().push_back("copy " + NameOf(sourceClass) + (adopt ? " adopt" : ""));
      object.CopyFromValue(*source);
    };
    table.collectChanged = [](XiValueObjectImp& object, XiVariableList& list,
                              const XiValueObjectImp& other) {
      bool changed = false;
      const XiResVariableContext& theirs = AsObject(other).members;
      for (int32_t index = 0; index < theirs->GetVariableCount(); ++index) {
        const XiResVariable mine = AsObject(object).members->FindVariable(theirs->GetVariableAt(index)->GetName());
        const auto script = XiResScriptVariable::Cast(mine);
        if (script && script->CollectIfChanged(list, *theirs->GetVariableAt(index)))
          changed = true;
      }
      return changed;
    };
    table.isDerivedFrom = [](const XiValueObjectDefImp* derived, const XiValueObjectDefImp* base) {
      for (const TestClass* level = AsClass(derived); level; level = level->base) {
        if (level == base)
          return true;
      }
      return false;
    };
    table.memberType = [](const XiValueObjectDefImp* classDef, const XiString& name) {
      for (const TestClass* level = AsClass(classDef); level; level = level->base) {
        const XiResVariable member = level->members->FindVariable(name);
        if (member)
          return member->GetValue()->GetType();
      }
      return XiValueType();
    };
    table.classMembers = [](const XiValueObjectDefImp* classDef) { return AsClass(classDef)->members.Get(); };
    table.classThisScope = [](const XiValueObjectDefImp* classDef) {
      return AsClass(classDef)->thisScope.Get();
    };
    table.baseClass = [](const XiValueObjectDefImp* classDef) -> XiValueObjectDefImp* {
      return AsClass(classDef)->base;
    };
    table.countsHolders = [](const XiValueObjectDefImp* classDef) { return AsClass(classDef)->countsHolders; };
    table.isCallByName = [](const XiExprImp& node) { return node.IsKindOf(TestCall::StaticClassId()); };
    table.bindByName = [](XiExprImp&, const XiResVariableContext& scope, const XiExprErrorSink&,
                          const XiExpr& object) {
      CallBinding& binding = LastBinding();
      binding.scope = scope.Get();
      binding.object = object.Get();
      ++binding.count;
      return Long(99);
    };
    table.bindConstruction = [](XiExprImp& call, const XiResVariableContext&, XiResNodeReader&, XiValueType&) {
      return XiExpr(new TestCall((static_cast<TestCall&>(call).name_ + "#bound").GetText()));
    };
    table.readTypeProperty = &ReadTestTypeProperty;
    Log().clear();
    LastBinding() = CallBinding();
  }
  ~TestHooks() {
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    Log().clear();
  }
  TestHooks(const TestHooks&) = delete;
  TestHooks& operator=(const TestHooks&) = delete;
};

//! Message texts "<number>" followed by the arguments, for the test's duration.
class MessageTexts {
public:
  MessageTexts() {
    class Table : public XiStringTableBase {
    public:
      XiString Lookup(int32_t id) override {
        switch (id) {
        case 618:
        case 654:
        case 700: return XiString(std::to_string(id).c_str()) + " %s %s";
        case 600:
        case 619:
        case 625:
        case 644:
        case 646:
        case 647:
        case 652:
        case 653:
        case 655:
        case 657:
        case 662:
        case 663:
        case 703:
        case 741:
        case 767:
        case 778: return XiString(std::to_string(id).c_str()) + " %s";
        default: return XiString(std::to_string(id).c_str());
        }
      }
    };
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Table>());
  }
  ~MessageTexts() { ClearStringTables(); }
  MessageTexts(const MessageTexts&) = delete;
  MessageTexts& operator=(const MessageTexts&) = delete;
};

//! Every error reported anywhere while it lives, through the global sink.
class ReportedErrors {
public:
  ReportedErrors() : saved_(XiErrorImp::GetGlobalSink()), group_(new XiErrorGroupImp(0)) {
    XiErrorImp::SetGlobalSink(group_);
  }
  ~ReportedErrors() { XiErrorImp::SetGlobalSink(saved_); }
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;

  //! "code: message" per report, oldest first.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t index = 0; index < group_->EntryCount(); ++index) {
      const XiError entry = group_->EntryAt(index);
      lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
    }
    return lines;
  }
  void Clear() { group_->Clear(); }

private:
  XiError saved_;
  XiErrorGroup group_;
};

//! "code: message" of every entry of a group.
inline std::vector<std::string> Lines(const XiErrorGroup& group) {
  std::vector<std::string> lines;
  for (int32_t index = 0; index < group->EntryCount(); ++index) {
    const XiError entry = group->EntryAt(index);
    lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
  }
  return lines;
}

//! The last error of a context's sink as "code: message"; "" without one.
inline std::string LastError(XiExprContextImp& context) {
  const XiExprErrorSink sink = context.GetErrorSink();
  if (!sink->HasError())
    return "";
  return std::to_string(sink->GetCode()) + ": " + sink->GetMessage().GetText();
}

// Definition nodes -------------------------------------------------------------------

//! One child of a definition node: its id, kind and value (or expression).
struct Property {
  int32_t id;
  XiResKind kind;
  XiValue value;
  XiExpr expression;
};

inline Property Name(int32_t id, const char* text) {
  return {id, XiResKind::Name, XiValue::InitFromText(text), XiExpr()};
}
inline Property Flag(int32_t id, bool flag) {
  return {id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0), XiExpr()};
}
inline Property Keyword(int32_t keyword) {
  return {1005, XiResKind::Keyword, XiValue::InitFromLong(keyword), XiExpr()};
}
inline Property Length(int32_t length) {
  return {1006, XiResKind::Short, XiValue::InitFromShort(static_cast<int16_t>(length)), XiExpr()};
}
inline Property Dimension(int32_t count) {
  return {1041, XiResKind::Short, XiValue::InitFromShort(static_cast<int16_t>(count)), XiExpr()};
}
inline Property Expression(int32_t id, const XiExpr& expression) {
  return {id, XiResKind::Expression, XiValue(), expression};
}

//! A reader standing on a definition composite (id 1003) with the children,
//! reporting into the group.
class DefinitionReader {
public:
  DefinitionReader(const std::vector<Property>& properties, const XiErrorGroup& sink)
      : root_(XiResNodeImp::Create(Composite(1), 1, true)) {
    const XiResCompositeProperty definition(new XiResCompositePropertyImp(XiString("Variable"), 1003));
    const XiResNode node = XiResNodeImp::Create(definition, 1, false);
    for (const Property& property : properties) {
      const XiResBaseProperty childDefinition(new XiResPropertyImp(
          XiString(("P" + std::to_string(property.id)).c_str()), property.id, property.kind));
      const XiResNode child = XiResNodeImp::Create(childDefinition, 1, false);
      if (property.value) {
        EXPECT_TRUE(child->SetValue(property.value));
      }
      if (property.expression) {
        EXPECT_TRUE(child->SetExpression(property.expression));
      }
      EXPECT_TRUE(node->AddChild(child, true));
    }
    EXPECT_TRUE(root_->AddChild(node, true));
    reader_ = XiResource(new XiResourceImp(root_, sink));
    EXPECT_TRUE(reader_->Next());
  }

  XiResNodeReader& operator*() const { return *reader_; }
  XiResNodeReader* operator->() const { return reader_.Get(); }

private:
  static XiResCompositeProperty Composite(int32_t id) {
    return XiResCompositeProperty(new XiResCompositePropertyImp(XiString("Root"), id));
  }

  XiResNode root_;
  XiResource reader_;
};

inline XiErrorGroup NewGroup() { return XiErrorGroup(new XiErrorGroupImp(0)); }

} // namespace scripttest
