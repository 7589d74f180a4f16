/*
 * Answers the test server's data and file requests from tables kept in memory and files under one
 * root directory. Answer loads the tables on its first enabled call, then offers the request to
 * four handlers in turn until one knows its id. Values stay in their wire form, a kind and its
 * bytes, and become a Scalar only where they are compared or computed. A query is worked out in
 * full at once, and its rows wait in a cursor that Batch hands out piece by piece. A transaction
 * is a copy of all the tables, put back on rollback.
 */
#include "tools/appserver/KRAppServerData.h"

#include "tools/appserver/KRAppServerWire.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace krappserver {

namespace {

// Element ids of the requests.
constexpr int32_t kTableId = 4511;
constexpr int32_t kNamesId = 4515;
constexpr int32_t kOldNamesId = 4577;
constexpr int32_t kValuesId = 4531;
constexpr int32_t kOldValuesId = 4540;
constexpr int32_t kValueId = 4532;
constexpr int32_t kPositionId = 4542;
// Its presence asks Insert to keep the key the client sent; its value is not looked at.
constexpr int32_t kKeepKeyId = 4578;
constexpr int32_t kDoneId = 4702;
constexpr int32_t kErrorId = 4711;
constexpr int32_t kBlockId = 4709;
constexpr int32_t kCursorId = 4530;
constexpr int32_t kCountId = 4710;
constexpr int32_t kEndId = 4716;
constexpr int32_t kCommitId = 4572;
constexpr int32_t kPathId = 4007;
constexpr int32_t kHandleId = 4008;
constexpr int32_t kBytesId = 4009;
constexpr int32_t kSizeId = 4585;
// Bound on the nesting of a token tree, so that a deep or damaged one is refused instead of
// exhausting the stack through ReadToken's recursion.
constexpr int32_t kMaxDepth = 100;

Record Error(const QByteArray& text) { return TextRecord(kErrorId, text); }

QByteArray Lower(const QByteArray& text) { return text.toLower(); }

//! The part after the last "." of a column reference.
QByteArray ColumnPart(const QByteArray& reference) {
  const qsizetype dot = reference.lastIndexOf('.');
  return dot < 0 ? reference : reference.mid(dot + 1);
}

// Ignores letter case and anything before the last dot, so "T.Name" and "name" find the same
// column; -1 when the table has none.
int ColumnIndex(const KRAppServerTableDef& table, const QByteArray& name) {
  const QByteArray wanted = Lower(ColumnPart(name));
  for (size_t index = 0; index < table.columns.size(); ++index) {
    if (Lower(table.columns[index]) == wanted)
      return static_cast<int>(index);
  }
  return -1;
}

QByteArray TextOfChild(const Record& record, int32_t id) {
  const Record* child = FindChild(record, id);
  return child ? child->text : QByteArray();
}

std::vector<QByteArray> Texts(const Record& request, int32_t id) {
  std::vector<QByteArray> texts;
  for (const Record& child : request.children) {
    if (child.id == id)
      texts.push_back(child.text);
  }
  return texts;
}

// A missing block reads as no values, so callers may pass FindChild's result unchecked. Children
// with other ids are skipped.
std::vector<Value> Values(const Record* block) {
  std::vector<Value> values;
  if (!block)
    return values;
  for (const Record& child : block->children) {
    if (child.id == kValueId)
      values.push_back(Value{child.kind, child.bytes});
  }
  return values;
}

Record ValueRecord(const Value& value) {
  Record record;
  record.id = kValueId;
  record.kind = value.kind;
  record.bytes = value.bytes;
  return record;
}

// ---- token trees and their values

struct Token {
  // Tag 13 carries nothing and evaluates to null, so a default token counts as null.
  int32_t tag = 13;
  int32_t op = 0;
  QByteArray text;
  double number = 0;
  std::vector<Token> operands;
};

// Reads one token and, for tags 7, 8 and 9, its operands by calling itself. Leaves carry a text
// (0, 1, 14 to 16) or a number (2 to 6, the last turned into 0 or 1); 12 and 13 carry nothing. The
// length of an unknown tag's content cannot be told, so such a tag refuses the whole tree.
bool ReadToken(QDataStream& in, Token& token, int depth) {
  in >> token.tag;
  if (in.status() != QDataStream::Ok || depth > kMaxDepth)
    return false;
  switch (token.tag) {
  case 0:
  case 1:
  case 14:
  case 15:
  case 16: return ReadQtText(in, token.text);
  case 2: token.number = ReadQtScalar<qint16>(in); break;
  case 3: token.number = ReadQtScalar<qint32>(in); break;
  case 4:
  case 5: in >> token.number; break;
  case 6: token.number = ReadQtScalar<qint8>(in) != 0; break;
  case 7:
  case 8:
  case 9:
    in >> token.op;
    // One operand for tag 7, two for 8 and three for 9. Evaluate relies on this count when it
    // indexes operands without testing the size.
    token.operands.resize(static_cast<size_t>(token.tag - 6));
    for (Token& operand : token.operands) {
      if (!ReadToken(in, operand, depth + 1))
        return false;
    }
    break;
  case 12:
  case 13: break;
  default: return false;
  }
  return in.status() == QDataStream::Ok;
}

// Bytes after the first complete tree are not looked at.
std::optional<Token> ParseToken(const QByteArray& bytes) {
  QDataStream in(bytes);
  PrepareQtStream(in);
  Token token;
  if (!ReadToken(in, token, 0))
    return std::nullopt;
  return token;
}

//! A value as the filter, the order and the aggregates see it.
struct Scalar {
  enum class Type { Null, Number, Text } type = Type::Null;
  double number = 0;
  QByteArray text;
};

Scalar NumberScalar(double number) { return Scalar{Scalar::Type::Number, number, {}}; }

// Kind 10 is taken as raw bytes; any other kind must hold a token tree. Only a plain constant
// gives a value: a reference or an operator, having no row to be evaluated against, reads as null,
// as do bytes that do not parse.
Scalar ScalarOf(const Value& value) {
  if (value.kind == 10)
    return Scalar{Scalar::Type::Text, 0, value.bytes};
  const std::optional<Token> token = ParseToken(value.bytes);
  if (!token)
    return Scalar{};
  switch (token->tag) {
  case 1:
  case 14:
  case 15:
  case 16: return Scalar{Scalar::Type::Text, 0, token->text};
  case 2:
  case 3:
  case 4:
  case 5:
  case 6: return NumberScalar(token->number);
  default: return Scalar{};
  }
}

//! -1, 0 or 1; nulls first, numbers by value, anything else by its bytes.
int Compare(const Scalar& left, const Scalar& right) {
  // Subtracting the two tests gives 0 for two nulls, 1 when only the right one is null and -1 when
  // only the left one is.
  if (left.type == Scalar::Type::Null || right.type == Scalar::Type::Null)
    return (left.type != Scalar::Type::Null) - (right.type != Scalar::Type::Null);
  if (left.type == Scalar::Type::Number && right.type == Scalar::Type::Number)
    return (left.number > right.number) - (left.number < right.number);
  // A number against a text is compared as text, byte by byte: the number 10 against the text "9"
  // gives -1, as "1" sorts before "9".
  const QByteArray a = left.type == Scalar::Type::Text ? left.text : QByteArray::number(left.number);
  const QByteArray b = right.type == Scalar::Type::Text ? right.text : QByteArray::number(right.number);
  return (a > b) - (a < b);
}

// Null is false, a number is true unless zero, and a text is true whatever it holds, even when
// empty.
bool Truth(const Scalar& value) {
  return value.type == Scalar::Type::Number ? value.number != 0 : value.type == Scalar::Type::Text;
}

Value ValueOfScalar(const Scalar& scalar) {
  if (scalar.type == Scalar::Type::Null)
    return Value{9, ServerData::NullToken()};
  if (scalar.type == Scalar::Type::Text)
    return Value{9, ServerData::TextToken(scalar.text)};
  // A whole number goes out as a long token and the rest as a double: a sum of 7 becomes tag 3, an
  // average of 2.5 tag 5. The bound keeps the cast within 32 bits; 2147483647 itself already goes
  // as a double.
  const double integral = std::floor(scalar.number);
  if (integral == scalar.number && std::fabs(integral) < 2147483647.0)
    return Value{9, ServerData::LongToken(static_cast<int32_t>(integral))};
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  PrepareQtStream(out);
  out << static_cast<qint32>(5) << scalar.number;
  return Value{9, bytes};
}

//! The access rows of a query's record: each one's name, table and current row (main first).
struct Scope {
  // The lists share one index: entry 0 is the main row, and a position found in names picks the
  // table and the row.
  std::vector<QByteArray> names; //!< lower case
  std::vector<const KRAppServerTableDef*> tables;
  std::vector<const Row*> rows;
};

//! The part and column a reference "row.column" or "column" (the main row's) names; -1 when none.
std::pair<int, int> Locate(const Scope& scope, const QByteArray& reference) {
  // For "a.b.c" the column is "c" and the row's name "b"; what stands before is dropped. A prefix
  // that names no row falls back to the main row, part 0.
  const qsizetype dot = reference.lastIndexOf('.');
  int part = 0;
  if (dot >= 0) {
    const QByteArray prefix = Lower(ColumnPart(reference.left(dot)));
    const auto found = std::find(scope.names.begin(), scope.names.end(), prefix);
    part = found == scope.names.end() ? 0 : static_cast<int>(found - scope.names.begin());
  }
  if (static_cast<size_t>(part) >= scope.tables.size())
    return {-1, -1};
  return {part, ColumnIndex(*scope.tables[static_cast<size_t>(part)], reference)};
}

// Works out a tree for one joined record. An unknown column, or a text in arithmetic, gives null
// rather than an error, and Truth then takes a null condition as false.
Scalar Evaluate(const Token& token, const Scope& scope) {
  switch (token.tag) {
  case 0: {
    const auto [part, column] = Locate(scope, token.text);
    if (part < 0 || column < 0 || !scope.rows[static_cast<size_t>(part)])
      return Scalar{};
    const Row& row = *scope.rows[static_cast<size_t>(part)];
    return static_cast<size_t>(column) >= row.size() ? Scalar{} : ScalarOf(row[static_cast<size_t>(column)]);
  }
  case 1:
  case 14:
  case 15:
  case 16: return Scalar{Scalar::Type::Text, 0, token.text};
  case 2:
  case 3:
  case 4:
  case 5:
  case 6: return NumberScalar(token.number);
  case 7: {
    const Scalar operand = Evaluate(token.operands[0], scope);
    if (token.op == 9)
      return NumberScalar(Truth(operand) ? 0 : 1);
    if (token.op == 8 && operand.type == Scalar::Type::Number)
      return NumberScalar(-operand.number);
    return operand;
  }
  case 8: {
    // Operator 2 over two references is a dotted name, not arithmetic: "x" and "Name" are joined
    // into "x.Name" and looked up as one reference. This must come before the operands are
    // evaluated, since "x" alone would be taken for a column.
    if (token.op == 2 && token.operands[0].tag == 0 && token.operands[1].tag == 0) {
      Token reference;
      reference.tag = 0;
      reference.text = token.operands[0].text + "." + token.operands[1].text;
      return Evaluate(reference, scope);
    }
    const Scalar left = Evaluate(token.operands[0], scope);
    const Scalar right = Evaluate(token.operands[1], scope);
    // Comparisons use the same order as sorting, so they give 0 or 1 even with nulls: null equals
    // null, and null is less than 5.
    const int order = Compare(left, right);
    switch (token.op) {
    case 18: return NumberScalar(order <= 0);
    case 19: return NumberScalar(order >= 0);
    case 20: return NumberScalar(order < 0);
    case 21: return NumberScalar(order > 0);
    case 22: return NumberScalar(order == 0);
    case 23: return NumberScalar(order != 0);
    case 29: return NumberScalar(Truth(left) && Truth(right));
    case 30: return NumberScalar(Truth(left) || Truth(right));
    default: break;
    }
    // From here on only arithmetic is left, which needs two numbers; with anything else, and for a
    // division by zero, the result is null.
    if (left.type != Scalar::Type::Number || right.type != Scalar::Type::Number)
      return Scalar{};
    switch (token.op) {
    case 11: return NumberScalar(left.number * right.number);
    case 12: return right.number == 0 ? Scalar{} : NumberScalar(left.number / right.number);
    case 14: return NumberScalar(left.number + right.number);
    case 15: return NumberScalar(left.number - right.number);
    default: return Scalar{};
    }
  }
  default: return Scalar{};
  }
}

//! The column values of the request's rows by name (names given) or in field order.
Row MapRow(const KRAppServerTableDef& table, const std::vector<QByteArray>& names, const std::vector<Value>& values,
           bool& known) {
  // Starts with nulls throughout, so a column the request leaves out stays null. A value without a
  // column, because its name is unknown or there are more values than names or columns, clears
  // known, and Insert then stores nothing.
  Row row(table.columns.size(), Value{9, ServerData::NullToken()});
  known = true;
  for (size_t index = 0; index < values.size(); ++index) {
    const int column = names.empty() ? static_cast<int>(index) : index < names.size() ? ColumnIndex(table, names[index]) : -1;
    if (column < 0 || static_cast<size_t>(column) >= row.size()) {
      known = false;
      continue;
    }
    row[static_cast<size_t>(column)] = values[index];
  }
  return row;
}

//! The position in the request's column list of the key column; -1 when it is not sent.
int KeyPosition(const KRAppServerTableDef& table, const std::vector<QByteArray>& names) {
  // Without names the values come in field order, so the key's place is its column number.
  if (names.empty())
    return table.keyColumn;
  for (size_t index = 0; index < names.size(); ++index) {
    if (ColumnIndex(table, names[index]) == table.keyColumn)
      return static_cast<int>(index);
  }
  return -1;
}

struct Aggregate {
  // In AnswerQuery 0 sums, 1 averages, 2 takes the least value and 3 the greatest; any other
  // number, such as this default, counts.
  int function = 4;
  bool counting = true; //!< COUNT(*): no argument
  std::optional<Token> argument;
};

void AppendLittle32(QByteArray& bytes, uint32_t number) {
  char buffer[4];
  qToLittleEndian<quint32>(number, buffer);
  bytes.append(buffer, 4);
}

} // namespace

