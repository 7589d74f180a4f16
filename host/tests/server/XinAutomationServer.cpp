// The automation server of the factory's tests: the host started with the
// switch "/Automation" publishes its object on the session bus and serves it
// until it is ended. Its script run answers the scripts it received by
// writing them, one a line, to the file named by KR_AUTOMATION_SCRIPTS.
#include "host/frame/CROVEDOApp.h"
#include "host/services/CKRCorvel.h"

#include <QApplication>
#include <QFile>

namespace {

bool WriteScript(const char* script) {
  QFile file(qEnvironmentVariable("KR_AUTOMATION_SCRIPTS"));
  if (file.fileName().isEmpty() || !file.open(QIODevice::Append))
    return false;
  file.write(script);
  file.write("\n");
  return true;
}

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  XinAutomationScriptRunnerSet(WriteScript);
  CROVEDOApp host;
  if (!host.InitInstance(argc, argv, nullptr))
    return 1;
  return host.Run();
}
