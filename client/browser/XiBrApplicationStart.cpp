// Opening the application's project: numbered project files (the newest
// becomes "<name>.krb", the older ones go), the file dialog when the project
// is missing, the errors of opening after those reported before, and the
// watching of a text project's source files.
#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrScope.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinFiles.h"
#include "editor/resfiles/XiResIncludeScan.h"
#include "script/XiResBuiltinClass.h"
#include "script/XiResDeclaration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kNotFoundCode = 102;
constexpr int32_t kNoStringsCode = 101;
constexpr int32_t kChooseProjectMessage = 3091;
constexpr const char* kChooseProjectDefault = "Choose a project file.";
constexpr const char* kAllProjectsFilter =
    "All Project files (*.krb, *.krp)|*.krb;*.krp|Binary Project files (*.krb)|*.krb|Script Project files (*.krp)|*.krp||";
constexpr const char* kBinaryProjectsFilter = "Project files (*.krb)|*.krb||";
// Numbered project files: the numbers probed and the run of missing ones that ends the probing.
constexpr int32_t kLastNumber = 99;
constexpr int32_t kMissingRun = 20;
// What the start reads besides the application definition.
constexpr int32_t kWindowCloseMessage = 3129;
constexpr const char* kDefinitionsResource = "KestravaneDefinitions";
constexpr int32_t kDefinitionsKind = 1915;
constexpr int32_t kScriptClassId = 1042;
constexpr const char* kActionsKeyword = "Actions";
constexpr const char* kDataTypeKeyword = "ResVariableDataType";
constexpr const char* kTestSuiteFile = "/testsuite";
constexpr const char* kTestSuiteName = "KRTestSuite";
constexpr int32_t kTestSuiteMessage = 3153;
constexpr int32_t kTestSuiteCode = 106;
// The test suite's definition.
constexpr int32_t kTestMenuBarId = 3011;
constexpr int32_t kTestPopupMenuId = 3627;
constexpr int32_t kTestActionsId = 3074;
constexpr int32_t kTestDatabaseId = 3494;
constexpr int32_t kTestRowId = 3148;
constexpr int32_t kTestViewId = 3955;
constexpr int32_t kTestIgnoredFirstId = 3061;
constexpr int32_t kTestIgnoredSecondId = 3062;

QString NumberedFile(const QString& name, int32_t number) {
  return name + QString::asprintf("%02d.krb", static_cast<int>(number));
}

//! Whether the sink holds the code: any entry of a group, else its own code.
bool HoldsCode(const XiError& sink, int32_t code) {
  if (!sink)
    return false;
  if (!sink->IsKindOf(XiErrorGroupImp::StaticClassId()))
    return sink->GetCode() == code;
  const auto& group = static_cast<const XiErrorGroupImp&>(*sink);
  for (int32_t index = 0; index < group.EntryCount(); ++index) {
    if (group.EntryAt(index)->GetCode() == code)
      return true;
  }
  return false;
}

//! The sink's errors moved into a new group (the sink is cleared).
XiErrorGroup SetAside(const XiError& sink) {
  const XiErrorGroup group(new XiErrorGroupImp(0));
  if (sink) {
    (void)sink->ReportTo(group);
    sink->Clear();
  }
  return group;
}

//! The folder and file of a path split at its last separator; a bare name is a file of the folder.
void SplitPath(const QString& path, const QString& folder, QString& outFolder, QString& outFile) {
  const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (cut < 0) {
    outFolder = folder;
    outFile = path;
    return;
  }
  outFolder = path.left(cut);
  outFile = path.mid(cut + 1);
}

} // namespace

XiString XiBrApplication::ResolveNumberedProjectFile(const XiString& name, bool& removedAll) {
  removedAll = true;
  const QString base = name.ToQString();
  int32_t highest = 0;
  for (int32_t number = 1; number <= kLastNumber && number - highest < kMissingRun; ++number) {
    if (QFileInfo::exists(NumberedFile(base, number)))
      highest = number;
  }
  if (highest == 0)
    return name;
  const QString plain = base + QStringLiteral(".krb");
  if (QFileInfo::exists(plain) && !QFile::remove(plain))
    removedAll = false;
  for (int32_t number = 1; number < highest; ++number) {
    const QString older = NumberedFile(base, number);
    if (QFileInfo::exists(older) && !QFile::remove(older))
      removedAll = false;
  }
  if (removedAll && QFile::rename(NumberedFile(base, highest), plain))
    return name;
  removedAll = false;
  return XiString(NumberedFile(base, highest).toLocal8Bit().constData());
}

