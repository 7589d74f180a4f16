// What the link tests share: bytes written and compared, messages built and
// written to a payload stream, and the Qt application every socket test runs in.
#pragma once

#include "client/link/KRSocketOutput.h"
#include "core/XiDateTime.h"
#include "core/XiError.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDataStream>
#include <QIODevice>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace linktest {

//! Bytes from a list of byte values.
inline QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values)
    bytes.append(static_cast<char>(value));
  return bytes;
}

//! A big-endian int32, as the payload stream holds it.
inline QByteArray Int(int32_t value) {
  QByteArray bytes(4, '\0');
  for (int index = 0; index < 4; ++index)
    bytes[index] = static_cast<char>((static_cast<uint32_t>(value) >> (24 - 8 * index)) & 0xFF);
  return bytes;
}

inline QByteArray Short(int16_t value) {
  return Bytes({(static_cast<uint16_t>(value) >> 8) & 0xFF, static_cast<uint16_t>(value) & 0xFF});
}

//! A text: its count including the closing NUL, the bytes, the NUL.
inline QByteArray Text(const std::string& text) {
  return Int(static_cast<int32_t>(text.size() + 1)) + QByteArray(text.data(), static_cast<qsizetype>(text.size())) +
         QByteArray(1, '\0');
}

inline const QByteArray kEnd = Int(-1);

//! The expression node makers, calls by name included.
inline void InstallExpressions() {
  InstallExprNodeMakers();
  XiExprGenericFunctionImp::Install();
}

//! A writer over a new unnamed message root.
inline XiResNodeWriter NewMessage() {
  return XiResNodeWriter(XiResCompositeProperty(new XiResCompositePropertyImp()));
}

//! An element of a plain value.
inline void Value(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiValue& value) {
  ASSERT_TRUE(writer.Begin(id, kind));
  ASSERT_TRUE(writer.AddValue(value));
}

//! An expression element; a null expression leaves it empty.
inline void Expression(XiResNodeWriter& writer, int32_t id, const XiExpr& expression) {
  ASSERT_TRUE(writer.Begin(id, XiResKind::Expression));
  if (expression) {
    ASSERT_TRUE(writer.SetExpression(expression));
  }
}

inline XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }
inline XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(XiString(name)); }

//! A date value from its compact digits.
inline XiValue DateOf(const char* digits) {
  const XiDateTime dateTime(new XiDateTimeImp());
  EXPECT_TRUE(dateTime->SetDateFromCompact(digits));
  return XiValue::InitFromDateTime(dateTime);
}

//! The payload stream of a message, as the socket writes it; ok answers the
//! node walk's result.
inline QByteArray WriteStream(const XiResNode& root, bool* ok = nullptr) {
  QByteArray stream;
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareLinkStream(out);
  const KRSocketOutputHandle output(new KRSocketOutput(out, XiError(new XiErrorImp())));
  const bool written = root->Write(output, false, false);
  (void)output->EndComposite();
  if (ok)
    *ok = written;
  return stream;
}

//! Makes a folder the working folder for as long as it lives: a package
//! folder is taken relative to the working folder.
class WorkingFolder {
public:
  WorkingFolder() = default;
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  ~WorkingFolder() {
    if (!saved_.isEmpty())
      (void)QDir::setCurrent(saved_);
  }
  bool Enter(const QString& folder) {
    if (saved_.isEmpty())
      saved_ = QDir::currentPath();
    return QDir::setCurrent(folder);
  }

private:
  QString saved_;
};

} // namespace linktest
