// The table of the network database: its definition is read from the schema
// like any table's, its records live on the application server. The record
// writes of the table base call the driver operations here, each one request
// (the shape in XiBrNetworkRequest.h, the table named by 4511 after 4005):
//
//   4537 insert      4515 column names*, 4005, 4578 keep-key flag?, 4511, 4531 { 4532 per column }
//                    reply: with a sequential key, the first element's long is the new key
//   4539 update      4577 old names*, 4515 new names*, 4005, 4511, 4540 { 4532 per old column },
//                    4531 { 4514 { 4542 short position, 4532 value } per changed column }
//   4538 delete      4005, 4511, 4531 { 4532 per column }
//   4579 delete all  4005, 4511; reply 4702: done
//   4541 read        4515 target names*, 4005, 4511, 4542 key name, 4531 { 4532 per key field }
//                    reply 4531 { 4532 per target column }; 4711: the record is gone
//   4567 / 4568      watch / stop watching (with the database's change-notification flag)
//   4570             the table changed as a whole
//
//   * names only when the row has not exactly one column per field.
#pragma once

#include "database/model/XiDbTable.h"

#include <cstdint>

class XiBrNetworkDatabaseImp;
class XiResNodeWriter;

class XiBrNetworkTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiBrNetworkTableImp, XiDbTableImp)
public:
  //! The message of a sequential insert whose reply gives no key.
  static constexpr const char* kNoKeyText = "The server gave the new record no key";

  explicit XiBrNetworkTableImp(XiBrNetworkDatabaseImp* database);
  ~XiBrNetworkTableImp() override = default;

  bool IsOpen() override;
  //! The server runs the queries.
  bool HasQueryEngine() const override { return true; }
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  //! -1: a network table does not know its record count (its ranges do).
  int32_t GetRecordCount() override;
  bool CreateStorage() override { return false; }
  bool OpenStorage() override { return IsOpen(); }
  bool CloseStorage() override { return true; }
  bool EmptyTable() override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool report) override;
  void AddRecordClient(const XiDbClient& client, const XiDbRowImp& row) override;
  void AddClient(const XiDbClient& client, const XiDbRow& row, const XiExpr& condition, int32_t kinds) override;
  void RemoveClient(const XiDbClientImp* client) override;
  void NotifyRefresh() override;
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! Nothing when the row has one column per field; else one name element per column.
  void WriteColumnNames(XiResNodeWriter& writer, const XiDbRowImp& row, int32_t propertyId);

private:
  XiBrNetworkDatabaseImp* NetworkDatabase() const;
  //! The open test: message 2122 to the table and the database when it is closed.
  bool CheckOpen();
  //! 4711: the server's text to the table with code 209.
  bool ReadStatus(const XiResNode& reply);
  //! A watch request (4567, 4568) or the table-changed request; the reply is not read.
  void SendTableRequest(int32_t kind);
  //! Whether the database's change-notification flag sends observer registrations to the server.
  bool NotifiesServer() const;
};
