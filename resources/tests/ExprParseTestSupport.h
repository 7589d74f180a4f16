// Helpers for the tests of the expression and property value readers: the
// script layer's real nodes (with a stand-in for the call by name, which it
// does not make yet), a catalogue whose texts show every argument, a small
// action schema, and a printer that writes a tree in prefix form, so that
// the grouping an expression got is visible:
//
//   a + b * c          (+ a (* b c))
//   -a                 (u- a)
//   a ? b : c          (?: a b c)
//   f( 1 )             f<1>          a call whose argument is the node itself
//   g { x( 1 ) }       g{x=1}        a call over a node of named arguments
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiOperatorText.h"
#include "core/XiStringTableList.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResVariableContext.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace exprtest {

//! Stands in for the call by name: keeps what the parser gave it.
class FakeCall : public XiExprImp {
  XI_ROOT_IDENTITY(FakeCall)
public:
  FakeCall(const XiString& name, const XiResNode& node, bool inlineForm)
      : name_(name), node_(node), inline_(inlineForm) {}
  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  XiString GetTextInStyle(XiExprStyle) override { return name_; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return false; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new FakeCall(name_, node_, inline_)); }

  const XiString& Name() const { return name_; }
  const XiResNode& Node() const { return node_; }
  bool IsInline() const { return inline_; }

private:
  XiString name_;
  XiResNode node_;
  bool inline_;
};

inline XiExpr MakeFakeCall(const XiString& name, const XiHandle<XiResNodeImp>& node, bool inlineForm) {
  return XiExpr(new FakeCall(name, node, inlineForm));
}

//! Short names of the node operators, by operator code.
inline const char* OperatorName(XiExprOperator op) {
  static const char* const names[kExprOperatorCount] = {
      "leaf", "[]", ".",  "post++", "post--", "++", "--", "u+", "u-", "!",  "~",  "*",   "/",  "%",  "+",  "-",
      "<<",   ">>", "<=", ">=",     "<",      ">",  "==", "!=", "LIKE", "EXACTLY", "&", "^", "|", "&&", "||",
      "?:",   "=",  "*=", "/=",     "%=",     "+=", "-=", "<<=", ">>=", "&=", "^=", "|=", "::", "ValueAssign",
      "ctv"};
  return names[ExprOperatorIndex(op)];
}

inline std::string PrintValue(const XiValue& value) {
  if (!value)
    return "(no value)";
  if (value->IsNull())
    return "NULL";
  switch (value->GetTypeCode()) {
  case XiTypeCode::String:
  case XiTypeCode::VarString:
    return std::string("\"") + value.AsString().GetText() + "\"";
  case XiTypeCode::Boolean:
    return value.AsBool() ? "TRUE" : "FALSE";
  case XiTypeCode::Double: {
    XiString text;
    text.Format("%g", value.AsDouble());
    return text.GetText();
  }
  default:
    return value.AsString().GetText();
  }
}

inline std::string Print(const XiExpr& expression);

//! A call's argument node: its value, its expression or its children.
inline std::string PrintNode(const XiResNode& node) {
  if (!node)
    return "(no node)";
  switch (node->GetKind()) {
  case XiResKind::Expression:
    return Print(node->GetExpression());
  case XiResKind::Composite: {
    std::string text;
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNode child = node->ChildAt(index);
      if (index > 0)
        text += " ";
      text += std::string(child->GetDefinition()->GetName().GetText()) + "=" + PrintNode(child);
    }
    return text;
  }
  default:
    return PrintValue(node->GetValue());
  }
}

inline std::string Print(const XiExpr& expression) {
  if (!expression)
    return "(none)";
  if (expression->IsKindOf(XiExprIdentifierImp::StaticClassId()))
    return static_cast<XiExprIdentifierImp*>(expression.Get())->GetName().GetText();
  if (expression->IsKindOf(XiExprValueImp::StaticClassId()))
    return PrintValue(static_cast<XiExprValueImp*>(expression.Get())->GetValue());
  if (expression->IsKindOf(FakeCall::StaticClassId())) {
    const auto* call = static_cast<FakeCall*>(expression.Get());
    const bool block = call->Node() && call->Node()->GetKind() == XiResKind::Composite;
    return std::string(call->Name().GetText()) + (block ? "{" : "<") + PrintNode(call->Node()) + (block ? "}" : ">");
  }
  std::string text = std::string("(") + OperatorName(expression->GetOperator());
  for (int32_t index = 0; index < 3; ++index) {
    const XiExpr operand = expression->GetOperand(index);
    if (!operand)
      break;
    text += " " + Print(operand);
  }
  return text + ")";
}

//! Texts that show the arguments of the parser's messages.
class MessageTable : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {560, "Name expected"},
        {606, "Incomplete expression"},
        {607, "Name expected for %s"},
        {608, "Constant expected for %s"},
        {609, "String expected for %s"},
        {612, "Call not allowed"},
        {613, "Block not allowed"},
        {614, "Closing parenthesis expected"},
        {622, "Unexpected }"},
        {623, "Value refused by %s"},
        {624, "No keyword %s in %s"},
        {630, "{ not after a name"},
        {631, "Unexpected operand %s"},
        {632, "Misplaced operator %s"},
        {633, "( after an operand"},
        {634, "Operand missing"},
        {641, ": without ?"},
        {680, "String refused by %s"},
        {728, "No operand"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! Real nodes, the stand-in call, the message texts and a scope whose actions are
//!   f      an expression argument (kind 9)
//!   Count  a long value (kind 6)
//!   Label  a name (kind 2)
//!   Comp   a composite with the children Width (kind 6) and Text (kind 9)
class ExprParseTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMakers_ = XiExprFactory::Makers();
    InstallExprNodeMakers();
    XiExprFactory::Makers().callByName = &MakeFakeCall;
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<MessageTable>());
    sink = XiErrorGroup(new XiErrorGroupImp(0));

    const XiResCompositeProperty actions(new XiResCompositePropertyImp(XiString("Actions"), 1043));
    (void)actions->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("f"), 2001, XiResKind::Expression)), false);
    (void)actions->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("Count"), 2002, XiResKind::Long)), false);
    (void)actions->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("Label"), 2003, XiResKind::Name)), false);
    const XiResCompositeProperty comp(new XiResCompositePropertyImp(XiString("Comp"), 2004));
    (void)comp->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("Width"), 2005, XiResKind::Long)), false);
    (void)comp->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("Text"), 2006, XiResKind::Expression)), false);
    (void)actions->AddChild(comp, false);
    scope = XiResVariableContext(new XiResVariableContextImp);
    scope->SetActionsDefinition(actions);
  }
  void TearDown() override {
    ClearStringTables();
    XiExprFactory::Makers() = savedMakers_;
  }

  XiResStringStream Stream(const char* text) { return XiResStringStream(new XiResStringStreamImp(text, sink)); }

  //! Parses the whole text as an expression (the end of the text ends it).
  std::string Parse(const char* text, const char* leadingName = "") {
    const XiResStringStream stream = Stream(text);
    (void)stream->GetToken();
    return Print(stream->ParseExpression(scope, XiString(leadingName), true));
  }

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
  XiResVariableContext scope;

private:
  XiExprNodeMakers savedMakers_;
};

} // namespace exprtest
