// What the spreadsheet tests share: automation calls by member name, cells
// made and read, workbooks made with python3-xlwt in a folder of the test's own.
#pragma once

#include "platform/XinAutomation.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheettest {

inline XinVariant Short(int16_t number) {
  XinVariant cell;
  cell.vt = kVtI2;
  cell.iVal = number;
  return cell;
}
inline XinVariant Long(int32_t number) {
  XinVariant cell;
  cell.vt = kVtI4;
  cell.lVal = number;
  return cell;
}
inline XinVariant Bool(bool flag) {
  XinVariant cell;
  cell.vt = kVtBool;
  cell.boolVal = flag ? -1 : 0;
  return cell;
}
//! A text cell; the caller frees it (VariantClear) or hands it to Call, which does.
inline XinVariant Text(const std::string& text) {
  XinVariant cell;
  cell.vt = kVtBstr;
  cell.bstrVal = SysAllocString(QString::fromStdString(text).toStdU16String().c_str());
  return cell;
}
inline std::string Utf8(const char16_t* text) { return text ? QString::fromUtf16(text).toStdString() : std::string(); }

//! The outcome of one call.
struct Outcome {
  XinResult status = kXinOk;
  XinVariant result;
  std::string description;
  bool Ok() const { return !XinFailed(status); }
};

//! Calls the member with the arguments in argument order; frees the arguments' texts.
inline Outcome Call(XinDispatch* object, uint16_t kind, const char* member, std::vector<XinVariant> arguments = {}) {
  Outcome outcome;
  int32_t id = 0;
  const std::u16string name = QString::fromLatin1(member).toStdU16String();
  outcome.status = object->GetIDsOfNames(name.c_str(), kXinSystemLocale, &id);
  std::vector<XinVariant> cells(arguments.rbegin(), arguments.rend());
  if (!XinFailed(outcome.status)) {
    XinDispParams params;
    int32_t named = kXinPropertyPutId;
    params.rgvarg = cells.empty() ? nullptr : cells.data();
    params.cArgs = static_cast<uint32_t>(cells.size());
    if (kind == kXinPropertyPut) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    XinExcepInfo exception;
    outcome.status = object->Invoke(id, kXinSystemLocale, kind, &params, &outcome.result, &exception, nullptr);
    outcome.description = Utf8(exception.bstrDescription);
    ClearExcepInfo(exception);
  }
  for (XinVariant& cell : cells)
    VariantClear(&cell);
  return outcome;
}

//! The object of a call that gives one (one reference for the caller); fails the test otherwise.
inline XinDispatch* Object(XinDispatch* object, uint16_t kind, const char* member, std::vector<XinVariant> arguments = {}) {
  Outcome outcome = Call(object, kind, member, std::move(arguments));
  EXPECT_TRUE(outcome.Ok()) << member << ": " << outcome.description;
  if (outcome.result.vt != kVtDispatch) {
    VariantClear(&outcome.result);
    ADD_FAILURE() << member << " gave no object";
    return nullptr;
  }
  return outcome.result.pdispVal;
}

//! Holds one reference and lets it go at the end.
class Ref {
public:
  explicit Ref(XinDispatch* object = nullptr) : object_(object) {}
  ~Ref() { Reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  void Reset(XinDispatch* object = nullptr) {
    if (object_)
      object_->Release();
    object_ = object;
  }
  XinDispatch* operator->() const { return object_; }
  XinDispatch* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

private:
  XinDispatch* object_;
};

//! Runs the Python source with the system's python3 (which has xlwt); the path is its first argument.
inline bool RunPython(const std::string& source, const std::string& path, std::string* output = nullptr) {
  QProcess python;
  python.start(QStringLiteral(KR_PYTHON3), {QStringLiteral("-c"), QString::fromStdString(source), QString::fromStdString(path)});
  if (!python.waitForFinished(60000))
    return false;
  if (output)
    *output = python.readAllStandardError().toStdString();
  return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

} // namespace sheettest