XiResProject XiBrApplication::OpenProject(const XiString& name, const XiString& version,
                                          const XiString& expectedVersion, const XiError& sink) {
  const bool textAllowed = AllowsTextProjects();
  XiString path = name;
  if (numberedProjectFiles) {
    bool removedAll = true;
    path = ResolveNumberedProjectFile(name, removedAll);
    if (!removedAll)
      olderProjectFilesRemoved = 0;
  }
  const XiErrorGroup earlier = SetAside(sink);
  XiResProject project(new XiResProjectImp(path, sink, version, expectedVersion, XiResVariableContext(context.Get()),
                                           false, textAllowed, false));
  if (HoldsCode(sink, kNotFoundCode)) {
    XinFileSpec file{};
    file.default_extension = "krb";
    file.filter = textAllowed ? kAllProjectsFilter : kBinaryProjectsFilter;
    std::snprintf(file.directory, sizeof file.directory, "%s", QDir::currentPath().toLocal8Bit().constData());
    std::snprintf(file.name, sizeof file.name, "%s.krb", name.GetText());
    XiString prompt;
    (void)GetStringDefault(prompt, kChooseProjectMessage, kChooseProjectDefault);
    const QByteArray folderBefore = QDir::currentPath().toLocal8Bit();
    if (ChooseFile(prompt.GetText(), &file, 0) != kXinDialogChosen) {
      sink->Clear();
      (void)earlier->ReportTo(sink);
      return XiResProject();
    }
    sink->Clear();
    project = XiResProject(new XiResProjectImp(XiString(file.name), sink, version, expectedVersion,
                                               XiResVariableContext(context.Get()), false, textAllowed, false));
    // Bitmaps named without a folder are still found where they were before the dialog.
    XinFileBaseFolderSet(folderBefore.constData());
  }
  // The errors of opening go after those the sink held before.
  const XiErrorGroup opening = SetAside(sink);
  (void)earlier->ReportTo(sink);
  (void)opening->ReportTo(sink);
  if (XiStringTableList::Catalogue().Count() == 0) {
    char text[512];
    std::snprintf(text, sizeof text, "No string resources in %s", name.GetText());
    (void)sink->Report(kNoStringsCode, XiString(text));
  }
  WatchProjectFiles(*project);
  return project;
}

void XiBrApplication::WatchProjectFiles(XiResProjectImp& project) {
  if (project.IsBinary()) {
    watchFiles = 0;
    return;
  }
  const XiString main = XiString((project.GetProjectDirectory().ToQString() + '/' +
                                  project.GetFileName().ToQString()).toLocal8Bit().constData());
  WatchSourceFile(main, project);
  // The source files of the resources, where they were found (relative ones below the project's
  // folder), with their includes.
  for (int32_t index = 0; index < project.GetResourceCount(); ++index) {
    const ResourceEntry& entry = project.GetResources().At(index);
    if (!entry.fileName.IsEmpty())
      WatchSourceFile(entry.directory + entry.fileName, project);
  }
}

void XiBrApplication::WatchSourceFile(const XiString& path, XiResProjectImp& project) {
  if (!watchFiles)
    return;
  const QString folder = project.GetProjectDirectory().ToQString();
  QString watchedFolder;
  QString watchedFile;
  // A relative path lies below the project's folder, never below the process's working folder.
  SplitPath(QDir(folder).filePath(path.ToQString()), folder, watchedFolder, watchedFile);
  AddWatchedFile(XiString(QDir::cleanPath(watchedFolder).toLocal8Bit().constData()),
                 XiString(watchedFile.toLocal8Bit().constData()));
  const XiString full = XiString(QDir(watchedFolder).filePath(watchedFile).toLocal8Bit().constData());
  const XiResFileList files(new XiResFileListImp(project.GetSearchPath()));
  const XiResResourceInfo info = XiResScanIncludes(full, project.GetSearchPath(), project.GetErrorSink(), files);
  for (int32_t index = 0; info->GetIncludedFile(index); ++index) {
    SplitPath(info->GetIncludedFile(index)->GetFullPath().ToQString(), folder, watchedFolder, watchedFile);
    AddWatchedFile(XiString(QDir::cleanPath(watchedFolder).toLocal8Bit().constData()),
                   XiString(watchedFile.toLocal8Bit().constData()));
  }
}