ServerData::ServerData() = default;
ServerData::~ServerData() = default;

QByteArray ServerData::LongToken(int32_t number) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  PrepareQtStream(out);
  out << static_cast<qint32>(3) << static_cast<qint32>(number);
  return bytes;
}

QByteArray ServerData::TextToken(const QByteArray& text) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  PrepareQtStream(out);
  // The length counts the closing zero: "ab" goes out as tag 1, length 3, the two characters and a
  // zero byte.
  out << static_cast<qint32>(1) << static_cast<quint32>(text.size() + 1);
  out.writeRawData(text.constData(), static_cast<int>(text.size()));
  out << static_cast<qint8>(0);
  return bytes;
}

QByteArray ServerData::NullToken() {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  PrepareQtStream(out);
  out << static_cast<qint32>(12);
  return bytes;
}

// Only the first call's table definitions are taken. Later options still change what is read from
// them at each request, but not the tables, so rows written since are kept.
void ServerData::Prepare(const KRAppServerDataOptions& options) {
  if (prepared_)
    return;
  prepared_ = true;
  for (const KRAppServerTableDef& definition : options.tables)
    tables_[Lower(definition.name)].definition = definition;
}

// -1 tells an unknown table from an empty one, which gives 0.
int ServerData::RowCount(const QByteArray& table) const {
  const auto found = tables_.find(Lower(table));
  return found == tables_.end() ? -1 : static_cast<int>(found->second.rows.size());
}

