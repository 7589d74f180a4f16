// Writes the seed corpus of binaryform_fuzz: the chain data of a few
// resources written by the binary writer, one file per resource, into the
// directory given as the only argument (fuzz/corpus/binaryform/).
//
//   kinds.bin        one element of every value kind
//   nested.bin       composites three deep, an empty one among them
//   expressions.bin  literals of every tag, unary, binary and conditional nodes
//   calls.bin        a call by name with two arguments and an inline node
#include "core/XiDateTime.h"
#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResNode.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/tests/BinaryFormTestSupport.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace binarytest;

// Value elements of the seed trees get their definition here, from an id and a kind. The arguments
// in Calls are the exception: they are built by hand, because they carry the names "a" and "b".
XiResBaseProperty Unnamed(int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(), id, kind));
}

// The number handed to Create is counted before the node is attached, so the first child of a
// parent gets 1 and the third gets 3. The node comes back already attached, and callers fill it in
// place.
XiResNode Add(const XiResNode& parent, const XiResBaseProperty& definition) {
  const XiResNode node = XiResNodeImp::Create(definition, parent->ChildCount() + 1, false);
  (void)parent->AddChild(node, true); // a new node is always taken
  return node;
}

XiResNode Composite(const XiResNode& parent, int32_t id) {
  return Add(parent, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), id)));
}

// The caller has to pair kind and value, since the result of SetValue is dropped: a Short goes
// with InitFromShort, a Keyword with the long number of its word.
void AddValue(const XiResNode& parent, int32_t id, XiResKind kind, const XiValue& value) {
  (void)Add(parent, Unnamed(id, kind))->SetValue(value); // each value fits its kind
}

void AddExpression(const XiResNode& parent, int32_t id, const XiExpr& expression) {
  (void)Add(parent, Unnamed(id, XiResKind::Expression))->SetExpression(expression);
}

XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }
XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(XiString(name)); }

// Ids and kinds agree with what AddEveryKind declares from id 1 on, so the seed also fits the
// schema the target reads against: 6 is Align there, and the value 1 is its keyword Left. The ids
// run 10, 8, 6, 1 and so on, in no sorted order.
XiResNode Kinds() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  (void)Add(root, Unnamed(10, XiResKind::TextOnly));
  AddValue(root, 8, XiResKind::Name, XiValue::InitFromText("Left"));
  AddValue(root, 6, XiResKind::Keyword, XiValue::InitFromLong(1));
  AddValue(root, 1, XiResKind::String, XiValue::InitFromText("A \"title\"\n"));
  AddValue(root, 3, XiResKind::Short, XiValue::InitFromShort(-7));
  AddValue(root, 2, XiResKind::Long, XiValue::InitFromLong(70000));
  AddValue(root, 5, XiResKind::Double, XiValue::InitFromDouble(0.25));
  AddValue(root, 4, XiResKind::Bool, XiValue::InitFromBool(1));
  // The length 6 given to the blob counts the zero at index 4 as data, so array and length have to
  // be changed together.
  const uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0, 1};
  (void)Add(root, Unnamed(9, XiResKind::Binary))->SetBinary(XiBlob(new XiBlobImp(6, bytes)));
  AddExpression(root, 7, XiExpr());
  return root;
}

// The tree is 11 { 1 "inner", 12 { 2 = 3, 11 { } } }, then 2 = 4. The last element stands after
// the nested ones at root level, so a reader has to climb back out of two levels before it meets
// it.
XiResNode Nested() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  const XiResNode group = Composite(root, 11);
  AddValue(group, 1, XiResKind::String, XiValue::InitFromText("inner"));
  const XiResNode inner = Composite(group, 12);
  AddValue(inner, 2, XiResKind::Long, XiValue::InitFromLong(3));
  (void)Composite(inner, 11);
  AddValue(root, 2, XiResKind::Long, XiValue::InitFromLong(4));
  return root;
}

XiResNode Expressions() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  // A float literal is made in two steps: an empty value of the type, then a conversion of 1.5
  // into it. The fraction is exact in both widths, so nothing is rounded.
  const XiValue floating = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Float));
  (void)ConvertValue(XiValue::InitFromDouble(1.5), floating);
  const XiDateTime date = XiDateTime::InitFromParts(2024, 2, 29, 0, 0, 0, 0);
  // Both date values are marked before the list below makes literals of them. Without the marks
  // they would be full date-times like the 1999 one at the end of the list.
  date->SetTimeless(true);
  const XiDateTime time = XiDateTime::InitFromParts(1900, 1, 1, 12, 30, 15, 250);
  time->SetDateless(true);
  const std::vector<XiExpr> literals = {
      Literal(XiValue::InitFromText("text")),
      Literal(XiValue::InitFromShort(12)),
      Literal(XiValue::InitFromLong(-5)),
      Literal(floating),
      Literal(XiValue::InitFromDouble(12.34)),
      Literal(XiValue::InitFromBool(0)),
      Literal(XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString), false)),
      Literal(XiValue::InitFromDateTime(date)),
      Literal(XiValue::InitFromDateTime(time)),
      Literal(XiValue::InitFromDateTime(XiDateTime::InitFromParts(1999, 12, 31, 23, 59, 59, 999))),
  };
  for (const XiExpr& literal : literals)
    AddExpression(root, 7, literal);
  // Reads as a < 1 ? -b : form.width, so one element holds a ternary node over a binary, a unary
  // and a member node. The assignment x = 2 follows under its own id, 1045.
  AddExpression(root, 7,
                XiExprTernaryImp::Make(
                    XiExprOperator::Conditional,
                    XiExprBinaryImp::Make(XiExprOperator::Less, Name("a"), Literal(XiValue::InitFromLong(1))),
                    XiExprUnaryImp::Make(XiExprOperator::Minus, Name("b")),
                    XiExprBinaryImp::Make(XiExprOperator::Member, Name("form"), Name("width"))));
  AddExpression(root, 1045, XiExprBinaryImp::Make(XiExprOperator::Assign, Name("x"), Literal(XiValue::InitFromLong(2))));
  return root;
}

