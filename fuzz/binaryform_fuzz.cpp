// libFuzzer target: the input is the data of one chain of the block container,
// held in memory, and is read as a resource in the binary form through the
// reading loop: once without schema (every node keeping its origin), once
// against a schema with a property of every value kind, nested composites and
// an actions definition, and once as a bare expression record. What was read
// without schema must write back through the binary writer, and reading and
// writing that again must give the same bytes. Read as a project descriptor,
// every element the directory accepts must be, built as a tree and decoded as
// an entry, what the tree read without schema holds. Nothing may crash, hang or
// leak, whatever the bytes; messages go to error groups dropped after each input.
#include "core/XiErrorGroup.h"
#include "fuzz/FuzzSchema.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResBinaryDirectory.h"
#include "resources/tests/BinaryFormTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace binarytest;
using namespace fuzzschema;

//! Root { Title(1) Width(2) Height(3) Visible(4) Ratio(5) Align(6) Value(7)
//! Name(8) Data(9) Flag(10) Group(11) { Title Group2(12) { Width } } } and
//! Actions(1043) { Call(1045) Beep(20) }, found from any composite.
struct Setup : ActionScope {
  Setup() {
    AddEveryKind(root, 1);
    (void)group->AddChild(Simple("Title", 1, XiResKind::String), false);
    (void)inner->AddChild(Simple("Width", 2, XiResKind::Long), false);
    (void)group->AddChild(inner, false);
    (void)root->AddChild(group, false);
    (void)actions->AddChild(Simple("Beep", 20, XiResKind::Short), false);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty group{new XiResCompositePropertyImp("Group", 11)};
  XiResCompositeProperty inner{new XiResCompositePropertyImp("Group2", 12)};
  XiResBaseProperty plain{new XiResCompositePropertyImp()}; //!< the root definition of reads without schema
};

XiResource Read(const std::vector<uint8_t>& chain, const XiResBaseProperty& rootDefinition,
                const XiResVariableContext& scope, bool keepOrigins, bool schema,
                bool& failed) {
  const XiError sink(new XiErrorGroupImp(100));
  const MemoryData data = ChainContainer(chain, sink);
  const XiResBinaryStream stream(new XiResBinaryStreamImp(data, data->OpenChain(ChainOffset(chain)), sink,
                                                          keepOrigins, schema));
  XiResource resource(new XiResourceImp(stream, rootDefinition, scope, sink, nullptr, true, true));
  failed = stream->HasFailed();
  return resource;
}

//! The chain bytes the tree writes; false when the writer refused it.
bool Write(const XiResource& resource, std::vector<uint8_t>& bytes) {
  const XiError sink(new XiErrorGroupImp(100));
  const MemoryData data = NewContainer(sink);
  const XiResBinaryBlock chain = data->NewChain();
  const XiResOutput writer(new XiResOutputBinaryImp(chain, sink));
  if (!resource->GetRoot()->Write(writer, false, false) || !chain->Close())
    return false;
  bytes = chain->GetFirstBlock() == XiResBinaryDataImp::kNone ? std::vector<uint8_t>()
                                                                : ChainBytes(data, chain->GetFirstBlock());
  return true;
}

void CheckWriteBack(const XiResource& resource, const Setup& setup) {
  std::vector<uint8_t> written;
  if (!Write(resource, written))
    __builtin_trap(); // every tree the reader builds has a binary form
  bool failed = false;
  const XiResource again = Read(written, setup.plain, XiResVariableContext(), false, false, failed);
  std::vector<uint8_t> rewritten;
  if (failed || !Write(again, rewritten) || rewritten != written)
    __builtin_trap(); // what the writer wrote reads back to the same tree
}

//! Whether the two nodes hold the same: id, kind, value and, for a
//! composite, its elements.
bool SameNodes(const XiResNode& built, const XiResNode& node) {
  if (built->GetDefinition()->GetId() != node->GetDefinition()->GetId() || built->GetKind() != node->GetKind())
    return false;
  switch (node->GetKind()) {
  case XiResKind::Long: return built->GetValue().AsLong() == node->GetValue().AsLong();
  case XiResKind::Composite: break;
  default: return built->GetValue().AsString().Compare(node->GetValue().AsString(), 0) == 0;
  }
  if (built->ChildCount() != node->ChildCount())
    return false;
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    if (!SameNodes(built->ChildAt(index), node->ChildAt(index)))
      return false;
  }
  return true;
}