// The pointer leads into tables_ and is meant for the current request only, since a rollback
// replaces the tables.
ServerData::Table* ServerData::FindTable(const Record& request) {
  const Record* name = FindChild(request, kTableId);
  if (!name)
    return nullptr;
  const auto found = tables_.find(Lower(name->text));
  return found == tables_.end() ? nullptr : &found->second;
}

// True means the request was handled, even when reply stays empty; false leaves it to the caller.
// The handlers' ids do not overlap, so their order does not change the answer.
bool ServerData::Answer(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply) {
  if (!options.enabled)
    return false;
  Prepare(options);
  return AnswerDatabase(request, options, reply) || AnswerRecords(request, reply) || AnswerQuery(request, options, reply) ||
         AnswerFiles(request, options, reply);
}

bool ServerData::AnswerDatabase(const Record& request, const KRAppServerDataOptions& options,
                                std::vector<Record>& reply) {
  switch (request.id) {
  case 4557:
  case 4504:
    if (!options.openRefusal.isEmpty()) {
      reply.push_back(Error(options.openRefusal));
      return true;
    }
    reply.push_back(CompositeRecord(4701, {BoolRecord(4582, options.columnSelection),
                                           BoolRecord(4703, options.firstCapability),
                                           BoolRecord(4704, options.secondCapability)}));
    return true;
  case 4509:
  case 4556:
  case 4554:
  case 4555:
  case 4558:
  case 4543:
  case 4567:
  case 4568:
  // These ids are accepted with an empty reply and change nothing here.
  case 4570: return true;
  case 4534:
    // A second begin inside an open transaction keeps the first copy, so a rollback goes back to
    // the outermost start.
    if (!snapshot_)
      snapshot_ = std::make_unique<std::map<QByteArray, Table>>(tables_);
    return true;
  case 4535: {
    const Record* commit = FindChild(request, kCommitId);
    // Only a commit flag that is present and not zero keeps the changes; a request without it
    // rolls back. With no transaction open the tables stay as they are.
    if (snapshot_ && !(commit && commit->number != 0))
      tables_ = *snapshot_;
    snapshot_.reset();
    return true;
  }
  case 4536:
    if (snapshot_)
      tables_ = *snapshot_;
    snapshot_.reset();
    return true;
  default: return false;
  }
}

