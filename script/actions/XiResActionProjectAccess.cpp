#include "script/actions/XiResActionProjectAccess.h"

XiResProject OpenNamedProject(const XiString& name, const XiError& sink,
                              const XiString& expectedVersion, bool writable) {
  // No expected script-definition version, no parent scope; the text form is
  // tried after the binary form and its reading option stays clear.
  return XiResProject(new XiResProjectImp(name, sink, XiString(), expectedVersion,
                                          XiResVariableContext(), writable, true, false));
}

XiResProject CreateNamedProject(const XiString& path, const XiError& sink,
                                const XiString& includePath, const XiString& scriptDefinition,
                                const XiString& version, XiResProjectForm form) {
  return XiResProject(new XiResProjectImp(path, sink, includePath, scriptDefinition, XiString(),
                                          version, static_cast<int32_t>(form)));
}

bool AddProjectResource(XiResProjectImp& project, const XiString& name, const XiString& fileName,
                        const XiString& definitionName, bool stringResource) {
  return project.AddResource(name, fileName, definitionName, stringResource, XiString(),
                             XiString());
}

XiResBaseProperty ProjectResourceDefinition(const XiResProjectImp& project, const XiString& name) {
  XiResBaseProperty definition;
  (void)project.FindResourceDefinition(name, definition); // none leaves it empty
  return definition;
}

XiResource OpenProjectResourceReader(XiResProjectImp& project, const XiString& name) {
  const XiResource resource = project.GetResource(name, 0, XiString(), false);
  if (!resource || !resource->GetRoot())
    return XiResource();
  // The reader's sink is its own: an error the project met earlier must not
  // read as an error of this reader's walk.
  return XiResource(new XiResourceImp(resource->GetRoot(), XiError(new XiErrorImp())));
}

bool WriteProjectResource(XiResProjectImp& project, const XiString& name, const XiResNode& root,
                          const XiString& timestamp) {
  return project.WriteResource(name, root, timestamp, true);
}

bool VerifyBinaryProject(const XiString& path) {
  // A check that answered true for any path, a missing file included, would
  // report every failure as success: the file is opened as a project and its
  // chains are checked. Read-only and binary form only: a text descriptor is
  // no binary project.
  const XiError sink(new XiErrorImp());
  const XiResProject project(new XiResProjectImp(path, sink, XiString(), XiString(),
                                                 XiResVariableContext(), false, false, false));
  if (sink->HasError() || !project->IsBinary())
    return false;
  return project->GetBinaryFile()->IsSound(project->StoredChains());
}