void XiBrApplication::PrepareMainProject() {
  (void)mainProject->SetActionsDefinitionByName(XiString(kActionsKeyword));
  (void)mainProject->SetDataTypeDefinitionByName(XiString(kDataTypeKeyword));
  const XiError& sink = mainProject->GetErrorSink();
  if (HoldsCode(sink, kNotFoundCode))
    return;
  // The catalogue's question when the project has one; without it no question is asked.
  const XiString question = CatalogueText(kWindowCloseMessage);
  if (std::strncmp(question.GetText(), "String #", 8) != 0)
    windowCloseQuestion = question;
  const XiErrorGroup earlier = SetAside(sink);
  XiResource definitions = mainProject->GetResource(XiString(kDefinitionsResource), kDefinitionsKind,
                                                    XiString(kDefinitionsResource), true);
  if (definitions) {
    (void)sink->ReportTo(earlier);
    sink->Clear();
    while (definitions->Next()) {
      if (!ReadDefinitionsProperty(definitions))
        (void)definitions->ReportUnexpectedProperty();
    }
  }
  // The errors of reading the definitions, then those the project held before.
  const XiErrorGroup reading = SetAside(sink);
  (void)reading->ReportTo(sink);
  if (!definitions)
    sink->Clear(); // a missing definitions resource is no error
  (void)earlier->ReportTo(sink);
}

bool XiBrApplication::ReadDefinitionsProperty(XiResource& reader) {
  if (reader->GetPropertyId() != kScriptClassId)
    return false;
  // The class maker registered for the kind the element names makes it; the application context declares it.
  if (reader->ExpectComposite())
    (void)MakeBuiltInClass(*reader, XiResVariableContext(context.Get()));
  return true;
}

void XiBrApplication::OpenTestSuite() {
  char folder[1024] = {0};
  (void)XinProgramFolderGet(folder);
  // As the main project, the test suite keeps its own definition's version.
  testSuiteProject = OpenProject(XiString((std::string(folder) + kTestSuiteFile).c_str()), XiString(),
                                 expectedProjectVersion, collectedErrors);
  if (!testSuiteProject) {
    testMode = 0; // test mode stays on only with its test suite
    XiString text;
    (void)ReportError(kTestSuiteCode, GetString(text, kTestSuiteMessage));
    return;
  }
  (void)testSuiteProject->SetActionsDefinitionByName(XiString(kActionsKeyword));
  (void)testSuiteProject->SetDataTypeDefinitionByName(XiString(kDataTypeKeyword));
  if (HoldsCode(testSuiteProject->GetErrorSink(), kNotFoundCode)) {
    testMode = 0;
    testSuiteProject.Clear();
    return;
  }
  testSuiteProject->SetQualifierName(XiString(kTestSuiteName));
  openProjects.Append(testSuiteProject);
  MergeTestSuiteSearchPath(folder);
  XiResource reader = testSuiteProject->GetResource(XiString(kApplicationResource), kApplicationKind,
                                                    XiString(kApplicationResource), true);
  while (reader && reader->Next()) {
    if (!ReadTestSuiteProperty(reader))
      (void)reader->ReportUnexpectedProperty();
  }
}

XiString XiBrApplication::ResolveSearchFolders(const XiString& path, const XiString& programFolder) {
  const QDir base(programFolder.ToQString());
  QStringList collected;
  for (const QString& entry : path.ToQString().split(';')) {
    // Relative entries are folders of the program's folder; the first that is none ends the list.
    const QFileInfo folder(base.absoluteFilePath(entry));
    if (entry.isEmpty() || !folder.isDir() || !folder.isExecutable())
      break;
    collected << folder.canonicalFilePath();
  }
  return XiString(collected.join(';').toLocal8Bit().constData());
}

void XiBrApplication::MergeTestSuiteSearchPath(const char* programFolder) {
  const XiString& suitePath = testSuiteProject->GetIncludePath();
  if (suitePath.IsEmpty() || !mainProject)
    return;
  const XiString added = ResolveSearchFolders(suitePath, XiString(programFolder));
  if (added.IsEmpty())
    return;
  XiString merged = mainProject->GetIncludePath();
  if (!merged.IsEmpty())
    merged.AppendChar(';');
  merged.Append(added);
  // The addition is this run's only: it does not make the project count as changed.
  const bool changedBefore = mainProject->IsModified();
  (void)mainProject->SetIncludePath(merged);
  if (!changedBefore)
    mainProject->ClearModified();
}

bool XiBrApplication::ReadTestSuiteProperty(XiResource& reader) {
  switch (reader->GetPropertyId()) {
  case kTestMenuBarId: testSuiteMenuBarName = reader->GetName(); return true;
  case kTestPopupMenuId: testSuitePopupMenuName = reader->GetName(); return true;
  case kTestActionsId:
    XiResActionGroup::Create(testSuiteActions, *reader, XiResVariableContext(context.Get()));
    return true;
  case kTestDatabaseId: context->AddDatabaseDefinition(*reader); return true;
  case kTestRowId: context->ReadRowDefinition(*reader, nullptr); return true;
  case kTestViewId: context->AddViewFromProperties(*reader, GetGlobalScopeHandle().Get()); return true;
  case kTestIgnoredFirstId:
  case kTestIgnoredSecondId: return true;
  default: return DeclareScriptDefinition(*reader, XiResVariableContext(context.Get()));
  }
}
