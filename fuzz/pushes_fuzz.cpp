// libFuzzer target: the input is a message the application server could
// push or send as its answer to the hello, as a payload stream of the Qt link.
// Its first byte picks the reading: with the high bit set the message is read
// as the hello's reply (without the option "update"), otherwise as a pushed
// message whose commands reach an open database "Orders" with a table
// "Items". Nothing may crash, hang or leak; notes and the quit are only
// counted, and the client log goes to a folder of the run's own.
#include "client/app/DemoApplication.h"
#include "client/link/KRNetworkResource.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

class EmptyRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(EmptyRange)
public:
  int32_t Count(bool) override { return 0; }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp&) override { return false; }
  bool Next(XiDbRowImp&) override { return false; }
};

class ItemsTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(ItemsTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(new EmptyRange()); }
  bool OpenStorage() override { return true; }
  bool CloseStorage() override { return true; }
};

class Listener : public XiDbClientImp {
  XI_ROOT_IDENTITY(Listener)
};

XI_DEFINE_IDENTITY(EmptyRange)
XI_DEFINE_IDENTITY(ItemsTable)
XI_DEFINE_IDENTITY(Listener)

//! The application with its dialogs and its quit counted.
class QuietApplication : public DemoApplication {
public:
  void ShowNote(const char*, ...) override { ++notes; }
  void ShowError(const char*, ...) override { ++notes; }
  void RequestQuit() override { ++notes; }
  int notes = 0;
};

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

struct Setting {
  Setting() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qt = new QApplication(argc, argv);
    InstallExprNodeMakers();
    XiExprGenericFunctionImp::Install();
    DemoApplication::ProcessHooks() = {[](int) {}, [](const QString&, const QStringList&) { return false; },
                                       [](int) {}};
    application = new QuietApplication();
    XiDbDatabase database(new XiDbDatabaseImp());
    database->SetName(XiString("Orders"));
    XiHandle<ItemsTable> table(new ItemsTable(XiString("Items"), database.Get()));
    (void)table->AddField(Field("Number", XiTypeCode::LongInt), true);
    (void)table->AddField(Field("Label", XiTypeCode::VarString), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Number"), false)));
    (void)table->AddKey(key);
    (void)database->AddTable(XiDbTable(table.Get()));
    (void)database->Open(XiString("orders"), XiString(), XiString(), XiString());
    application->GetContext()->AddDatabase(*database);
    table->AddClient(XiDbClient(new Listener()), XiDbRow(), XiExpr(),
                     kChangeInsert | kChangeUpdate | kChangeDelete | kChangeRefresh);
  }

  int argc = 1;
  char name[16] = "pushes_fuzz";
  char* argv[2] = {name, nullptr};
  QApplication* qt = nullptr; //!< lives for the process
  QuietApplication* application = nullptr; //!< lives for the process
};

//! The run's own folder, removed when the process ends.
const QTemporaryDir& Folder() {
  static const QTemporaryDir folder;
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting* setting = new Setting();
  if (size == 0)
    return 0;
  const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const XiError sink(new XiErrorGroupImp(100));
  const KRNetworkResource message = ReadNetworkMessage(stream, XiResBaseProperty(), sink, KRFrameHeader());
  if (!message)
    return 0;
  // The client log goes to the run's own folder; the fuzzer's paths stay relative to its own.
  const QString previous = QDir::currentPath();
  (void)QDir::setCurrent(Folder().path());
  if (data[0] & 0x80)
    setting->application->ReadHelloReply(message, false, sink);
  else
    setting->application->ServeServerMessage(message);
  (void)QDir::setCurrent(previous);
  return 0;
}
