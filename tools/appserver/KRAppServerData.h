// The test server's data: in-memory tables of the network database with their
// sequences, one transaction, cursors that hand out query results in batches,
// and files under a root folder, served to both forms of the link (the
// archive form's expressions are turned into the Qt form's token trees as
// they are read, and back as they are written).
//
//   database  4557 create, 4504 open: 4701 { 4582, 4703, 4704 } with the options' switches;
//             4509, 4556, 4554, 4555, 4558, 4543: status (no elements)
//   transact  4534 begin (a snapshot of every table), 4535 end { 4572 commit }
//             (without commit the snapshot comes back), 4536 abort (it comes back)
//   records   4537 insert (4702 long: the key a sequential table gave), 4539
//             update, 4538 delete, 4541 read by key (4531 { 4532 values }), 4579
//             delete all (4702); 4567, 4568, 4570: no elements
//   queries   4510 { 4533 { 2011, 2033 }, 4512 filter, 4513 order, 4518 aggregates }
//             and 4529 { 4530 cursor }: 4709 { 4530, 4710 count, 4531 records } with
//             at most `batch` records; a reply with nothing left to hand out
//             carries 4716 and ends the cursor; 4580 ends it too. A range of N
//             records therefore costs ceil(N / batch) + 1 requests.
//   files     4750 open, 4752 close, 4753 read, 4754 write, 4762 rename, 4755
//             delete, 4751 queries, 4765 read-only, 4766 size, 4760 and 4761
//             folders, 4764 listing (the little-endian block of the client's
//             reader); paths resolve under the root folder, and absolute paths
//             and ".." steps are refused
//
// Failures answer 4711 with a text. Values are kept as the elements that
// brought them (the token tree of a literal, or binary bytes); filters are
// evaluated over literals, column names ("row.column" or "column"), the
// comparisons, "and", "or", "not" and the four arithmetic operators.
//
// Token trees of the Qt form: int tag, then 0 identifier text, 1 text, 2 short,
// 3 int, 4 and 5 double, 6 bool byte, 7/8/9 int operator and 1/2/3 operands,
// 10 call by name, 12 null, 13 none, 14 date text, 15 time text, 16 date-time text.
#pragma once

#include "tools/appserver/KRAppServerRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QFile;

//! A table the server keeps: its columns in field order and its key.
struct KRAppServerTableDef {
  QByteArray name;
  std::vector<QByteArray> columns;
  int keyColumn = 0;       //!< the one key column
  bool sequential = false; //!< inserts take the next number of the table's sequence
  bool repliesKey = true;  //!< the insert's reply gives the key (false: an empty reply, for the client's tests)
};

//! What the server's data serves; nothing unless enabled.
struct KRAppServerDataOptions {
  bool enabled = false;
  std::vector<KRAppServerTableDef> tables;
  int batch = 10;          //!< records of one query reply
  QString fileRoot;        //!< the folder of the server files; none when empty
  int fileBlockSize = 0;   //!< read blocks of this size whatever was asked (0: as asked)
  QByteArray openRefusal;  //!< when not empty, create and open answer 4711 with it
  // The open reply's switches. They differ from what a client assumes before any reply, so
  // that a client that ignored the reply shows it.
  bool columnSelection = false; //!< 4582
  bool firstCapability = true;  //!< 4703
  bool secondCapability = false; //!< 4704
};

namespace krappserver {

//! One stored value: an expression element's token tree or binary bytes.
struct Value {
  int32_t kind = 9;
  QByteArray bytes;
};
using Row = std::vector<Value>;

class ServerData {
public:
  ServerData();
  ~ServerData();
  ServerData(const ServerData&) = delete;
  ServerData& operator=(const ServerData&) = delete;

  //! Whether the request is one of the above; its answer in reply.
  bool Answer(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply);
  //! The records of a table (for tests); -1 for an unknown table.
  int RowCount(const QByteArray& table) const;
  int OpenCursorCount() const { return static_cast<int>(cursors_.size()); }
  int OpenFileCount() const { return static_cast<int>(files_.size()); }

  //! The token tree of a literal: a long, a text, null.
  static QByteArray LongToken(int32_t number);
  static QByteArray TextToken(const QByteArray& text);
  static QByteArray NullToken();

private:
  struct Table {
    KRAppServerTableDef definition;
    std::vector<Row> rows;
    int32_t sequence = 0;
  };
  struct Cursor {
    std::vector<Row> records;
    size_t next = 0;
  };

  void Prepare(const KRAppServerDataOptions& options);
  Table* FindTable(const Record& request);
  bool AnswerDatabase(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply);
  bool AnswerRecords(const Record& request, std::vector<Record>& reply);
  bool AnswerQuery(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply);
  bool AnswerFiles(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply);
  void Insert(const Record& request, Table& table, std::vector<Record>& reply);
  void Update(const Record& request, Table& table, std::vector<Record>& reply);
  void Delete(const Record& request, Table& table, std::vector<Record>& reply);
  void ReadByKey(const Record& request, Table& table, std::vector<Record>& reply);
  //! The next batch of the cursor, with 4716 when nothing was left.
  void Batch(int16_t id, const KRAppServerDataOptions& options, std::vector<Record>& reply);
  //! The path under the root; empty for an absolute path, a ".." step or no root.
  QString Resolve(const QByteArray& path, const KRAppServerDataOptions& options) const;

  bool prepared_ = false;
  std::map<QByteArray, Table> tables_;    //!< by lower-case name
  std::unique_ptr<std::map<QByteArray, Table>> snapshot_; //!< the tables when the transaction began
  std::map<int16_t, Cursor> cursors_;
  int16_t nextCursor_ = 1;
  std::map<int32_t, std::unique_ptr<QFile>> files_;
  int32_t nextFile_ = 1;
};

} // namespace krappserver
