// Script definitions: finding the definition a project names (a text file, a
// binary definition project or a ".krr" file) and reading it into the
// project's schema.
#include "resources/project/XiResProject.h"

#include "core/XiPath.h"
#include "core/XiStringTableList.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The definition projects being opened, by the canonical paths of the files
// opening finds (ignoring case where the name is not there as written): a
// definition that names itself as its script definition, directly or through
// others, is refused there instead of being opened again without end.
thread_local std::vector<QString> openingDefinitions;


constexpr int32_t kFileError = 102;

constexpr bool kCheckRequired = true;
constexpr bool kReadAsRoot = true;

// Top-level elements of a script definition.
enum DefinitionElement : int32_t {
  kVersion = 18,
  kDefinition = 1,
  kAdditions = 8,
  kAdditionsName = 9,
  kClass = 51,
};

// Messages reported while a definition is read.
constexpr int32_t kMessageNoComposite = 603;
constexpr int32_t kMessageNoVersion = 616;
constexpr int32_t kMessageOtherVersion = 617;

XiResClassReader classDefinitionReader = nullptr;

//! Steps over the current element, a composite with everything it holds.
void SkipElement(XiResNodeReader& reader) {
  int32_t depth = reader.IsComposite() ? 1 : 0;
  while (depth > 0) {
    if (!reader.Next())
      --depth;
    else if (reader.IsComposite())
      ++depth;
  }
}

//! The name without a case-sensitive ".krb" extension.
XiString WithoutBinaryExtension(const XiString& name) {
  const char* text = name.GetText();
  const int32_t length = name.GetLength();
  int32_t dot = length - 1;
  while (dot >= 0 && text[dot] != '.' && text[dot] != '/' && text[dot] != '\\')
    --dot;
  if (dot < 0 || text[dot] != '.' || std::strcmp(text + dot + 1, "krb") != 0)
    return name;
  return name.Mid(0, dot - 1);
}

//! Adds the definitions of an additions element to the composite it names.
void ReadAdditions(XiResNodeReader& reader, const XiResCompositeProperty& schema) {
  XiResCompositeProperty target;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kAdditionsName: {
      const XiString name = reader.GetName();
      target = XiResCompositeProperty::Cast(schema->FindChild(name, nullptr));
      if (!target.IsSet()) {
        XiString text;
        (void)reader.ReportError(GetString(text, kMessageNoComposite, name.GetText()));
      }
      break;
    }
    case kDefinition: {
      const XiResBaseProperty definition = ReadDefinition(reader, schema);
      if (target.IsSet())
        (void)target->AddChild(definition, true);
      break;
    }
    default: SkipElement(reader); break;
    }
  }
}

XiResVariableContext OutermostScope(const XiResVariableContext& scope) {
  XiResVariableContextImp* outer = scope.Get();
  while (outer->GetParent())
    outer = outer->GetParent();
  return XiResVariableContext(outer);
}

} // namespace

void SetClassDefinitionReader(XiResClassReader reader) { classDefinitionReader = reader; }

bool XiResProjectImp::LoadScriptDefinition(const XiString& name) {
  if (name.IsEmpty()) {
    AddProjectStringTables();
    return true;
  }
  const XiString stem = WithoutBinaryExtension(name);
  if (std::strchr(stem.GetText(), '.') == nullptr)
    return LoadBinaryDefinition(stem);
  AddProjectStringTables();
  const XiResource reader = ReadDefinitionFile(stem);
  if (errorSink_.HasError())
    return false;
  ReadScriptDefinition(*reader, stem);
  return true;
}

XiResource XiResProjectImp::ReadDefinitionFile(const XiString& fileName) {
  XiResCharStream file(new XiResFileStreamImp(ProjectPath(fileName), ProjectIncludePath(),
                                              errorSink_, this, XiString()));
  XiResStream parse(new XiResParseImp(file, errorSink_, false));
  return XiResource(new XiResourceImp(parse, ScriptDefinitionSchema(), variables_, errorSink_,
                                      this, kCheckRequired, kReadAsRoot));
}

bool XiResProjectImp::LoadBinaryDefinition(const XiString& name) {
  const XiError found(new XiErrorImp());
  // The name as given, then beside it in each include directory.
  std::vector<XiString> candidates{name};
  if (!includePath_.IsEmpty()) {
    for (XiString directory : SplitList(includePath_)) {
      // An empty entry stands for the project directory itself.
      if (!directory.IsEmpty() && directory.GetText()[directory.GetLength() - 1] != '/')
        directory.AppendChar('/');
      candidates.push_back(directory + name);
    }
  }
  XiString candidate;
  XiResProject definitions;
  for (size_t next = 0; next < candidates.size(); ++next) {
    candidate = candidates[next];
    XiString fileName = ProjectPath(candidate);
    fileName.Append(XiString(".krb"));
    // The file opening would find: a name in another letter case opens it too.
    const QString canonical =
        QFileInfo(QString::fromLocal8Bit(FindPathIgnoringCase(fileName).GetText())).canonicalFilePath();
    if (!canonical.isEmpty() &&
        std::find(openingDefinitions.begin(), openingDefinitions.end(), canonical) != openingDefinitions.end())
      return false;
    openingDefinitions.push_back(canonical);
    definitions = XiResProject(new XiResProjectImp(fileName, found, XiString(), XiString(),
                                                   XiResVariableContext(variables_->GetParent()),
                                                   false, true, false));
    openingDefinitions.pop_back();
    if (!found.HasError())
      break;
    if (found->GetCode() != kFileError) {
      (void)found->ReportTo(errorSink_);
      return false;
    }
    if (next + 1 < candidates.size())
      found->Clear();
  }
  definitions->SetErrorSink(errorSink_);
  if (definitions->GetResourceCount() > 1)
    definitionProject_ = definitions;
  AddProjectStringTables();
  if (!found.HasError() && definitions->GetResourceCount() > 0) {
    const XiResource reader =
        definitions->GetResource(XiString("ScriptDefinition"), 0, XiString(), false);
    if (!reader.IsSet())
      return false;
    XiString source = candidate;
    source.Append(XiString(".krb"));
    ReadScriptDefinition(*reader, source);
    return true;
  }
  XiString fallback = name;
  fallback.Append(XiString(".krr"));
  const XiResource reader = ReadDefinitionFile(fallback);
  if (errorSink_.HasError())
    return false;
  ReadScriptDefinition(*reader, fallback);
  return true;
}

void XiResProjectImp::ReadScriptDefinition(XiResNodeReader& reader, const XiString& fileName) {
  bool versionSeen = false;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kVersion: {
      const XiString version = reader.GetString();
      if (scriptDefinitionVersion_.IsEmpty())
        scriptDefinitionVersion_ = version;
      if (version.Compare(scriptDefinitionVersion_, 0) != 0) {
        XiString text;
        (void)reader.ReportError(GetString(text, kMessageOtherVersion, fileName.GetText(),
                                           version.GetText(),
                                           scriptDefinitionVersion_.GetText()));
      }
      versionSeen = true;
      break;
    }
    case kDefinition:
      (void)schema_->AddChild(ReadDefinition(reader, XiResBaseProperty(schema_)), false);
      break;
    case kAdditions: ReadAdditions(reader, schema_); break;
    case kClass:
      if (classDefinitionReader)
        classDefinitionReader(reader, OutermostScope(variables_));
      else
        SkipElement(reader);
      break;
    default: SkipElement(reader); break;
    }
  }
  (void)schema_->ReportPendingIncludes();
  if (!versionSeen) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMessageNoVersion, fileName.GetText()));
  }
  schema_->Renumber();
}