bool ServerData::AnswerRecords(const Record& request, std::vector<Record>& reply) {
  switch (request.id) {
  case 4537:
  case 4539:
  case 4538:
  case 4541:
  case 4579: break;
  default: return false;
  }
  Table* table = FindTable(request);
  if (!table) {
    reply.push_back(Error("No such table"));
    return true;
  }
  switch (request.id) {
  case 4537: Insert(request, *table, reply); break;
  case 4539: Update(request, *table, reply); break;
  case 4538: Delete(request, *table, reply); break;
  case 4541: ReadByKey(request, *table, reply); break;
  default:
    // The remaining id, 4579, empties the table but leaves its sequence alone, so numbering goes
    // on instead of starting again.
    table->rows.clear();
    reply.push_back(TextRecord(kDoneId, QByteArray(), 0));
    break;
  }
  return true;
}

void ServerData::Insert(const Record& request, Table& table, std::vector<Record>& reply) {
  bool known = false;
  Row row = MapRow(table.definition, Texts(request, kNamesId), Values(FindChild(request, kValuesId)), known);
  const size_t key = static_cast<size_t>(table.definition.keyColumn);
  // A negative key column turned into size_t is huge, so this test refuses it as well.
  if (!known || key >= row.size()) {
    reply.push_back(Error("Unknown column"));
    return;
  }
  if (table.definition.sequential) {
    const Scalar given = ScalarOf(row[key]);
    // The client's key stands only if the request says to keep it and the key is a number other
    // than 0; otherwise the server numbers the row.
    const bool keep = FindChild(request, kKeepKeyId) && given.type == Scalar::Type::Number && given.number != 0;
    if (!keep) {
      // Keys the client chose may have run ahead of the counter, so it catches up first: with a
      // counter of 5 and stored keys 3 and 7 it goes to 7, and the new row gets 8.
      for (const Row& stored : table.rows)
        table.sequence = std::max(table.sequence, static_cast<int32_t>(ScalarOf(stored[key]).number));
      row[key] = Value{9, LongToken(++table.sequence)};
    }
  }
  const Scalar keyValue = ScalarOf(row[key]);
  // Compare treats two nulls as equal, so a second null key is refused as a duplicate too.
  for (const Row& stored : table.rows) {
    if (Compare(ScalarOf(stored[key]), keyValue) == 0) {
      reply.push_back(Error("Duplicate key"));
      return;
    }
  }
  table.rows.push_back(row);
  if (table.definition.repliesKey)
    reply.push_back(LongRecord(kDoneId, static_cast<int32_t>(keyValue.number)));
}

