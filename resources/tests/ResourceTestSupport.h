// Test doubles for the resource tests: literal and identifier expression nodes
// (the real ones live in the script layer), a stream that hands out a scripted
// sequence of elements, a project that serves included resources by name, and
// small helpers for definitions, error groups and files.
#pragma once

#include "core/XiError.h"
#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/project/XiResProject.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResStream.h"
#include "resources/nodes/XiResource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace restest {

//! A leaf node of an expression: a literal (its value's text) or an identifier.
class FakeLeaf : public XiExprImp {
public:
  FakeLeaf(XiValue value, XiString name) : value_(std::move(value)), name_(std::move(name)) {}

  XiExprType GetTypeCode() const override {
    return value_ ? ToExprType(value_->GetTypeCode()) : XiExprType::Deferred;
  }
  XiString BuildText(XiExprTextInfoImp&) override { return value_ ? value_->ToString() : name_; }
  bool Equals(const XiExpr& other) const override {
    const auto* leaf = other ? static_cast<const FakeLeaf*>(other.Get()) : nullptr;
    return leaf && leaf->value_.Get() == value_.Get() && leaf->name_.Equals(name_);
  }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return value_; }
  XiExpr Clone() const override { return XiExpr(new FakeLeaf(value_, name_)); }
  bool IsConstant() const override { return value_.IsSet(); }

  const XiValue& GetValue() const { return value_; }
  const XiString& GetName() const { return name_; }

private:
  XiValue value_;
  XiString name_;
};

//! Installs the fake literal and identifier makers for the test's duration.
class FakeExprMakers {
public:
  FakeExprMakers() : saved_(XiExprFactory::Makers()) {
    XiExprFactory::Makers().literal = [](const XiValue& value) {
      return XiExpr(new FakeLeaf(value, XiString()));
    };
    XiExprFactory::Makers().identifier = [](const XiString& name) {
      return XiExpr(new FakeLeaf(XiValue(), name));
    };
  }
  ~FakeExprMakers() { XiExprFactory::Makers() = saved_; }
  FakeExprMakers(const FakeExprMakers&) = delete;
  FakeExprMakers& operator=(const FakeExprMakers&) = delete;

private:
  XiExprNodeMakers saved_;
};

//! Gives the reader's and the loop's messages texts that show their
//! arguments ("625 <name>"), for the test's duration.
class MessageTexts {
public:
  MessageTexts() {
    class Table : public XiStringTableBase {
    public:
      XiString Lookup(int32_t id) override {
        switch (id) {
        case 600: return "600 %s";
        case 602: return "602 %s %s";
        case 618: return "618 %s %s";
        case 619: return "619 %s";
        case 621: return "621";
        case 625: return "625 %s";
        case 626: return "626 %s %s";
        case 627: return "627 %s %s";
        case 689: return "689";
        default: return XiString();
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

inline XiExpr Identifier(const char* name) { return XiExpr(new FakeLeaf(XiValue(), name)); }

inline XiResBaseProperty Simple(const char* name, int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(name), id, kind));
}

inline XiResCompositeProperty Composite(const char* name, int32_t id) {
  return XiResCompositeProperty(new XiResCompositePropertyImp(XiString(name), id));
}

//! Adds the child definition and answers it, for chaining.
inline XiResBaseProperty AddTo(const XiResBaseProperty& parent, const XiResBaseProperty& child) {
  EXPECT_TRUE(parent->AddChild(child, false));
  return child;
}

inline XiErrorGroup NewGroup() { return XiErrorGroup(new XiErrorGroupImp(0)); }

//! The group's entries as "code: message" lines.
inline std::vector<std::string> Entries(const XiErrorGroup& group) {
  std::vector<std::string> lines;
  for (int32_t index = 0; index < group->EntryCount(); ++index) {
    const XiError entry = group->EntryAt(index);
    lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
  }
  return lines;
}

//! One scripted element: a node to hand out, or the end of the open list.
struct Record {
  XiResNode node;      //!< empty for an end record
  int32_t line = 0;    //!< the line the stream reports for it
};

//! A stream over a list of records: each ReadNode hands out the next node
//! (with a reference naming its line in "a.krr"), an end record or the end
//! of the list answers false.
class ScriptedStream : public XiResStreamImp {
public:
  ScriptedStream(std::vector<Record> records, bool sourceText, const XiError& sink)
      : XiResStreamImp(sink), records_(std::move(records)), sourceText_(sourceText) {}

  bool IsSourceText() const override { return sourceText_; }
  XiString GetSourceName() const override { return "a.krr"; }
  bool ReadNode(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node) override {
    if (next_ >= records_.size())
      return false;
    const Record& record = records_[next_++];
    if (record.node)
      line_ = record.line;
    node = record.node;
    if (node)
      node->SetErrorReference(MakeReference());
    return node.IsSet();
  }
  XiResErrorReference MakeReference() override {
    return XiResErrorReference(new XiResFileReferenceImp("a.krr", line_, XiString()));
  }
  void Finish() override { ++finished; }
  void AssignPosition(const XiResNode& node) override { node->SetPosition(counter_++); }

  int32_t finished = 0;

private:
  std::vector<Record> records_;
  size_t next_ = 0;
  int32_t line_ = 0;
  bool sourceText_;
  int32_t counter_ = 100;
};

//! A project serving included resources by name from ready trees; an unknown
//! name is reported (code 103) and gives no resource.
class FakeProject : public XiResProjectImp {
public:
  explicit FakeProject(const XiError& sink) : XiResProjectImp(sink) {}

  XiResource IncludeResource(const XiString& name, const XiResBaseProperty&) override {
    const auto found = resources.find(name.GetText());
    if (found == resources.end()) {
      (void)GetErrorSink()->Report(103, XiString("Cannot find resource '") + name + "'");
      return XiResource();
    }
    return XiResource(new XiResourceImp(found->second, GetErrorSink()));
  }

  std::map<std::string, XiResNode> resources;
};

inline XiResNode Node(const XiResBaseProperty& definition, const XiValue& value = XiValue()) {
  XiResNode node = XiResNodeImp::Create(definition, definition->GetPosition(), false);
  if (value) {
    EXPECT_TRUE(node->SetValue(value));
  }
  return node;
}

//! A file name in the test's temporary directory, removed at destruction.
class TempFile {
public:
  explicit TempFile(const char* stem) {
    path_ = ::testing::TempDir() + stem + "." + std::to_string(::getpid()) + ".krp";
    std::remove(path_.c_str());
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

private:
  std::string path_;
};

} // namespace restest
