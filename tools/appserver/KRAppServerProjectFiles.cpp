/*
 * Fills the server's options from the binary projects of one folder. LoadProjectFolder walks the
 * project files in name order and hands each to LoadProject, which opens it, turns its resources
 * into server records and then adds its bitmaps; the subfolders follow once the projects have
 * loaded. The options object is the shared state: a new name is checked against what it already
 * holds, so the order of the files decides which of two equal names is served. A project that does
 * not open ends the run, while a resource that does not convert is only noted and passed over.
 */
#include "tools/appserver/KRAppServerProjectFiles.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiErrorGroup.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "script/expr/XiExprFunctionCall.h"
#include "tools/appserver/KRAppServerRecords.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kStringTableType = 1059;

// Only the first entry of the sink is reported; the fallback covers a project that came back null
// without an entry having been made.
QString FirstMessage(const XiErrorGroup& sink) {
  return sink->EntryCount() > 0 ? QString::fromLatin1(sink->EntryAt(0)->GetMessage().GetText())
                                : QStringLiteral("unknown error");
}

//! The root's elements as a Qt-link payload stream, closed by -1.
bool WriteElements(const XiResNode& root, QByteArray& stream) {
  // The stream is prepared before the output object gets it, so that every element is written with
  // the link's settings. EndComposite stands first in the return expression, so it is called even
  // when Write has failed.
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareLinkStream(out);
  const KRSocketOutputHandle output(new KRSocketOutput(out, XiError(new XiErrorImp())));
  const bool written = root->Write(output, false, false);
  return output->EndComposite() && written;
}

// A string table is answered before the lookup of a definition; a resource whose definition is not
// found gets type 0 and is still served.
int32_t TypeOf(const XiResProjectImp& project, const XiString& name, bool isStringTable) {
  if (isStringTable)
    return kStringTableType;
  XiResBaseProperty definition;
  return project.FindResourceDefinition(name, definition) && definition ? definition->GetId() : 0;
}

// Names differing only in case count as the same resource, so "Main" in a later project is dropped
// when "main" is already held. Resources the caller put into the options beforehand take part as
// well.
bool HasResource(const KRAppServerOptions& options, const QByteArray& name) {
  for (const KRAppServerResource& resource : options.resources) {
    if (resource.name.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

//! The resource's entry as the server carries it; false with the reason when it cannot be.
bool ReadResource(const XiResProjectImp& project, const XiResource& resource, const XiString& name,
                  bool isStringTable, const XiErrorGroup& sink, KRAppServerResource& entry, QString& reason) {
  // The sink is shared by the whole project, so an error in it is taken as this resource's own.
  // That holds only because LoadProject clears the sink after each refusal.
  if (!resource || sink.HasError()) {
    reason = sink->EntryCount() > 0 ? FirstMessage(sink) : QStringLiteral("it is empty or was never written");
    return false;
  }
  QByteArray stream;
  if (!WriteElements(resource->GetRoot(), stream)) {
    reason = QStringLiteral("it cannot be written");
    return false;
  }
  entry.name = QByteArray(name.GetText());
  entry.type = TypeOf(project, name, isStringTable);
  entry.content = krappserver::ReadQtRecords(stream);
  // ReadQtRecords reports no failure and just stops, so writing back is the test. If the third
  // element has an unknown kind, two records are read, the rewritten stream is shorter than the
  // original, and the resource is refused.
  if (krappserver::WriteQtRecords(entry.content) != stream) {
    reason = QStringLiteral("it holds elements the server cannot carry");
    return false;
  }
  return true;
}

void AddBitmaps(XiResProjectImp& project, const QByteArray& stamp, KRAppServerOptions& options) {
  XiString name;
  for (int32_t index = 0; project.GetBitmapName(index, name); ++index) {
    const std::optional<std::vector<uint8_t>> bytes = project.LoadBitmap(name);
    const QByteArray served(name.GetText());
    // Bitmap names are compared exactly, unlike resource names. A bitmap that does not load is
    // passed over without an entry in the skipped list.
    if (!bytes || std::any_of(options.bitmaps.begin(), options.bitmaps.end(),
                              [&served](const KRAppServerBitmap& bitmap) { return bitmap.name == served; }))
      continue;
    options.bitmaps.push_back({served, stamp,
                               QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()))});
  }
}

bool LoadProject(const QFileInfo& file, KRAppServerOptions& options, QString& error, QStringList* skipped) {
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const XiResProject project(new XiResProjectImp(XiString(file.filePath().toLocal8Bit().constData()), sink, XiString(),
                                                 XiString(), XiResVariableContext(), false, false, false));
  if (!project || sink.HasError()) {
    error = file.fileName() + QStringLiteral(": ") + FirstMessage(sink);
    return false;
  }
  const QByteArray stamp = QByteArray::number(file.lastModified().toSecsSinceEpoch());
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    XiString name;
    bool isStringTable = false;
    const XiResource resource = project->OpenResourceAt(index, name, isStringTable);
    // The project's own bitmap list is how it keeps its bitmaps, which are served as bitmaps.
    if (name.Compare(XiString(XiResProjectImp::kBitmapResourceName), 1) == 0)
      continue;
    KRAppServerResource entry;
    QString reason;
    if (!ReadResource(*project, resource, name, isStringTable, sink, entry, reason)) {
      if (skipped)
        skipped->append(file.fileName() + QStringLiteral(": resource %1: ").arg(QString::fromLatin1(name.GetText())) +
                        reason);
      // Without this, the error of one resource would make ReadResource refuse those after it.
      sink->Clear();
      continue;
    }
    entry.timestamp = stamp;
    if (!HasResource(options, entry.name))
      options.resources.push_back(std::move(entry));
  }
  AddBitmaps(*project, stamp, options);
  return true;
}

//! Every folder of the project folder is a file package, fetched into a folder of its name.
void AddPackages(const QDir& directory, KRAppServerOptions& options) {
  for (const QString& name : directory.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (!name.startsWith('.'))
      options.packages.emplace_back(name.toLatin1(), name.toLatin1() + '/');
  }
}

} // namespace

bool LoadProjectFolder(const QString& folder, KRAppServerOptions& options, QString& error, QStringList* skipped) {
  // A project's calls by name (expression tags 10 and 11) are read only with their maker installed.
  XiExprGenericFunctionImp::Install();
  const QDir directory(folder);
  if (!directory.exists()) {
    error = QStringLiteral("no folder %1").arg(folder);
    return false;
  }
  // Sorting by name settles duplicates the same way on each run: a.krb is loaded before b.krb, so
  // its resources win.
  for (const QFileInfo& file : directory.entryInfoList({QStringLiteral("*.krb")}, QDir::Files, QDir::Name)) {
    if (file.size() == 0)
      continue; // names an application without resources
    if (!LoadProject(file, options, error, skipped))
      return false;
  }
  AddPackages(directory, options);
  return true;
}