void ServerData::Update(const Record& request, Table& table, std::vector<Record>& reply) {
  const std::vector<QByteArray> oldNames = Texts(request, kOldNamesId);
  const std::vector<QByteArray> newNames = Texts(request, kNamesId);
  const std::vector<Value> oldValues = Values(FindChild(request, kOldValuesId));
  const int keyPosition = KeyPosition(table.definition, oldNames);
  if (keyPosition < 0 || static_cast<size_t>(keyPosition) >= oldValues.size()) {
    reply.push_back(Error("No key value"));
    return;
  }
  // The row is found by its old key, so the changes that follow may replace the key itself.
  const Scalar key = ScalarOf(oldValues[static_cast<size_t>(keyPosition)]);
  const size_t keyColumn = static_cast<size_t>(table.definition.keyColumn);
  for (Row& stored : table.rows) {
    if (Compare(ScalarOf(stored[keyColumn]), key) != 0)
      continue;
    const Record* changes = FindChild(request, kValuesId);
    for (const Record& change : changes ? changes->children : std::vector<Record>()) {
      const Record* position = FindChild(change, kPositionId);
      const Record* value = FindChild(change, kValueId);
      if (!position || !value)
        continue;
      // The position counts within the request's new names, or within the table's columns when it
      // sends none. With the names "B" and "C", position 1 means column "C". A position that leads
      // to no column is passed over.
      const auto index = static_cast<size_t>(position->number);
      const int column = newNames.empty() ? static_cast<int>(index)
                                          : index < newNames.size() ? ColumnIndex(table.definition, newNames[index]) : -1;
      if (column >= 0 && static_cast<size_t>(column) < stored.size())
        stored[static_cast<size_t>(column)] = Value{value->kind, value->bytes};
    }
    // One row is changed at most, and success adds no record to the reply.
    return;
  }
  reply.push_back(Error("The record is not there"));
}

void ServerData::Delete(const Record& request, Table& table, std::vector<Record>& reply) {
  const std::vector<Value> values = Values(FindChild(request, kValuesId));
  const size_t keyColumn = static_cast<size_t>(table.definition.keyColumn);
  // Values are read in field order and names are not consulted, so the key must stand at its own
  // column's place: key column 2 needs at least three values.
  if (keyColumn >= values.size()) {
    reply.push_back(Error("No key value"));
    return;
  }
  const Scalar key = ScalarOf(values[keyColumn]);
  for (auto row = table.rows.begin(); row != table.rows.end(); ++row) {
    if (Compare(ScalarOf((*row)[keyColumn]), key) == 0) {
      table.rows.erase(row);
      // Leaving at once also matters because erase has invalidated the iterator the loop would
      // advance.
      return;
    }
  }
  reply.push_back(Error("The record is not there"));
}

void ServerData::ReadByKey(const Record& request, Table& table, std::vector<Record>& reply) {
  const std::vector<Value> key = Values(FindChild(request, kValuesId));
  const size_t keyColumn = static_cast<size_t>(table.definition.keyColumn);
  if (key.empty()) {
    reply.push_back(Error("No key value"));
    return;
  }
  const std::vector<QByteArray> names = Texts(request, kNamesId);
  for (const Row& stored : table.rows) {
    // Here the key is the first value sent, whatever the key column's number, unlike in Delete.
    if (Compare(ScalarOf(stored[keyColumn]), ScalarOf(key.front())) != 0)
      continue;
    Record record = CompositeRecord(kValuesId);
    // Without names the whole row goes back in field order; with names only those columns, in the
    // order asked, and null for a name the table lacks.
    const size_t count = names.empty() ? stored.size() : names.size();
    for (size_t index = 0; index < count; ++index) {
      const int column = names.empty() ? static_cast<int>(index) : ColumnIndex(table.definition, names[index]);
      record.children.push_back(
          ValueRecord(column < 0 ? Value{9, NullToken()} : stored[static_cast<size_t>(column)]));
    }
    reply.push_back(record);
    return;
  }
  reply.push_back(Error("The record is not there"));
}

