#include "core/XiErrorFile.h"

#include <QByteArray>
#include <QFile>

XI_DEFINE_IDENTITY(XiErrorFileImp)

namespace {

// "Error %d: %s\n" as a text-mode write on Windows puts it: every line feed,
// also one inside the message, becomes CR LF. The number is formatted without
// the process locale.
QByteArray ErrorLine(int32_t code, const XiString& message) {
  QByteArray line("Error ");
  line += QByteArray::number(code);
  line += ": ";
  line += message.GetText();
  line += '\n';
  line.replace("\n", "\r\n");
  return line;
}

} // namespace

XiErrorFileImp::XiErrorFileImp(const XiString& fileName) : fileName_(fileName) {}

bool XiErrorFileImp::Report(int32_t code, const XiString& message) {
  (void)XiErrorImp::Report(code, message); // the base always goes on
  if (fileName_.IsEmpty())
    return true;
  QFile file(fileName_.ToQString());
  if (!file.open(QIODevice::Append))
    return true;
  // A short write has nowhere to be reported: this is the error channel itself.
  (void)file.write(ErrorLine(code, message));
  file.close();
  return true;
}
