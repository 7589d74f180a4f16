#include "tools/appserver/KRAppServerProjectFiles.h"

#include "client/link/KRSocketOutput.h"
#include "core/XiErrorGroup.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"
#include "tools/appserver/KRAppServerRecords.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int32_t kStringTableType = 1059;

QString FirstMessage(const XiErrorGroup& sink) {
  return sink->EntryCount() > 0 ? QString::fromLatin1(sink->EntryAt(0)->GetMessage().GetText())
                                : QStringLiteral("unknown error");
}

//! The root's elements as a Qt-link payload stream, closed by -1.
bool WriteElements(const XiResNode& root, QByteArray& stream) {
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareLinkStream(out);
  const KRSocketOutputHandle output(new KRSocketOutput(out, XiError(new XiErrorImp())));
  const bool written = root->Write(output, false, false);
  return output->EndComposite() && written;
}

int32_t TypeOf(const XiResProjectImp& project, const XiString& name, bool isStringTable) {
  if (isStringTable)
    return kStringTableType;
  XiResBaseProperty definition;
  return project.FindResourceDefinition(name, definition) && definition ? definition->GetId() : 0;
}

bool HasResource(const KRAppServerOptions& options, const QByteArray& name) {
  for (const KRAppServerResource& resource : options.resources) {
    if (resource.name.compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool LoadProject(const QFileInfo& file, KRAppServerOptions& options, QString& error) {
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
    const QByteArray served(name.GetText());
    if (!resource || sink.HasError()) {
      error = file.fileName() + QStringLiteral(": resource %1: ").arg(QString::fromLatin1(served)) + FirstMessage(sink);
      return false;
    }
    QByteArray stream;
    if (!WriteElements(resource->GetRoot(), stream)) {
      error = file.fileName() + QStringLiteral(": resource %1 cannot be written").arg(QString::fromLatin1(served));
      return false;
    }
    KRAppServerResource entry;
    entry.name = served;
    entry.type = TypeOf(*project, name, isStringTable);
    entry.timestamp = stamp;
    entry.content = krappserver::ReadQtRecords(stream);
    if (krappserver::WriteQtRecords(entry.content) != stream) {
      error = file.fileName() +
              QStringLiteral(": resource %1 holds elements the server cannot carry").arg(QString::fromLatin1(served));
      return false;
    }
    if (!HasResource(options, entry.name))
      options.resources.push_back(std::move(entry));
  }
  return true;
}

} // namespace

bool LoadProjectFolder(const QString& folder, KRAppServerOptions& options, QString& error) {
  const QDir directory(folder);
  if (!directory.exists()) {
    error = QStringLiteral("no folder %1").arg(folder);
    return false;
  }
  for (const QFileInfo& file : directory.entryInfoList({QStringLiteral("*.krb")}, QDir::Files, QDir::Name)) {
    if (file.size() == 0)
      continue; // names an application without resources
    if (!LoadProject(file, options, error))
      return false;
  }
  return true;
}