bool ServerData::AnswerQuery(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply) {
  if (request.id == 4580) {
    // Closing a cursor that is already gone is no error, as Batch drops one by itself once it has
    // reported the end.
    if (const Record* cursor = FindChild(request, kCursorId))
      cursors_.erase(static_cast<int16_t>(cursor->number));
    return true;
  }
  if (request.id == 4529) {
    const Record* cursor = FindChild(request, kCursorId);
    // Batch looks the cursor up with the index operator, which would create an empty one for an
    // unknown id, so the id is checked here first.
    if (!cursor || cursors_.count(static_cast<int16_t>(cursor->number)) == 0) {
      reply.push_back(Error("No such cursor"));
      return true;
    }
    Batch(static_cast<int16_t>(cursor->number), options, reply);
    return true;
  }
  if (request.id != 4510)
    return false;
  const Record* main = FindChild(request, 4533);
  const Record* tableName = main ? FindChild(*main, 2033) : nullptr;
  const auto found = tableName ? tables_.find(Lower(ColumnPart(tableName->text))) : tables_.end();
  // A missing main record ends here too, so main is not null from this point on.
  if (found == tables_.end()) {
    reply.push_back(Error("No such table"));
    return true;
  }
  // The access rows: the main one, then the nested ones depth first.
  struct Joined {
    QByteArray name;
    const Table* table = nullptr;
    std::optional<Token> join;
  };
  std::vector<Joined> joined{{Lower(main ? TextOfChild(*main, 2011) : QByteArray()), &found->second, std::nullopt}};
  std::function<void(const Record&)> collect = [&](const Record& row) {
    for (const Record& child : row.children) {
      if (child.id != 2130)
        continue;
      // Skipping a table also skips the rows nested under it, since collect is then not called for
      // them.
      const auto table = tables_.find(Lower(ColumnPart(TextOfChild(child, 2033))));
      if (table == tables_.end())
        continue; // a table the server does not keep is left to the client
      const Record* join = FindChild(child, 2102);
      joined.push_back({Lower(TextOfChild(child, 2011)), &table->second, join ? ParseToken(join->bytes) : std::nullopt});
      collect(child);
    }
  };
  collect(*main);
  std::vector<Row> nulls;
  Scope shape;
  for (const Joined& row : joined) {
    // One all-null row per access row, the main one included, so that the indexes match those of
    // joined.
    nulls.emplace_back(row.table->definition.columns.size(), Value{9, NullToken()});
    shape.names.push_back(row.name);
    shape.tables.push_back(&row.table->definition);
  }
  // The scope points into parts, so it must not outlive them or be used after they change; each
  // evaluation builds its own.
  auto scopeOf = [&shape](const std::vector<Row>& parts) {
    Scope scope = shape;
    for (const Row& part : parts)
      scope.rows.push_back(&part);
    return scope;
  };
  const Record* filter = FindChild(request, 4512);
  const std::optional<Token> condition = filter ? ParseToken(filter->bytes) : std::nullopt;
  if (filter && !condition) {
    reply.push_back(Error("The filter cannot be read"));
    return true;
  }
  std::vector<std::vector<Row>> records;
  for (const Row& row : found->second.rows) {
    std::vector<Row> parts{row};
    // Each joined row takes the first record its join condition accepts, else nulls.
    for (size_t index = 1; index < joined.size(); ++index) {
      // The place is made before the condition runs, because the condition reads the candidate
      // through parts. A refused candidate is overwritten with nulls again, so a row without a
      // match ends up with nulls. Without a parsed condition the first candidate is taken.
      parts.push_back(nulls[index]);
      for (const Row& candidate : joined[index].table->rows) {
        parts.back() = candidate;
        if (!joined[index].join || Truth(Evaluate(*joined[index].join, scopeOf(parts))))
          break;
        parts.back() = nulls[index];
      }
    }
    // The filter runs after joining, so it can refer to joined columns and sees nulls where
    // nothing matched.
    if (!condition || Truth(Evaluate(*condition, scopeOf(parts))))
      records.push_back(std::move(parts));
  }
  // A place that names no column reads as null for all records, so sorting or grouping by it has
  // no effect.
  auto valueAt = [](const std::vector<Row>& parts, const std::pair<int, int>& place) {
    if (place.first < 0 || place.second < 0 || static_cast<size_t>(place.second) >= parts[static_cast<size_t>(place.first)].size())
      return Scalar{};
    return ScalarOf(parts[static_cast<size_t>(place.first)][static_cast<size_t>(place.second)]);
  };
  std::vector<std::pair<std::pair<int, int>, bool>> order;
  if (const Record* orderBlock = FindChild(request, 4513)) {
    for (const Record& column : orderBlock->children) {
      const Record* reference = FindChild(column, kNamesId);
      const Record* descending = FindChild(column, 4516);
      if (reference)
        order.emplace_back(Locate(shape, reference->text), descending && descending->number != 0);
    }
  }
  // The first order column that differs decides. The sort is stable, so records equal in all of
  // them keep the order in which the main table stores them.
  std::stable_sort(records.begin(), records.end(), [&](const std::vector<Row>& left, const std::vector<Row>& right) {
    for (const auto& [place, descending] : order) {
      const int result = Compare(valueAt(left, place), valueAt(right, place));
      if (result != 0)
        return descending ? result > 0 : result < 0;
    }
    return false;
  });
  std::vector<Row> rows;
  if (const Record* aggregates = FindChild(request, 4518)) {
    std::vector<Aggregate> list;
    std::vector<std::pair<int, int>> groups;
    for (const Record& child : aggregates->children) {
      if (child.id == 4517) {
        groups.push_back(Locate(shape, child.text));
        continue;
      }
      if (child.id != 4519)
        continue;
      Aggregate aggregate;
      if (const Record* function = FindChild(child, 4520))
        aggregate.function = static_cast<int>(function->number);
      if (const Record* argument = FindChild(child, 4526)) {
        aggregate.argument = ParseToken(argument->bytes);
        aggregate.counting = false;
      }
      list.push_back(aggregate);
    }
    // Each pass turns one run of neighbouring records with equal group values into one result row:
    // the values A, A, B give a run from 0 to 2 and one from 2 to 3. Only neighbours are compared,
    // so the requested order decides which records come together. Without group columns the loop
    // runs once even over no records, so that a count can answer 0.
    for (size_t start = 0; start < records.size() || (start == 0 && groups.empty());) {
      size_t end = start;
      auto sameGroup = [&](const std::vector<Row>& record) {
        for (const auto& place : groups) {
          if (Compare(valueAt(record, place), valueAt(records[start], place)) != 0)
            return false;
        }
        return true;
      };
      while (end < records.size() && sameGroup(records[end]))
        ++end;
      Row result;
      for (const auto& place : groups)
        result.push_back(start >= records.size() ? Value{9, NullToken()} : ValueOfScalar(valueAt(records[start], place)));
      for (const Aggregate& aggregate : list) {
        double sum = 0;
        int count = 0;
        std::optional<Scalar> extreme;
        for (size_t index = start; index < end; ++index) {
          // Without an argument each record yields 1, so a plain count takes them all; with one,
          // nulls are skipped. For the values 4, null and 8 the count is 2, the sum 12 and the
          // average 6.
          const Scalar value = aggregate.argument ? Evaluate(*aggregate.argument, scopeOf(records[index])) : NumberScalar(1);
          if (value.type == Scalar::Type::Null)
            continue;
          ++count;
          sum += value.number;
          const int sign = extreme ? Compare(value, *extreme) : 0;
          if (!extreme || (aggregate.function == 2 && sign < 0) || (aggregate.function == 3 && sign > 0))
            extreme = value;
        }
        // Over no values the average, the least and the greatest are null, while the sum and the
        // count are 0.
        switch (aggregate.function) {
        case 0: result.push_back(ValueOfScalar(NumberScalar(sum))); break;
        case 1: result.push_back(ValueOfScalar(count == 0 ? Scalar{} : NumberScalar(sum / count))); break;
        case 2:
        case 3: result.push_back(ValueOfScalar(extreme ? *extreme : Scalar{})); break;
        default: result.push_back(ValueOfScalar(NumberScalar(count))); break;
        }
      }
      rows.push_back(result);
      // Only the pass over no records ends where it began; without this stop it would repeat for
      // ever.
      if (end == start)
        break;
      start = end;
    }
  } else {
    // A record goes out as one flat row, the main columns first and then those of the joined rows
    // in the order of joined: tables of 3 and 2 columns give 5 values.
    for (const std::vector<Row>& parts : records) {
      Row record;
      for (const Row& part : parts)
        record.insert(record.end(), part.begin(), part.end());
      rows.push_back(std::move(record));
    }
  }
  const int16_t id = nextCursor_++;
  // The cursor holds finished copies, so later changes to the tables do not show in batches still
  // to be fetched. The first batch goes out in the query's own reply.
  cursors_[id].records = std::move(rows);
  Batch(id, options, reply);
  return true;
}

