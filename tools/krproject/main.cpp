// krproject TEXT.krp BINARY.krb: writes a project of the text form into the
// binary form (what the client opens), resource by resource: the string
// tables first-class, every other resource typed by the project's script
// definition, which the binary project names as the text project does.
// Every message goes to standard error; the exit code is 0 only when the
// binary project was written without one.
#include "core/XiErrorGroup.h"
#include "core/XiStartup.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "script/expr/XiExprStartup.h"

#include <cstdio>
#include <cstring>

namespace {

bool PrintMessages(const XiErrorGroup& group) {
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    std::fprintf(stderr, "krproject: %d: %s\n", group->EntryAt(index)->GetCode(),
                 group->EntryAt(index)->GetMessage().GetText());
  return group->EntryCount() == 0;
}

//! The name of the resource's type: its definition's name.
XiString TypeName(const XiResProjectImp& project, const XiString& name) {
  XiResBaseProperty definition;
  return project.FindResourceDefinition(name, definition) && definition ? definition->GetName() : XiString();
}

bool Convert(const char* textPath, const char* binaryPath, const XiErrorGroup& sink) {
  const XiResProject text(new XiResProjectImp(XiString(textPath), sink, XiString(), XiString(), XiResVariableContext(),
                                              true, true, false));
  if (!text || sink.HasError())
    return false;
  const XiResProject binary(new XiResProjectImp(XiString(binaryPath), sink, XiString(), text->GetScriptDefinition(),
                                                XiString(), text->GetScriptDefinitionVersion(), 1));
  for (int32_t index = 0; index < text->GetResourceCount(); ++index) {
    XiString name;
    bool isStringTable = false;
    const XiResource resource = text->OpenResourceAt(index, name, isStringTable);
    if (!resource)
      return false;
    const bool added = isStringTable
                           ? binary->AddResourceById(name, XiString(), 0, true, XiString(), XiString())
                           : binary->AddResource(name, XiString(), TypeName(*text, name), false, XiString(), XiString());
    if (!added || !binary->WriteResource(name, resource->GetRoot(), XiString("1"), false))
      return false;
  }
  return binary->Save() && !sink.HasError();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strstr(argv[2], ".krb") == nullptr) {
    std::fprintf(stderr, "usage: krproject TEXT.krp BINARY.krb\n");
    return 2;
  }
  XiStartup::Run();
  InstallExprNodeMakers();
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const bool converted = Convert(argv[1], argv[2], sink);
  return PrintMessages(sink) && converted ? 0 : 1;
}
