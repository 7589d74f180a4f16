// Small stand-ins shared by the resource tests: a message catalogue table with
// chosen texts, an identifier-like expression node, a writer that records its
// calls and a client that records the notices it is told of.
#pragma once

#include "core/XiExpr.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOutput.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace restest {

//! A string table answering the given texts; installed for the test's length.
class CatalogueTexts {
public:
  explicit CatalogueTexts(std::map<int32_t, std::string> texts) {
    // Clearing comes first, since clearing after the Add would drop the table just installed.
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Table>(std::move(texts)));
  }
  // Nothing installed earlier is put back, so the lifetimes of two instances must not overlap: the
  // first to end would also take away the other's texts.
  ~CatalogueTexts() { ClearStringTables(); }
  // A copy would clear the tables in its own destructor while the first object still counts on
  // them.
  CatalogueTexts(const CatalogueTexts&) = delete;
  CatalogueTexts& operator=(const CatalogueTexts&) = delete;

private:
  class Table : public XiStringTableBase {
  public:
    explicit Table(std::map<int32_t, std::string> texts) : texts_(std::move(texts)) {}
    XiString Lookup(int32_t id) override {
      auto found = texts_.find(id);
      // An id without a text gives an empty string, which XiResCharStreamImp::ReportV takes as "no
      // text": it then uses the caller's default text, or "String #577" for id 577 when there is
      // none.
      return found == texts_.end() ? XiString() : XiString(found->second.c_str());
    }

  private:
    std::map<int32_t, std::string> texts_;
  };
};

//! An expression node that is a bare name; equal to another of the same name.
class NameExpr : public XiExprImp {
  XI_ROOT_IDENTITY(NameExpr)
public:
  explicit NameExpr(const char* name) : name_(name) {}
  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  XiString GetTextInStyle(XiExprStyle) override { return name_; }
  // The kind is checked before the cast, so an empty handle or another node class compares
  // unequal. Two separate nodes made by Name("a") are equal.
  bool Equals(const XiExpr& other) const override {
    return other && other->IsKindOf(StaticClassId()) &&
           static_cast<const NameExpr*>(other.Get())->name_.Equals(name_);
  }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new NameExpr(name_.GetText())); }

  const XiString& Name() const { return name_; }

private:
  XiString name_;
};

inline XiExpr Name(const char* name) { return XiExpr(new NameExpr(name)); }

//! Records every write as one line: operation, definition and argument.
class RecordingWriter : public XiResOutputImp {
  XI_ROOT_IDENTITY(RecordingWriter)
public:
  // The flag is only handed back by WritesValuesOnly; it changes neither the recorded lines nor
  // the answers.
  explicit RecordingWriter(bool valuesOnly = false) : valuesOnly_(valuesOnly) {}

  bool WritesValuesOnly() const override { return valuesOnly_; }
  bool BeginComposite(const XiResBaseProperty& definition) override { return Record("Begin", definition, ""); }
  // Has no definition to show, so the line is the bare word "End".
  bool EndComposite() override { return Record("End", XiResBaseProperty(), ""); }
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override {
    return Record("Name", definition, text.GetText());
  }
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override {
    return Record("String", definition, text.GetText());
  }
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override {
    return Record("Keyword", definition, std::to_string(number));
  }
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override {
    return Record("Short", definition, std::to_string(number));
  }
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override {
    return Record("Long", definition, std::to_string(number));
  }
  bool WriteDouble(const XiResBaseProperty& definition, double number) override {
    // std::to_string writes six decimals: 1.5 is recorded as "1.500000", and a difference beyond
    // the sixth decimal does not show.
    return Record("Double", definition, std::to_string(number));
  }
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override {
    return Record("Bool", definition, flag ? "1" : "0");
  }
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override {
    // Records the size and not the bytes, so blobs of equal length look alike; -1 marks an absent
    // blob, as distinct from an empty one with 0.
    return Record("Binary", definition, std::to_string(blob ? blob->GetSize() : -1));
  }
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override {
    return Record("Expression", definition, ExprName(expression));
  }
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override {
    return Record("Statement", definition, ExprName(expression));
  }
  bool WriteRawText(const XiString& text) override { return Record("Raw", XiResBaseProperty(), text.GetText()); }

  // Holds one line per write in call order, the failing write included. Emptying it also restarts
  // the count that failAt is compared with.
  std::vector<std::string> lines;
  //! The write that answers false (1 the first); 0 never fails.
  int32_t failAt = 0;

private:
  // The cast is unchecked: an expression given to this writer must be a NameExpr or empty.
  static std::string ExprName(const XiExpr& expression) {
    return expression ? static_cast<const NameExpr*>(expression.Get())->Name().GetText() : "(none)";
  }
  bool Record(const char* operation, const XiResBaseProperty& definition, const std::string& argument) {
    std::string line = operation;
    if (definition)
      line += std::string(" ") + definition->GetName().GetText();
    // An empty argument adds no trailing space, so writing an empty string for Label gives "String
    // Label".
    if (!argument.empty())
      line += " " + argument;
    lines.push_back(line);
    // The line is already stored, so the size is this write's number counted from 1. With failAt =
    // 3 the third write is recorded and answers false, while the fourth answers true again.
    return failAt == 0 || static_cast<int32_t>(lines.size()) != failAt;
  }

  bool valuesOnly_;
};

//! What a client was told of one notice.
struct Told {
  XiResNodeImp* at;     //!< the node the client is registered with
  int32_t code;
  int32_t code2;
  // The node pointers here own nothing and serve for comparing identity; they must not be followed
  // once the node may be gone.
  XiResNodeImp* node;
  XiResNodeImp* other;
  XiResNodeImp* node2;
  // Compares member by member, nodes by address, so a test can check the whole list against
  // expected Told values.
  bool operator==(const Told&) const = default;
};

//! Records every notice; a hook may act from inside the notification.
class RecordingClient : public XiResNodeClientImp {
  XI_ROOT_IDENTITY(RecordingClient)
public:
  explicit RecordingClient(int32_t mode = 1) : XiResNodeClientImp(mode) {}
  void NodeChanged(const XiResNode& node, const XiResNodeUpdate& update) override {
    // The values follow the member order of Told. Recording comes before the hook, so a notice
    // that the hook itself sets off lands after the one that caused it.
    told.push_back(Told{node.Get(), update->GetCode(), update->GetCode2(), update->GetNode().Get(),
                        update->GetOther().Get(), update->GetNode2().Get()});
    // The hook is optional, and calling an empty std::function would throw.
    if (onNotice)
      onNotice(node, update);
  }
  void Detach() override {}
  // Counts instead of setting a flag, so a repeated call can be noticed.
  void NodeDestroyed() override { ++destroyedCalls; }

  std::vector<Told> told;
  int32_t destroyedCalls = 0;
  // Runs inside NodeChanged; a hook that changes the node again can re-enter it and must bring its
  // own stop condition.
  std::function<void(const XiResNode&, const XiResNodeUpdate&)> onNotice;
};

} // namespace restest
