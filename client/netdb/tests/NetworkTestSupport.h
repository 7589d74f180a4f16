// What the network database's and the server files' tests share: the client
// application linked to the test server over the Qt link, with the server's
// data switched on, and a network database "Orders" with the table "Items"
// (Number, a sequential key; Label; Amount) that the server keeps too.
#pragma once

#include "client/app/tests/AppTestSupport.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiBrNetworkTable.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nettest {

//! The requests the server counted for each id, summed.
inline int Requests(const KRAppServerThread& server, std::initializer_list<int32_t> ids) {
  int count = 0;
  for (int32_t id : ids)
    count += server.CountRequests(id);
  return count;
}

class NetworkFixture : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(projects.isValid());
    ASSERT_TRUE(files.isValid());
    QFile project(projects.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = projects.path();
    options.hello.answered = true;
    options.data.enabled = true;
    options.data.fileRoot = files.path();
    options.data.tables.push_back(KRAppServerTableDef{"Items", {"Number", "Label", "Amount"}, 0, true});
  }

  void TearDown() override {
    table = XiHandle<XiBrNetworkTableImp>();
    database = XiHandle<XiBrNetworkDatabaseImp>();
    application.reset();
    AppFixture::TearDown();
  }

  //! Starts the server and the application linked to it; a server that cannot start fails the test.
  void Link() {
    ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
    application = std::make_unique<apptest::RecordingApplication>();
    std::vector<std::string> arguments{"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()), "--name", "app"};
    if (socketThread)
      arguments.push_back("-w");
    StartWith(*application, arguments);
    ASSERT_TRUE(application->IsConnected());
  }

  //! The database "Orders" with its table "Items", closed.
  void MakeDatabase(bool notify = false) {
    database = XiHandle<XiBrNetworkDatabaseImp>(new XiBrNetworkDatabaseImp());
    database->SetName(XiString("Orders"));
    database->SetNotifyFlag(notify);
    table = XiHandle<XiBrNetworkTableImp>(new XiBrNetworkTableImp(database.Get()));
    table->SetName(XiString("Items"));
    EXPECT_TRUE(table->AddField(apptest::Field("Number", XiTypeCode::LongInt), true));
    EXPECT_TRUE(table->AddField(apptest::Field("Label", XiTypeCode::VarString), true));
    EXPECT_TRUE(table->AddField(apptest::Field("Amount", XiTypeCode::LongInt), true));
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Number"), false)));
    key->SetSequential(true);
    EXPECT_TRUE(table->AddKey(key));
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
  }

  void OpenDatabase(bool notify = false) {
    MakeDatabase(notify);
    ASSERT_TRUE(database->Open(XiString("orders"), XiString("user"), XiString(), XiString()))
        << database->GetErrorRef()->GetMessage().GetText();
  }

  //! A row of the table with the values (a key of 0 is left null).
  XiDbRow Row(int32_t number, const char* label, int32_t amount) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    if (number != 0)
      (void)row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(number));
    (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText(label));
    (void)row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(amount));
    return row;
  }

  //! Inserts the rows in one transaction; their keys come from the server.
  void InsertRows(int count) {
    ASSERT_TRUE(database->BeginTransaction(false));
    for (int index = 0; index < count; ++index) {
      XiDbRow row = Row(0, ("item " + std::to_string(index)).c_str(), (index * 7) % 10);
      ASSERT_TRUE(table->InsertRow(*row, false)) << table->GetErrorRef()->GetMessage().GetText();
    }
    ASSERT_TRUE(database->CommitTransaction(true));
  }

  static std::string Text(const XiDbRowImp& row, int32_t column) {
    return row.ColumnAt(column)->GetValue().AsString().GetText();
  }

  bool socketThread = false; //!< the socket-thread link instead of the Qt link
  QTemporaryDir projects;
  QTemporaryDir files;
  KRAppServerOptions options;
  KRAppServerThread server;
  std::unique_ptr<apptest::RecordingApplication> application;
  XiHandle<XiBrNetworkDatabaseImp> database;
  XiHandle<XiBrNetworkTableImp> table;
};

} // namespace nettest