void ServerData::Batch(int16_t id, const KRAppServerDataOptions& options, std::vector<Record>& reply) {
  Cursor& cursor = cursors_[id];
  Record block = CompositeRecord(kBlockId, {ShortRecord(kCursorId, id),
                                            LongRecord(kCountId, static_cast<int32_t>(cursor.records.size()))});
  // At least one row per batch; with 0 or less the cursor would never advance and the client would
  // never see the end.
  const size_t batch = static_cast<size_t>(std::max(1, options.batch));
  // Taken before the rows are sent, so the end is reported only by a batch that starts with
  // nothing left. With 3 rows and a batch of 2 the replies hold 2 rows, then 1, then none with the
  // end record. An empty result ends in its first reply.
  const bool ended = cursor.next >= cursor.records.size();
  for (size_t count = 0; count < batch && cursor.next < cursor.records.size(); ++count, ++cursor.next) {
    Record record = CompositeRecord(kValuesId);
    for (const Value& value : cursor.records[cursor.next])
      record.children.push_back(ValueRecord(value));
    block.children.push_back(std::move(record));
  }
  reply.push_back(std::move(block));
  if (!ended)
    return;
  reply.push_back(TextRecord(kEndId, QByteArray(), 0));
  // This destroys the object that cursor refers to, so nothing may use it afterwards.
  cursors_.erase(id);
}

QString ServerData::Resolve(const QByteArray& path, const KRAppServerDataOptions& options) const {
  // An empty string is the sign of refusal. Absolute paths, drive letters and embedded zero bytes
  // are refused, and without a root directory every path is.
  if (options.fileRoot.isEmpty() || path.isEmpty() || path.startsWith('/') || path.startsWith('\\') ||
      (path.size() > 1 && path[1] == ':') || path.contains('\0'))
    return QString();
  QString relative = QString::fromLatin1(path);
  // Backslashes become slashes first, so that the test for ".." also catches "a\..\b". Only a
  // whole step counts: "a..b" passes.
  relative.replace('\\', '/');
  for (const QString& step : relative.split('/')) {
    if (step == QLatin1String(".."))
      return QString();
  }
  return QDir(options.fileRoot).filePath(relative);
}

