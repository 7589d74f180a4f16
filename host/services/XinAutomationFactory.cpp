/*
 * Lets callers drive a separate server process through a dispatch interface.
 * XinAutomationFactoriesUpdate registers a creator; that creator launches the program, polls the
 * session bus until the name derived from the process id appears, and wraps name and process id in
 * a CKRCorvelRemote. From then on Invoke checks argument count and types, turns each member into a
 * blocking D-Bus call and maps a failed call to kXinServerUnavailable. Destroying the proxy
 * decides whether the process is ended as well.
 */
#include "host/services/XinAutomationFactory.h"

#include "host/services/CKRCorvel.h"
#include "platform/XinAutomationRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <string>

namespace {

constexpr int32_t kVisibleId = 1, kStartId = 2, kScriptId = 3;
constexpr int kCallTimeoutMs = 60000;

QString TextOf(const XinVariant& cell) {
  return QString::fromUtf16(cell.bstrVal ? cell.bstrVal : u"");
}

//! A boolean argument: VT_BOOL or an integer, non-zero is true.
bool BooleanOf(const XinVariant& cell, bool* value) {
  switch (cell.vt) {
  case kVtBool: *value = cell.boolVal != 0; return true;
  case kVtI2: *value = cell.iVal != 0; return true;
  case kVtI4:
  case kVtInt: *value = cell.lVal != 0; return true;
  default: return false;
  }
}

void SetBoolean(XinVariant* result, bool value) {
  if (!result)
    return;
  // Frees what the caller's variant held before it is overwritten; true is stored as -1, the
  // VARIANT_TRUE convention with all bits set.
  VariantClear(result);
  result->vt = kVtBool;
  result->boolVal = value ? -1 : 0;
}

//! The object of one server process, reached over the session bus.
class CKRCorvelRemote : public XinDispatch {
public:
  CKRCorvelRemote(QString service, qint64 process) : service_(std::move(service)), process_(process) {}
  qint64 Process() const { return process_; }

  // Names match without regard to case, so "startcorvel" yields 2; an unknown name leaves *id
  // untouched.
  XinResult GetIDsOfNames(const char16_t* name, uint32_t, int32_t* id) override {
    const QString text = QString::fromUtf16(name ? name : u"");
    static const struct {
      const char* name;
      int32_t id;
    } kMembers[] = {{"bVisible", kVisibleId}, {"StartCorvel", kStartId}, {"ProcessCorvelScript", kScriptId}};
    for (const auto& member : kMembers)
      if (text.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0) {
        *id = member.id;
        return kXinOk;
      }
    return kXinUnknownName;
  }

  // Arguments arrive in reverse order, and a type error reports the index of the offending rgvarg
  // cell. The flags matter for bVisible alone: with the put bit it is set, otherwise read.
  XinResult Invoke(int32_t id, uint32_t, uint16_t flags, XinDispParams* params, XinVariant* result, XinExcepInfo*,
                   uint32_t* argumentError) override {
    const uint32_t count = params ? params->cArgs : 0;
    auto badArgument = [&](uint32_t cell) {
      if (argumentError)
        *argumentError = cell;
      return kXinTypeMismatch;
    };
    switch (id) {
    case kVisibleId: {
      if (flags & kXinPropertyPut) {
        bool value = false;
        if (count != 1)
          return kXinBadParameterCount;
        if (!BooleanOf(params->rgvarg[0], &value))
          return badArgument(0);
        return PropertySet(value) ? kXinOk : kXinServerUnavailable;
      }
      bool visible = false;
      if (!PropertyGet(&visible))
        return kXinServerUnavailable;
      SetBoolean(result, visible);
      return kXinOk;
    }
    case kStartId: {
      if (count != 4)
        return kXinBadParameterCount;
      // Rightmost argument first: visible, hosted, working folder, command line.
      bool visible = false, hosted = false;
      if (!BooleanOf(params->rgvarg[0], &visible))
        return badArgument(0);
      if (!BooleanOf(params->rgvarg[1], &hosted))
        return badArgument(1);
      if (params->rgvarg[2].vt != kVtBstr)
        return badArgument(2);
      if (params->rgvarg[3].vt != kVtBstr)
        return badArgument(3);
      QDBusMessage reply;
      // The cells are turned back into calling order: cell 3 (command line) goes first, cell 0
      // (visible) last.
      if (!Call(QStringLiteral("StartCorvel"),
                {TextOf(params->rgvarg[3]), TextOf(params->rgvarg[2]), hosted, visible}, &reply) ||
          reply.arguments().size() != 1)
        return kXinServerUnavailable;
      SetBoolean(result, reply.arguments()[0].toBool());
      return kXinOk;
    }
    case kScriptId: {
      if (count != 1)
        return kXinBadParameterCount;
      if (params->rgvarg[0].vt != kVtBstr)
        return badArgument(0);
      QDBusMessage reply;
      // Success here means that the server replied; the reply's content is not looked at and
      // result stays unset.
      return Call(QStringLiteral("ProcessCorvelScript"), {TextOf(params->rgvarg[0])}, &reply) ? kXinOk
                                                                                              : kXinServerUnavailable;
    }
    default:
      return kXinMemberNotFound;
    }
  }

protected:
  ~CKRCorvelRemote() override {
    // The server lives while an object holds it, unless the user took it over.
    bool visible = false;
    // A server that does not answer counts as hidden and is ended too. The test for a positive id
    // matters because kill with 0 or -1 would signal a whole set of processes.
    if (process_ > 0 && (!PropertyGet(&visible) || !visible))
      ::kill(pid_t(process_), SIGTERM);
  }

private:
  bool Call(const QString& member, const QList<QVariant>& arguments, QDBusMessage* reply,
            const char* interface = kXinAutomationInterface) const {
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QLatin1String(kXinAutomationPath),
                                                       QLatin1String(interface), member);
    call.setArguments(arguments);
    *reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    return reply->type() == QDBusMessage::ReplyMessage;
  }
  // The property travels wrapped in a D-Bus variant, hence the two steps of unwrapping; value is
  // written on success only.
  bool PropertyGet(bool* value) const {
    QDBusMessage reply;
    if (!Call(QStringLiteral("Get"), {QLatin1String(kXinAutomationInterface), QStringLiteral("bVisible")}, &reply,
              "org.freedesktop.DBus.Properties") ||
        reply.arguments().size() != 1)
      return false;
    *value = reply.arguments()[0].value<QDBusVariant>().variant().toBool();
    return true;
  }
  bool PropertySet(bool value) const {
    QDBusMessage reply;
    return Call(QStringLiteral("Set"),
                {QLatin1String(kXinAutomationInterface), QStringLiteral("bVisible"),
                 QVariant::fromValue(QDBusVariant(value))},
                &reply, "org.freedesktop.DBus.Properties");
  }

