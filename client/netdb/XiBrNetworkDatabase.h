// The network database (database kind 5): a database whose tables live on the
// application server. Its schema (tables, fields, keys) is read and kept here
// like any other kind's; every operation on stored data is one request
// through the server link's RoundTrip (XiBrServerLink.h; XiBrNetworkRequest.h
// has the shape of requests and replies).
//
//   request                 kind   elements after 4005 (the database's name)
//   Create                  4557   4007 location, 4507 user, 4508 password, 4591 options
//   Open                    4504   the same, then 4574 the change-notification flag
//   Close (saving)          4509   -
//   CloseDiscard            4556   -
//   Reopen (save)           4554   -
//   SaveAs                  4555   4002 new location
//   RemoveFiles             4558   4002 location
//   ExecuteStatement        4543   4544 statement text
//   BeginTransaction        4534   4571 the keep-log flag
//   CommitTransaction       4535   4572 commit (the notify flag)
//   RollbackTransaction     4536   -
//
// The open reply: a first element 4701 holds 4582 (column selection), 4703
// and 4704 (the driver's capabilities); 4711 refuses. Every other reply is a
// status: 4711 fails with the server's text (code 210), anything else
// succeeds; no reply fails without a report.
//
// The server keeps the transaction; the client counts its levels: one begin
// request when the depth leaves 0, one end request when it comes back to 0,
// one abort request per rollback. A failed end or abort leaves the level
// closed here; the changes it logged are taken back (their clients are told
// to read again), since what the server kept is not known. Inside a local (internal) transaction
// neither begin nor end is sent. The changes a transaction logs reach the
// tables' clients at the outermost commit.
#pragma once

#include "database/model/XiDbDatabase.h"

#include <cstdint>

class XiBrNetworkDatabaseImp : public XiDbDatabaseImp {
  XI_ROOT_IDENTITY(XiBrNetworkDatabaseImp)
public:
  static constexpr int32_t kKind = 5;
  static constexpr const char* kSequenceTable = "KestravaneSequence";
  //! The property id of the definition's table elements.
  static constexpr int32_t kTableElementId = 2033;
  //! Messages of the database.
  static constexpr int32_t kMsgNotOpen = 2122;
  static constexpr int32_t kMsgKeepLogNested = 2094;

  XiBrNetworkDatabaseImp() = default;
  ~XiBrNetworkDatabaseImp() override = default;

  //! Reads the schema the reader stands on (a composite), then takes the
  //! name when one is given, keeping the schema's name as definition name.
  //! The caller holds a handle on the database meanwhile.
  void ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, const XiString& name);

  //! Registers the maker of network databases under the kind.
  static void RegisterKind(int32_t kind = kKind);

  //! The server checks the references and identifies rows by their keys.
  bool EnforcesReferences() const override { return true; }
  bool IdentifiesRowsByKey() const override { return true; }
  bool SupportsColumnSelection() const override { return columnSelection_; }
  bool Create(const XiString& location, const XiString& user, const XiString& password,
              const XiString& options) override;
  bool Open(const XiString& location, const XiString& user, const XiString& password,
            const XiString& options) override;
  //! Closes after the server saved (4509); true at once when not open.
  bool Close(bool flag) override;
  //! The server drops its changes (4556); the database stays open.
  bool CloseDiscard(bool flag) override;
  //! Save: the server saves the database where it is (4554).
  bool Reopen() override;
  bool SaveAs(const XiString& target) override;
  bool RemoveFiles(const XiString& location) override;
  bool ExecuteStatement(const XiString& text) override;
  bool IsInTransaction(bool promote) override { return depth_ > 0; }
  bool BeginTransaction(bool keepLog) override;
  bool CommitTransaction(bool notify) override;
  bool RollbackTransaction() override;
  //! Driver levels are the server's: they count as the database's own.
  bool BeginDriverTransaction(bool keepLog) override { return BeginTransaction(keepLog); }
  bool CommitDriverTransaction(bool notify) override { return CommitTransaction(notify); }
  bool RollbackDriverTransaction() override { return RollbackTransaction(); }

  //! The database definition's flag 3921 (the database's own, which the browser
  //! context sets from the definition): tables tell the server of their observers.
  bool GetNotifyFlag() const { return GetFlag3921(); }
  void SetNotifyFlag(bool flag) { SetFlag3921(flag); }
  bool GetFirstCapability() const { return firstCapability_; }
  bool GetSecondCapability() const { return secondCapability_; }
  int32_t GetDepth() const { return depth_; }
  bool IsAborted() const { return aborted_; }

private:
  //! One schema element: a table (2033), or the base's reader.
  bool ReadSchemaProperty(XiResNodeReader& reader, XiDbContextImp* context);
  //! False, with message 3158, without a server link.
  bool CheckConnected();
  //! The reply of Create and Open; the database is open after a good one.
  bool ReadOpenReply(const XiResNode& reply);
  //! No reply: false; 4711: reported, false; anything else true.
  bool ReadStatusReply(const XiResNode& reply);
  bool Connect(int32_t kind, const XiString& location, const XiString& user, const XiString& password,
               const XiString& options);

  bool columnSelection_ = false;
  bool firstCapability_ = false;
  bool secondCapability_ = true;
  int32_t depth_ = 0;       //!< open transaction levels
  bool aborted_ = false;    //!< a rollback happened since the outermost begin
  bool keepLog_ = false;    //!< the outermost begin's flag
};