bool ServerData::AnswerFiles(const Record& request, const KRAppServerDataOptions& options, std::vector<Record>& reply) {
  if (request.id < 4750 || request.id > 4766)
    return false;
  // Request 4751 sends its path under the id that the others use for the handle.
  const Record* pathRecord = FindChild(request, request.id == 4751 ? kHandleId : kPathId);
  // A composite request carries the path and the handle as children; a request of another kind is
  // itself the value, its text the path and its number the handle.
  const QByteArray pathText = request.kind == 1 ? (pathRecord ? pathRecord->text : QByteArray()) : request.text;
  const Record* handleRecord = request.kind == 1 ? FindChild(request, kHandleId) : &request;
  const int32_t handle = handleRecord ? static_cast<int32_t>(handleRecord->number) : 0;
  const Record done = TextRecord(kDoneId, QByteArray(), 0);
  auto open = files_.find(handle);
  switch (request.id) {
  case 4752:
    if (open == files_.end()) {
      reply.push_back(Error("No such file"));
      return true;
    }
    // Removing the entry destroys the QFile, which closes the file.
    files_.erase(open);
    reply.push_back(done);
    return true;
  case 4753: {
    const Record* size = FindChild(request, kSizeId);
    if (open == files_.end() || !size) {
      reply.push_back(Error("No such file"));
      return true;
    }
    // A block size set in the options overrides the client's, so a read may return less or more
    // than was asked for. At the end of the file the bytes come back empty, with no error.
    const qint64 wanted = options.fileBlockSize > 0 ? options.fileBlockSize : std::max<int64_t>(0, size->number);
    reply.push_back(BinaryRecord(kBytesId, open->second->read(wanted)));
    return true;
  }
  case 4754: {
    const Record* bytes = FindChild(request, kBytesId);
    if (open == files_.end() || !bytes) {
      reply.push_back(Error("No such file"));
      return true;
    }
    // QFile's write returns -1 on failure, and that number reaches the client as the size.
    reply.push_back(LongRecord(kSizeId, static_cast<int32_t>(open->second->write(bytes->bytes))));
    return true;
  }
  // The requests that work on an open handle are done; those below need a path that Resolve
  // accepts.
  default: break;
  }
  const QString path = Resolve(pathText, options);
  if (path.isEmpty()) {
    reply.push_back(Error("The path is refused"));
    return true;
  }
  const QFileInfo info(path);
  bool success = false;
  switch (request.id) {
  case 4750: {
    const Record* mode = FindChild(request, 4756);
    // Higher bits win: 1 reads, 2 writes from an emptied file, 4 reads and appends. So 3 truncates
    // like 2, and 6 appends without truncating. A missing mode means 1, and a mode with none of
    // these bits is refused.
    const int bits = mode ? static_cast<int>(mode->number) : 1;
    QIODevice::OpenMode openMode = bits & 1 ? QIODevice::ReadOnly : QIODevice::NotOpen;
    if (bits & 2)
      openMode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (bits & 4)
      openMode = QIODevice::ReadWrite | QIODevice::Append;
    auto file = std::make_unique<QFile>(path);
    if (openMode == QIODevice::NotOpen || !file->open(openMode)) {
      reply.push_back(Error("The file does not open"));
      return true;
    }
    files_[nextFile_] = std::move(file);
    reply.push_back(LongRecord(kHandleId, nextFile_++));
    return true;
  }
  case 4751:
    // Only the properties asked for are answered, in the order asked. For a path that does not
    // exist each of them is false, with no error.
    for (const Record& child : request.children) {
      if (child.id == 4757)
        reply.push_back(BoolRecord(4757, info.exists()));
      else if (child.id == 4758)
        reply.push_back(BoolRecord(4758, info.exists() && !(info.permissions() & QFile::WriteOwner)));
      else if (child.id == 4759)
        reply.push_back(BoolRecord(4759, info.isDir()));
    }
    return true;
  case 4762: {
    const Record* target = FindChild(request, 4763);
    const QString targetPath = target ? Resolve(target->text, options) : QString();
    // QFile::rename does not overwrite, so an existing target makes the request fail.
    success = !targetPath.isEmpty() && QFile::rename(path, targetPath);
    break;
  }
  case 4755: success = info.isFile() && QFile::remove(path); break;
  case 4765: {
    const Record* flag = FindChild(request, kValueId);
    QFile::Permissions permissions = QFile::permissions(path);
    // Setting the flag takes the write permission from all; clearing it gives the permission back
    // to owner and user but not to group and others.
    if (flag && flag->number != 0)
      permissions &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    else
      permissions |= QFile::WriteOwner | QFile::WriteUser;
    success = info.exists() && QFile::setPermissions(path, permissions);
    break;
  }
  case 4766:
    // A directory or a missing path leaves the switch with success still false and gets the
    // failure reply.
    if (info.isFile()) {
      reply.push_back(LongRecord(kDoneId, static_cast<int32_t>(info.size())));
      return true;
    }
    break;
  // Makes one level only, so the parent must exist; likewise the removal below works only on an
  // empty directory.
  case 4760: success = QDir().mkdir(path); break;
  case 4761: success = QDir().rmdir(path); break;
  case 4764: {
    if (!info.isDir())
      break;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    QByteArray block;
    // The block starts with the count. An entry is then 20 bytes and its name: a directory flag
    // and three zero bytes, the size (0 for a directory), the time as low and high halves, and the
    // name's length. One file called "a.txt" gives 4 + 20 + 5 = 29 bytes.
    AppendLittle32(block, static_cast<uint32_t>(entries.size()));
    for (const QFileInfo& entry : entries) {
      const QByteArray name = entry.fileName().toLatin1();
      block.append(static_cast<char>(entry.isDir() ? 1 : 0));
      block.append(3, '\0');
      AppendLittle32(block, static_cast<uint32_t>(entry.isDir() ? 0 : entry.size()));
      const auto time = static_cast<quint64>(entry.lastModified().toSecsSinceEpoch());
      AppendLittle32(block, static_cast<uint32_t>(time));
      AppendLittle32(block, static_cast<uint32_t>(time >> 32));
      AppendLittle32(block, static_cast<uint32_t>(name.size()));
      block.append(name);
    }
    reply.push_back(BinaryRecord(kBlockId, block));
    return true;
  }
  default: return false;
  }
  // Reached by the operations that leave the switch with only success or failure to tell; those
  // with data of their own have returned already.
  reply.push_back(success ? done : Error("The file operation failed"));
  return true;
}

} // namespace krappserver