  QString service_;
  qint64 process_;
};

} // namespace

bool XinProcessAlive(qint64 process) {
  if (process <= 0 || ::kill(pid_t(process), 0) != 0)
    return false;
  // An ended process that nobody has reaped yet counts as gone.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray line = stat.readAll();
  // The command name stands in parentheses and may contain ')' itself, so the last one is sought;
  // the state letter follows two characters on. In "1234 (a) b) Z 1" that is index 10, and index
  // 12 holds 'Z', so the process counts as gone.
  const qsizetype end = line.lastIndexOf(')');
  return end < 0 || end + 2 >= line.size() || line[end + 2] != 'Z';
}

XinDispatch* XinCorvelServerCreate(const QString& program, int wait_ms) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  if (!bus || program.isEmpty())
    return nullptr;
  qint64 process = 0;
  if (!QProcess::startDetached(program, {QStringLiteral("/Automation")}, QString(), &process) || process <= 0)
    return nullptr;
  // Process 4321 is expected to claim "KR.Corvel.p4321"; the id in the name keeps several servers
  // apart.
  const QString service = QStringLiteral("KR.Corvel.p%1").arg(process);
  // Looks about every 20 ms, so the default 15000 ms allows some 750 tries. When the time runs
  // out, the process is sent SIGTERM and the caller gets null.
  for (QDeadlineTimer deadline(wait_ms); !deadline.hasExpired(); QThread::msleep(20)) {
    if (bus->isServiceRegistered(service).value())
      return new CKRCorvelRemote(service, process);
    if (!XinProcessAlive(process))
      return nullptr; // the server ended without publishing
  }
  ::kill(pid_t(process), SIGTERM);
  return nullptr;
}

qint64 XinCorvelServerProcess(XinDispatch* object) {
  const auto* remote = dynamic_cast<const CKRCorvelRemote*>(object);
  return remote ? remote->Process() : 0;
}

void XinAutomationFactoriesUpdate(const QString& program) {
  XinAutomationClass entry;
  entry.progId = kXinCorvelProgId;
  entry.classId = kXinCorvelClassId;
  // The lambda keeps its own copy of the path, since it can run after this call has returned.
  entry.creator = [program] { return XinCorvelServerCreate(program); };
  RegisterAutomationClass(entry);
  const std::string key = std::string("CLSID\\") + kXinCorvelClassId;
  const std::string progId = kXinCorvelProgId;
  // The quotes keep a path with spaces together: /opt/my app/run becomes "/opt/my app/run"
  // /Automation.
  std::string server(1, '"');
  server += program.toStdString();
  server += "\" /Automation";
  SetAutomationRegistryValue(key + "\\ProgID", &progId);
  SetAutomationRegistryValue(key + "\\LocalServer32", &server);
}
