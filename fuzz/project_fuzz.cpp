// libFuzzer target: the input is a whole binary project file (the block
// container's header, free list and chains, the descriptor and the resources
// it lists), opened read-only as a project, whose every resource is then read
// through the reading loop and looked up by its name. The descriptor is read
// twice, once as records and once as a tree (a node hook makes the project
// read the tree): both must give the same entries and the same messages.
// Nothing may crash, hang or leak, whatever the bytes.
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "fuzz/FuzzProject.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

void NoHook(const XiResNode&) {}

//! The project's entries and the sink's reports, as text.
std::string Outcome(const XiResProject& project, const XiErrorGroup& sink) {
  std::string text;
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    const ResourceEntry& entry = project->GetResources().At(index);
    text += std::string(entry.name.GetText()) + "|" + std::to_string(entry.isStringTable) + "|" +
            std::to_string(entry.definition->GetId()) + "|" + std::to_string(entry.offset) + "|" +
            entry.timestamp.GetText() + "|" + entry.comment.GetText() + "|" +
            entry.resultType.GetText() + "|" + entry.fileName.GetText() + "\n";
  }
  for (int32_t index = 0; index < sink->EntryCount(); ++index)
    text += std::to_string(sink->EntryAt(index)->GetCode()) + ": " +
            sink->EntryAt(index)->GetMessage().GetText() + "\n";
  return text;
}

XiResProject Open(const QString& path, const XiErrorGroup& sink, bool asTree) {
  const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
  if (asTree)
    XiResNodeImp::SetNodeHook(&NoHook);
  XiResProject project(new XiResProjectImp(XiString(path.toLatin1()), sink, XiString(), XiString(),
                                           XiResVariableContext(), false, false, false));
  XiResNodeImp::SetNodeHook(saved);
  return project;
}

//! What opening the file gives, each open from an empty message catalogue
//! (a project adds its string tables to it only while it is empty).
std::string OpenedOutcome(const QString& path, bool asTree) {
  ClearStringTables();
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  return Outcome(Open(path, sink, asTree), sink);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  const QString path = folder.filePath("fuzz.krb");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      __builtin_trap();
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
      __builtin_trap();
  }
  const std::string asRecords = OpenedOutcome(path, false);
  const std::string asTree = OpenedOutcome(path, true);
  if (asRecords != asTree) {
    std::fprintf(stderr, "as records:\n%s\nas a tree:\n%s\n", asRecords.c_str(), asTree.c_str());
    __builtin_trap(); // the records give what the tree gives
  }
  ClearStringTables();
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  fuzzproject::ReadEveryResource(Open(path, sink, false));
  ClearStringTables();
  return 0;
}
