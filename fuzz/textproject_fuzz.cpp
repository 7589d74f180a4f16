// libFuzzer target: the input is a whole project in the text form ("name.krp"),
// opened read-only as a project with the text form allowed, whose every
// resource is then read through the reading loop and looked up by its name.
// Nothing may crash, hang or leak, whatever the bytes.
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "fuzz/FuzzProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  const QString path = folder.filePath("fuzz.krp");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
      __builtin_trap();
  }
  ClearStringTables();
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const XiResProject project(new XiResProjectImp(XiString(path.toLatin1()), sink, XiString(), XiString(),
                                                 XiResVariableContext(), false, true, false));
  fuzzproject::ReadEveryResource(project);
  ClearStringTables();
  return 0;
}
