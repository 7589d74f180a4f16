// Requests and replies of both link forms as one small tree (the Record of
// KRAppServerArchive.h), so that the server's answers are built once and
// written in the form the connection speaks:
//
//   Qt form        elements of KRAppServerWire.h: int id, int kind, value;
//                  a composite's children closed by int -1
//   archive form   the records of KRAppServerArchive.h
//
// Kinds read and written: 0 (no value), 1 composite, 2 name, 3 keyword (a
// short), 4 string, 5 short, 6 long, 7 double (its bits in number), 8 boolean,
// 10 binary, and in the Qt form 9 expression (the bytes of its token tree,
// kept as they came, an inline call with the element of its node); reading
// stops at any other.
#pragma once

#include "tools/appserver/KRAppServerArchive.h"

#include <QByteArray>

#include <vector>

namespace krappserver {

//! The elements of a Qt-form payload stream, as far as they could be read.
std::vector<Record> ReadQtRecords(const QByteArray& stream);
//! The records as a Qt-form payload stream, closed by -1.
QByteArray WriteQtRecords(const std::vector<Record>& records);
//! The records as an archive payload, closed by FFFFFFFF.
QByteArray WriteArchiveRecords(const std::vector<Record>& records);

//! Record makers for the answers.
Record TextRecord(int32_t id, const QByteArray& text, int32_t kind = 4);
Record LongRecord(int32_t id, int32_t number);
Record ShortRecord(int32_t id, int16_t number);
Record BinaryRecord(int32_t id, const QByteArray& bytes);
Record BoolRecord(int32_t id, bool flag);
//! An expression element of the Qt form: the token tree's bytes.
Record ExpressionRecord(int32_t id, const QByteArray& tokens);
Record CompositeRecord(int32_t id, std::vector<Record> children = {});

//! The child with the id; null when there is none.
const Record* FindChild(const Record& record, int32_t id);

} // namespace krappserver
