/*
 * Offers free functions that open, create, extend, read, write and verify projects. Operations
 * that the project class may or may not declare are tested at compile time: the templates Open,
 * Add, Write and Verify either call the operation or take a fallback, and the Can functions tell
 * callers beforehand which it will be. The fallbacks of the first three report an error and return
 * an empty handle or false, while Verify falls back to checking the bare container file.
 */
#include "script/XiResActionProjectAccess.h"

#include "core/XiStringTableList.h"
#include "resources/XiResBinaryFile.h"

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t kMessageOpenFailed = 671;
constexpr int32_t kMessageCannotWrite = 754;
constexpr int32_t kFileErrorCode = 102;
constexpr int32_t kNotWritableCode = 104;

// The project object gains its opening constructor and its resource-entry
// and resource-writing operations separately from these actions; each is
// used once the project object declares it with the shape below.

template <class Project>
constexpr bool kOpensByName =
    std::is_constructible_v<Project, const XiString&, const XiError&, const XiString&,
                            const XiString&, std::nullptr_t, bool, bool, bool>;

// Tests the shape of the call only: these argument types and a result convertible to bool. A
// method declared with another shape counts as absent and selects the fallback without a build
// error.
template <class Project>
concept AddsResources = requires(Project& project, const XiString& text, bool flag) {
  { project.AddResource(text, text, text, flag, text, text) } -> std::convertible_to<bool>;
};

template <class Project>
concept WritesResources = requires(Project& project, const XiString& text, const XiResNode& root,
                                   bool flag) {
  { project.WriteResource(text, root, text, flag) } -> std::convertible_to<bool>;
};

void Report(const XiError& sink, int32_t code, int32_t message, const char* defaultText,
            const XiString& argument) {
  XiString text;
  // Without a sink the message is not even built. The answer of Report is dropped because the
  // callers return their own failure value in any case.
  if (sink)
    (void)sink->Report(code, GetStringDefault(text, message, defaultText, argument.GetText()));
}

// The class is a template parameter although a single one is used. Only inside a template is the
// branch that if constexpr rejects left uninstantiated, so a call to an undeclared constructor or
// method does not break the build.
template <class Project>
XiResProject Open(const XiString& name, const XiError& sink, const XiString& expectedVersion,
                  bool writable, bool tryTextForm) {
  if constexpr (kOpensByName<Project>) {
    // No directory, no parent scope; the text form's reading option stays clear.
    return XiResProject(new Project(name, sink, XiString(), expectedVersion, nullptr, writable,
                                    tryTextForm, false));
  } else {
    Report(sink, kFileErrorCode, kMessageOpenFailed, "Failed to open project: %s.", name);
    return XiResProject();
  }
}

template <class Project>
bool Add(Project& project, const XiString& name, const XiString& fileName,
         const XiString& definitionName, bool stringResource) {
  if constexpr (AddsResources<Project>) {
    return project.AddResource(name, fileName, definitionName, stringResource, XiString(),
                               XiString());
  } else {
    Report(project.GetErrorSink(), kNotWritableCode, kMessageCannotWrite,
           "Project '%s' cannot be changed", project.GetFileName());
    return false;
  }
}

template <class Project>
bool Write(Project& project, const XiString& name, const XiResNode& root,
           const XiString& timestamp) {
  if constexpr (WritesResources<Project>) {
    return project.WriteResource(name, root, timestamp, true);
  } else {
    Report(project.GetErrorSink(), kNotWritableCode, kMessageCannotWrite,
           "Project '%s' cannot be changed", project.GetFileName());
    return false;
  }
}

//! The first block of every resource the project has stored.
std::vector<uint32_t> ResourceChains(XiResProjectImp& project) {
  std::vector<uint32_t> chains;
  XiResResourceList& resources = project.GetResources();
  for (int32_t index = 0; index < resources.Count(); ++index) {
    const int32_t offset = resources.At(index).offset;
    // Negative offsets must be dropped before the cast, which would turn -1 into 4294967295 and
    // pass it on as a block number.
    if (offset >= 0)
      chains.push_back(static_cast<uint32_t>(offset));
  }
  return chains;
}

template <class Project>
bool Verify(const XiString& path, const XiError& sink) {
  if constexpr (kOpensByName<Project>) {
    // Opened read-only and without trying the text form. The sink is used unchecked below, so
    // callers must pass a real one.
    const XiResProject project = Open<Project>(path, sink, XiString(), false, false);
    // An error collected while opening fails the check even if a project came back, and a project
    // that is not binary is never asked for its binary file.
    if (!project || sink->HasError() || !project->IsBinary())
      return false;
    return project->GetBinaryFile()->IsSound(ResourceChains(*project));
  } else {
    // Without the project's descriptor reader only the container's own
    // chains, the descriptor and the free list, can be checked.
    const XiResBinaryFile file(new XiResBinaryFileImp(path, XiResBinaryMode::Existing, sink, false));
    // The order matters: a file that did not open, or that reported an error, is not walked by
    // IsSound.
    return file->IsOpen() && !sink->HasError() && file->IsSound({});
  }
}

} // namespace

XiResProject OpenNamedProject(const XiString& name, const XiError& sink,
                              const XiString& expectedVersion, bool writable) {
  // The last argument allows the text form as well, which verification rules out.
  return Open<XiResProjectImp>(name, sink, expectedVersion, writable, true);
}

bool CanOpenNamedProjects() { return kOpensByName<XiResProjectImp>; }

XiResProject CreateNamedProject(const XiString& path, const XiError& sink,
                                const XiString& includePath, const XiString& scriptDefinition,
                                const XiString& version, XiResProjectForm form) {
  // The form travels as a plain number, so the values of the enumeration must agree with what the
  // constructor expects. The returned handle is filled even if the constructor met an error, so an
  // empty handle is no test for failure.
  return XiResProject(new XiResProjectImp(path, sink, includePath, scriptDefinition, XiString(),
                                          version, static_cast<int32_t>(form)));
}

bool AddProjectResource(XiResProjectImp& project, const XiString& name, const XiString& fileName,
                        const XiString& definitionName, bool stringResource) {
  return Add(project, name, fileName, definitionName, stringResource);
}

bool CanAddProjectResources() { return AddsResources<XiResProjectImp>; }

XiResBaseProperty ProjectResourceDefinition(const XiResProjectImp& project, const XiString& name) {
  XiResBaseProperty definition;
  (void)project.FindResourceDefinition(name, definition); // none leaves it empty
  return definition;
}

XiResource OpenProjectResourceReader(XiResProjectImp& project, const XiString& name) {
  const XiResource resource = project.GetResource(name, 0, XiString(), false);
  // A missing resource and one without a root look the same to the caller: both give an empty
  // handle.
  if (!resource || !resource->GetRoot())
    return XiResource();
  // The reader's sink is its own: an error the project met earlier must not
  // read as an error of this reader's walk.
  return XiResource(new XiResourceImp(resource->GetRoot(), XiError(new XiErrorImp())));
}

bool WriteProjectResource(XiResProjectImp& project, const XiString& name, const XiResNode& root,
                          const XiString& timestamp) {
  return Write(project, name, root, timestamp);
}

bool CanWriteProjectResources() { return WritesResources<XiResProjectImp>; }

// The errors met on the way go to a sink created for this call and are dropped with it; the caller
// learns only yes or no.
bool VerifyBinaryProject(const XiString& path) {
  return Verify<XiResProjectImp>(path, XiError(new XiErrorImp()));
}