//! A call by name as the call node writes itself: tag 10 with the name and
//! the argument list, or, as an inline node, tag 11 and the node's records.
class SeedCall : public XiExprImp {
public:
  SeedCall(const XiString& name, const XiResNode& node, bool inlineNode)
      : name_(name), node_(node), inline_(inlineNode) {}

  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return name_; }
  bool Equals(const XiExpr&) const override { return false; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new SeedCall(name_, node_, inline_)); }
  // The tag item goes out before what belongs to it, and each && stops at the first failure. In
  // the inline form node_ is the node written after an empty record; in the call form it is the
  // argument list written after the name.
  bool Write(XiResOutputImp& output) const override {
    if (inline_)
      return WriteExprRecordItem(output, XiResExprTag::InlineCall, XiResRecordBytes()) &&
             node_->Write(XiResOutput(&output), true, false);
    XiResRecordBytes name;
    return name.AppendText(name_, output.GetErrorSink()) &&
           WriteExprRecordItem(output, XiResExprTag::Call, name) && output.WriteExprList(node_);
  }

private:
  XiString name_;
  XiResNode node_;
  bool inline_;
};

// The call is Max with a = 5 and b = y; each argument definition is added both to the call's
// definition and, with its value, to the call's node. The inline node has id 20 and holds one
// short.
XiResNode Calls() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp("Max", -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  const char* names[] = {"a", "b"};
  for (int32_t index = 0; index < 2; ++index) {
    const XiResBaseProperty argument(new XiResPropertyImp(names[index], index + 1, XiResKind::Expression));
    (void)callDefinition->AddChild(argument, false);
    (void)Add(call, argument)->SetExpression(index == 0 ? Literal(XiValue::InitFromLong(5)) : Name("y"));
  }
  const XiResNode actions = Composite(root, 1043);
  AddExpression(actions, 1045, XiExpr(new SeedCall("Max", call, false)));
  const XiResNode beep = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp(XiString(), 20)), 0, false);
  AddValue(beep, 3, XiResKind::Short, XiValue::InitFromShort(1));
  AddExpression(root, 7, XiExpr(new SeedCall(XiString(), beep, true)));
  return root;
}

// The tree is written into a container in memory first, and the chain is closed before its bytes
// are fetched. A tree the writer refuses therefore leaves no file behind.
bool WriteSeed(const std::string& directory, const char* file,
               const std::function<bool(XiResOutputBinaryImp&)>& write) {
  const XiError sink(new XiErrorGroupImp(0));
  const MemoryData data = NewContainer(sink);
  const XiResBinaryBlock chain = data->NewChain();
  const XiResOutputBinary writer(new XiResOutputBinaryImp(chain, sink));
  if (!write(*writer) || !chain->Close())
    return false;
  const std::vector<uint8_t> bytes = ChainBytes(data, chain->GetFirstBlock());
  const std::string path = directory + "/" + file;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The file is closed whether or not the bytes went out, and the result of closing counts too,
  // because buffered bytes may fail as late as that.
  return std::fclose(out) == 0 && written;
}

bool WriteTree(XiResOutputBinaryImp& writer, const XiResNode& root) {
  return root->Write(XiResOutput(&writer), false, false);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  InstallExprNodeMakers();
  const std::string directory = argv[1];
  // The && chain stops at the first seed that fails, so the files before it stay in the folder and
  // the later ones are not written. The exit code is then 1; a wrong argument count gives 2.
  const bool written =
      WriteSeed(directory, "kinds.bin", [](auto& writer) { return WriteTree(writer, Kinds()); }) &&
      WriteSeed(directory, "nested.bin", [](auto& writer) { return WriteTree(writer, Nested()); }) &&
      WriteSeed(directory, "expressions.bin", [](auto& writer) { return WriteTree(writer, Expressions()); }) &&
      WriteSeed(directory, "calls.bin", [](auto& writer) { return WriteTree(writer, Calls()); });
  if (!written) {
    std::fprintf(stderr, "%s: could not write the seeds into %s\n", argv[0], directory.c_str());
    return 1;
  }
  return 0;
}
