#include "host/services/CKRCorvel.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinHostState.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <memory>

namespace {

XinScriptRunner g_runner = nullptr;
std::unique_ptr<CKRCorvel> g_object;
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

QByteArray Local(const QVariant& value) {
  return value.toString().toLocal8Bit();
}

} // namespace

void XinAutomationScriptRunnerSet(XinScriptRunner runner) {
  g_runner = runner;
}

QString XinAutomationServiceName() {
  return QStringLiteral("KR.Corvel.p%1").arg(QCoreApplication::applicationPid());
}

bool CKRCorvel::Visible() const {
  const CMainFrame* frame = XinHost().main_frame.data();
  return frame && frame->isVisible();
}

void CKRCorvel::SetVisible(bool visible) {
  if (visible == Visible())
    return;
  CMainFrame* frame = XinHost().main_frame.data();
  if (!visible) {
    if (frame)
      frame->hide();
    return;
  }
  if (!frame) {
    if (!StartCorvel(QByteArray(), QByteArray(), false, true))
      return;
    frame = XinHost().main_frame.data();
  }
  if (frame)
    frame->show();
}

bool CKRCorvel::StartCorvel(const QByteArray& command_line, const QByteArray& working_folder, bool hosted,
                            bool visible) {
  CROVEDOApp* application = XinHost().application;
  if (!application)
    return false;
  return application->StartAutomation(registration_, command_line.constData(), working_folder.constData(),
                                      hosted ? 1 : 0, visible ? 1 : 0);
}

void CKRCorvel::ProcessCorvelScript(const QByteArray& script) {
  if (g_runner)
    (void)g_runner(script.constData()); // the script's own errors go to the application's error handling
}

QString CKRCorvel::introspect(const QString&) const {
  return QStringLiteral("<interface name=\"KR.Corvel\">"
                        "<property name=\"bVisible\" type=\"b\" access=\"readwrite\"/>"
                        "<method name=\"StartCorvel\">"
                        "<arg name=\"command_line\" type=\"s\" direction=\"in\"/>"
                        "<arg name=\"working_folder\" type=\"s\" direction=\"in\"/>"
                        "<arg name=\"hosted\" type=\"b\" direction=\"in\"/>"
                        "<arg name=\"visible\" type=\"b\" direction=\"in\"/>"
                        "<arg name=\"started\" type=\"b\" direction=\"out\"/>"
                        "</method>"
                        "<method name=\"ProcessCorvelScript\">"
                        "<arg name=\"script\" type=\"s\" direction=\"in\"/>"
                        "</method>"
                        "</interface>");
}

bool CKRCorvel::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  const QString interface = message.interface();
  const QString member = message.member();
  const QList<QVariant> arguments = message.arguments();
  auto reply = [&](const QList<QVariant>& values) {
    if (!message.isReplyRequired())
      return true;
    return connection.send(message.createReply(values));
  };
  auto refuse = [&](const QString& text) {
    return connection.send(message.createErrorReply(QDBusError::InvalidArgs, text));
  };
  if (interface == QLatin1String(kProperties)) {
    if (arguments.isEmpty() || arguments[0].toString() != QLatin1String(kXinAutomationInterface))
      return false;
    if (member == QLatin1String("Get") && arguments.size() == 2 && arguments[1].toString() == QLatin1String("bVisible"))
      return reply({QVariant::fromValue(QDBusVariant(Visible()))});
    if (member == QLatin1String("GetAll"))
      return reply({QVariant::fromValue(QVariantMap{{QStringLiteral("bVisible"), Visible()}})});
    if (member == QLatin1String("Set") && arguments.size() == 3 && arguments[1].toString() == QLatin1String("bVisible")) {
      const QVariant value = arguments[2].value<QDBusVariant>().variant();
      if (value.metaType().id() != QMetaType::Bool)
        return refuse(QStringLiteral("bVisible takes a boolean"));
      SetVisible(value.toBool());
      return reply({});
    }
    return false;
  }
  if (!interface.isEmpty() && interface != QLatin1String(kXinAutomationInterface))
    return false;
  if (member == QLatin1String("StartCorvel")) {
    if (arguments.size() != 4 || arguments[2].metaType().id() != QMetaType::Bool ||
        arguments[3].metaType().id() != QMetaType::Bool)
      return refuse(QStringLiteral("StartCorvel takes (s, s, b, b)"));
    return reply({StartCorvel(Local(arguments[0]), Local(arguments[1]), arguments[2].toBool(), arguments[3].toBool())});
  }
  if (member == QLatin1String("ProcessCorvelScript")) {
    if (arguments.size() != 1 || arguments[0].metaType().id() != QMetaType::QString)
      return refuse(QStringLiteral("ProcessCorvelScript takes (s)"));
    ProcessCorvelScript(Local(arguments[0]));
    return reply({});
  }
  return false;
}

bool XinAutomationRegister(XinRegisterAllClasses registration) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return false;
  XinAutomationUnregister();
  g_object = std::make_unique<CKRCorvel>(registration);
  if (!bus.registerVirtualObject(QLatin1String(kXinAutomationPath), g_object.get())) {
    g_object.reset();
    return false;
  }
  if (!bus.registerService(XinAutomationServiceName())) {
    bus.unregisterObject(QLatin1String(kXinAutomationPath));
    g_object.reset();
    return false;
  }
  return true;
}

void XinAutomationUnregister() {
  if (!g_object)
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(QLatin1String(kXinAutomationPath));
  bus.unregisterService(XinAutomationServiceName());
  g_object.reset();
}