//! Whether the entry reader gives, element for element, what the node holds
//! (the node's kinds choose the reads), and reaches its end unrefused.
bool EntryGivesNode(XiResBinaryDirectory& directory, const XiResBinaryDirectory::Element& element,
                    const XiResNode& node) {
  XiResBinaryDirectory::EntryReader reader(directory, element);
  if (!reader.ExpectComposite())
    return false;
  int32_t index = 0;
  for (; reader.Next(); ++index) {
    if (index >= node->ChildCount())
      return false;
    const XiResNode& child = node->ChildAt(index);
    if (reader.GetPropertyId() != child->GetDefinition()->GetId())
      return false;
    bool same = false;
    switch (child->GetKind()) {
    case XiResKind::Long: same = reader.GetLong() == child->GetValue().AsLong(); break;
    case XiResKind::Name: same = reader.GetName().Compare(child->GetValue().AsString(), 0) == 0; break;
    case XiResKind::String: same = reader.GetString().Compare(child->GetValue().AsString(), 0) == 0; break;
    default: break; // an entry the directory took holds names, strings and longs only
    }
    if (!same || reader.Refused())
      return false;
  }
  return index == node->ChildCount() && !reader.Refused();
}

void CheckDirectoryRecords(const std::vector<uint8_t>& chain, const XiResource& plain, bool failed) {
  const XiError sink(new XiErrorGroupImp(100));
  const MemoryData data = ChainContainer(chain, sink);
  const XiResBinaryBlock reader = data->OpenChain(ChainOffset(chain));
  XiResBinaryDirectory directory;
  if (!reader || !directory.Read(*reader) || sink.HasError())
    return;
  // Elements taken whole are elements the stream reads without remark: each,
  // built as a tree and decoded as an entry, is what the tree read holds.
  if (failed)
    __builtin_trap();
  const XiResNode& root = plain->GetRoot();
  const XiResBaseProperty definition(new XiResCompositePropertyImp());
  const XiResErrorReference reference(new XiResBinaryReferenceImp("fuzz"));
  int32_t index = 0;
  XiResBinaryDirectory::Element element;
  while (directory.NextElement(element)) {
    if (index >= root->ChildCount())
      __builtin_trap();
    const XiResNode& node = root->ChildAt(index++);
    XiResNode sentinel;
    const XiResNode built = directory.BuildTree(element, definition, reference, sentinel);
    if (!built || built->ChildCount() != 2 || !SameNodes(built->ChildAt(0), node))
      __builtin_trap();
    if (XiResBinaryDirectory::IsEntry(element)) {
      if (!EntryGivesNode(directory, element, node))
        __builtin_trap();
    } else {
      directory.SkipElement(element);
    }
  }
  if (index != root->ChildCount())
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const std::vector<uint8_t> chain(data, data + size);
  bool failed = false;
  const XiResource plain = Read(chain, setup.plain, XiResVariableContext(), true, false, failed);
  CheckWriteBack(plain, setup);
  CheckDirectoryRecords(chain, plain, failed);
  (void)Read(chain, setup.root, setup.scope, false, true, failed);

  const XiError sink(new XiErrorGroupImp(100));
  const MemoryData container = ChainContainer(chain, sink);
  const XiResBinaryStream stream(new XiResBinaryStreamImp(container, container->OpenChain(ChainOffset(chain)),
                                                          sink, false, true));
  (void)stream->ReadExpression(setup.scope, setup.root);
  return 0;
}
