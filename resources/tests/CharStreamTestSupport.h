// Helpers for the tests of the character streams: expression nodes for the
// core node factory (the script layer's real nodes are not linked here), a
// string table whose texts show the arguments of the messages, a collecting
// error sink and a token recorder.
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiStringTableList.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace chartest {

//! A literal: constant, evaluates to its value.
class FakeLiteral : public XiExprImp {
public:
  explicit FakeLiteral(const XiValue& value) : value_(value) {}
  XiExprType GetTypeCode() const override { return XiExprType::LongInt; }
  XiString BuildText(XiExprTextInfoImp&) override { return value_.AsString(); }
  bool IsConstant() const override { return true; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return value_; }
  XiExpr Clone() const override { return XiExpr(new FakeLiteral(value_)); }
  XiExpr Normalize() override { return Clone(); }
  const XiValue& Value() const { return value_; }

private:
  XiValue value_;
};

//! A name: never constant.
class FakeIdentifier : public XiExprImp {
public:
  explicit FakeIdentifier(const XiString& name) : name_(name) {}
  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new FakeIdentifier(name_)); }
  XiExpr Normalize() override { return Clone(); }
  const XiString& Name() const { return name_; }

private:
  XiString name_;
};

inline XiExpr MakeFakeLiteral(const XiValue& value) { return XiExpr(new FakeLiteral(value)); }
inline XiExpr MakeFakeIdentifier(const XiString& name) { return XiExpr(new FakeIdentifier(name)); }

//! Message texts that show their arguments; the other numbers have none, so
//! they read as their default text or "String #<number>".
class ArgumentTable : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    switch (id) {
    case 557: return "Unknown directive '%s'";
    case 561: return "Symbol %s redefined";
    case 575: return "Cannot include %s";
    case 667: return "Bad number %s";
    case 739: return "Recursive include of %s";
    default: return XiString();
    }
  }
};

//! Installs the fake nodes and the argument table for one test.
class CharStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMakers_ = XiExprFactory::Makers();
    XiExprFactory::Makers().literal = &MakeFakeLiteral;
    XiExprFactory::Makers().identifier = &MakeFakeIdentifier;
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<ArgumentTable>());
    sink = XiErrorGroup(new XiErrorGroupImp(0));
  }
  void TearDown() override {
    ClearStringTables();
    XiExprFactory::Makers() = savedMakers_;
  }

  XiResStringStream Text(const char* text) { return XiResStringStream(new XiResStringStreamImp(text, sink)); }

  //! "code: message" of every error reported so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (int32_t index = 0; index < sink->EntryCount(); ++index) {
      const XiError entry = sink->EntryAt(index);
      messages.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
    }
    return messages;
  }

  XiErrorGroup sink;

private:
  XiExprNodeMakers savedMakers_;
};

//! CharStreamTest with a fresh temporary folder of its own for the test's files.
class FolderStreamTest : public CharStreamTest {
protected:
  void SetUp() override {
    CharStreamTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "krcharstream-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    CharStreamTest::TearDown();
  }

  //! Writes the file under the folder (making its sub-folders) and gives its path.
  std::string Write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::string folder;
};

//! A token as text: "id:name", "str:text", "int:5", "real:0.5", "bool:1",
//! "(", ")", "{", "}", "op:N", "comment:text".
inline std::string Describe(const XiResToken& token) {
  switch (token->GetKind()) {
  case XiResTokenKind::Identifier: return std::string("id:") + token->GetText().GetText();
  case XiResTokenKind::String: return std::string("str:") + token->GetText().GetText();
  case XiResTokenKind::Integer: return "int:" + std::to_string(token->GetValue().AsLong());
  case XiResTokenKind::Real: {
    XiString text;
    text.Format("real:%g", token->GetValue().AsDouble());
    return text.GetText();
  }
  case XiResTokenKind::Boolean: return token->GetValue().AsBool() ? "bool:1" : "bool:0";
  case XiResTokenKind::OpenParen: return "(";
  case XiResTokenKind::CloseParen: return ")";
  case XiResTokenKind::OpenBrace: return "{";
  case XiResTokenKind::CloseBrace: return "}";
  case XiResTokenKind::Operator: return "op:" + std::to_string(static_cast<int32_t>(token->GetOperator()));
  case XiResTokenKind::Comment: return std::string("comment:") + token->GetText().GetText();
  default: return "kind:" + std::to_string(static_cast<int32_t>(token->GetKind()));
  }
}

//! Every token up to the end of the reading, at most `limit` of them.
inline std::vector<std::string> ReadAll(XiResCharStreamImp& stream, int32_t limit = 10000) {
  std::vector<std::string> tokens;
  while (static_cast<int32_t>(tokens.size()) < limit && stream.GetToken())
    tokens.push_back(Describe(stream.GetCurrentToken()));
  return tokens;
}

} // namespace chartest
