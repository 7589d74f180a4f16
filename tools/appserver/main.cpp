// krappserver [--port N] [--project FOLDER] [--silent]: the test application
// server as a program. It listens on 127.0.0.1 only, at the port given (0, the default:
// any free port), prints "krappserver listening on 127.0.0.1:<port>" once it
// does, and serves the applications of the project folder (default: the
// current folder) until it is ended: the resources and bitmaps of its binary
// projects (KRAppServerProjectFiles.h; a resource it cannot serve is named on
// stderr and left out) and its package folders. It answers the hello, and a
// request it does not serve with a 4711 text. With --silent it accepts
// connections and never answers, as a server that hangs does.
#include "core/XiStartup.h"
#include "script/expr/XiExprStartup.h"
#include "tools/appserver/KRAppServer.h"
#include "tools/appserver/KRAppServerProjectFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("Folder of the applications."),
                                   QStringLiteral("folder"), QStringLiteral("."));
  const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Accept connections, never answer."));
  parser.addOption(port);
  parser.addOption(project);
  parser.addOption(silent);
  parser.process(application);

  bool number = false;
  const uint value = parser.value(port).toUInt(&number);
  if (!number || value > 65535) {
    std::fprintf(stderr, "krappserver: the port must be a number from 0 to 65535\n");
    return 2;
  }
  KRAppServerOptions options;
  options.projectFolder = parser.value(project);
  // As a real server: the hello gets its (empty) answer, a request it does not serve a 4711 text.
  options.hello.answered = true;
  options.echoUnknown = false;
  if (parser.isSet(silent))
    options.handshake = KRAppServerOptions::Handshake::Silent;
  XiStartup::Run();
  InstallExprNodeMakers();
  QString error;
  QStringList skipped;
  if (!LoadProjectFolder(options.projectFolder, options, error, &skipped)) {
    std::fprintf(stderr, "krappserver: cannot serve the project folder: %s\n", qPrintable(error));
    return 1;
  }
  for (const QString& reason : skipped)
    std::fprintf(stderr, "krappserver: not served: %s\n", qPrintable(reason));
  KRAppServer server(options);
  if (!server.Listen(static_cast<quint16>(value))) {
    std::fprintf(stderr, "krappserver: cannot listen: %s\n", qPrintable(server.GetError()));
    return 1;
  }
  std::printf("krappserver listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.GetPort()));
  std::fflush(stdout);
  return application.exec();
}
