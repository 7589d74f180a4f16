#include "client/browser/actions/system/XiBrActionRegistry.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiStringTableList.h"
#include "host/services/XinRegistry.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionRegistryReadImp)
XI_DEFINE_IDENTITY(XiBrActionRegistryWriteImp)
XI_DEFINE_IDENTITY(XiBrActionRegistryDeleteImp)

namespace {

QString Native(const XiString& text) { return QString::fromLocal8Bit(text.GetText()); }

XiString Script(const QString& text) { return XiString(text.toLocal8Bit().constData()); }

//! Whether the registry's failure is its file's (damaged or not written), which it explains itself.
bool IsFileFailure(XinRegistryStatus status) {
  return status == XinRegistryStatus::Damaged || status == XinRegistryStatus::WriteFailed;
}

} // namespace

// ---- RegistryRead

XiBrActionRegistryReadImp::XiBrActionRegistryReadImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

XiBrActionRegistryReadImp::XiBrActionRegistryReadImp(XiResNodeReader& reader) : XiBrActionRegistryReadImp() {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next())
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
}

XiResAction XiBrActionRegistryReadImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRegistryReadImp(reader));
}

bool XiBrActionRegistryReadImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kKeyPathId: keyPath_.ReadFrom(reader); return true;
  case kValueNameId: valueName_.ReadFrom(reader); return true;
  case kKindId:
    switch (reader.GetKeyword()) {
    case kTextKeyword: valueKind_ = 1; break;
    case kIntegerKeyword: valueKind_ = 2; break;
    default: (void)reader.ReportInvalidValue(); break; // the kind stays as it was
    }
    return true;
  default: return false;
  }
}

void XiBrActionRegistryReadImp::BindPathAndName(XiExprContextImp& context) {
  BindOptionalArgument(keyPath_, context);
  BindOptionalArgument(valueName_, context);
}

void XiBrActionRegistryReadImp::Bind(XiExprContextImp& context) { BindPathAndName(context); }

XiString XiBrActionRegistryReadImp::SplitFirstSegment(XiString& path) {
  if (path.GetText()[0] == '/')
    path = path.Mid(1, path.GetLength() - 1);
  const char* slash = std::strchr(path.GetText(), '/');
  if (!slash) {
    XiString segment = path;
    path = XiString();
    return segment;
  }
  const int32_t at = int32_t(slash - path.GetText());
  XiString segment = path.Mid(0, at - 1);
  path = path.Mid(at + 1, 9999);
  return segment;
}

void XiBrActionRegistryReadImp::Record(int32_t message, const char* fallback, const XiString& first,
                                       const XiString& second) {
  XiString text;
  brdbaction::Record(kScriptRunErrorCode,
                     GetStringDefault(text, message, fallback, first.GetText(), second.GetText()));
}

void XiBrActionRegistryReadImp::RecordFailure(int32_t message, const char* fallback, const XiString& first,
                                              const XiString& second) {
  const QString reason = XinRegistryLastError();
  if (!reason.isEmpty())
    brdbaction::Record(kScriptRunErrorCode, Script(reason));
  else
    Record(message, fallback, first, second);
}

bool XiBrActionRegistryReadImp::FindRoot(XiExprContextImp& context, XinRegistryKey* key, XiString* path) const {
  *path = brdbaction::EvaluateText(const_cast<XiResActionArgument&>(keyPath_), context);
  const XiString root = SplitFirstSegment(*path);
  if (XinRegistryRootFind(Native(root), &key->root)) {
    key->path.clear();
    return true;
  }
  Record(kMsgBadRoot, "The registry root \"%s\" is not known.", root, XiString());
  return false;
}

XiString XiBrActionRegistryReadImp::ValueName(XiExprContextImp& context) {
  return brdbaction::EvaluateText(valueName_, context);
}

XiResActionStatus XiBrActionRegistryReadImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreNullResult(result); // every failure leaves the result null
  if (!keyPath_.GetExpression())
    return XiResActionStatus::Normal;
  XinRegistryKey key;
  XiString path;
  if (!FindRoot(context, &key, &path))
    return XiResActionStatus::Normal;
  XiString opened(XinRegistryRootName(key.root));
  for (XiString segment = SplitFirstSegment(path); !segment.IsEmpty(); segment = SplitFirstSegment(path)) {
    const XinRegistryStatus status = XinRegistryKeyOpen(key, Native(segment), &key);
    if (status != XinRegistryStatus::Ok) {
      RecordFailure(kMsgNoKey, "The registry key \"%s\" cannot be opened in \"%s\".", segment, opened);
      return XiResActionStatus::Normal;
    }
    opened = segment;
  }
  const XiString name = ValueName(context);
  XinRegistryValue value;
  const XinRegistryStatus status = XinRegistryValueRead(key, Native(name), &value);
  const XinRegistryKind expected = valueKind_ == 1 ? XinRegistryKind::Text : XinRegistryKind::Integer;
  // A text fits when its bytes and the terminating zero byte take no more than the limit.
  const bool fits = value.kind != XinRegistryKind::Text || value.text.toLocal8Bit().size() < kValueLimit;
  if (status != XinRegistryStatus::Ok || value.kind != expected || !fits) {
    RecordFailure(kMsgNoValue, "The registry value \"%s\" cannot be read in \"%s\".", name, opened);
    return XiResActionStatus::Normal;
  }
  if (!result)
    return XiResActionStatus::Normal;
  XiValue read;
  if (expected == XinRegistryKind::Text) {
    // The text up to its first zero character, as the platform's text values end there.
    const QString text = value.text.left(value.text.indexOf(QChar(0)) < 0 ? value.text.size()
                                                                           : value.text.indexOf(QChar(0)));
    read = XiValue::InitFromString(Script(text));
  } else {
    read = XiValue::InitFromInt(int32_t(value.number));
  }
  (void)const_cast<XiValue&>(result).CopyFrom(read);
  return XiResActionStatus::Normal;
}

// ---- RegistryWrite

XiBrActionRegistryWriteImp::XiBrActionRegistryWriteImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kValueId: value_.ReadFrom(reader); break;
    case kCreateKeysId: createKeys_ = reader.GetBool() ? 1 : 0; break;
    default:
      if (!ReadProperty(reader))
        (void)reader.ReportUnexpectedProperty();
      break;
    }
  }
}

XiResAction XiBrActionRegistryWriteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRegistryWriteImp(reader));
}

void XiBrActionRegistryWriteImp::Bind(XiExprContextImp& context) {
  BindPathAndName(context);
  BindOptionalArgument(value_, context);
}

XiResActionStatus XiBrActionRegistryWriteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!keyPath_.GetExpression() || !value_.GetExpression()) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  XinRegistryKey key;
  XiString path;
  if (!FindRoot(context, &key, &path)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XiString opened(XinRegistryRootName(key.root));
  bool creating = false;
  for (XiString segment = SplitFirstSegment(path); !segment.IsEmpty(); segment = SplitFirstSegment(path)) {
    XinRegistryStatus status = XinRegistryStatus::NotFound;
    if (!creating)
      status = XinRegistryKeyOpen(key, Native(segment), &key);
    // With createKeys the walk makes the keys from the first one missing on.
    if (status == XinRegistryStatus::NotFound && createKeys_) {
      creating = true;
      status = XinRegistryKeyCreate(key, Native(segment), &key);
    }
    if (status != XinRegistryStatus::Ok) {
      RecordFailure(kMsgNoKey, "The registry key \"%s\" cannot be opened in \"%s\".", segment, opened);
      StoreBooleanResult(result, false);
      return XiResActionStatus::Normal;
    }
    opened = segment;
  }
  const XiString name = ValueName(context);
  const XiValue given = value_.Evaluate(context, false);
  XinRegistryValue value;
  if (valueKind_ == 1) {
    value.kind = XinRegistryKind::Text;
    value.text = given ? Native(given.AsString()) : QString();
  } else {
    value.kind = XinRegistryKind::Integer;
    value.number = given ? uint32_t(given.AsLong()) : 0;
  }
  const XinRegistryStatus status = XinRegistryValueWrite(key, Native(name), value);
  if (status != XinRegistryStatus::Ok)
    RecordFailure(kMsgNotWritten, "The registry value \"%s\" cannot be written in \"%s\".", name, opened);
  StoreBooleanResult(result, status == XinRegistryStatus::Ok);
  return XiResActionStatus::Normal;
}

// ---- RegistryDelete

XiBrActionRegistryDeleteImp::XiBrActionRegistryDeleteImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next())
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
}

XiResAction XiBrActionRegistryDeleteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRegistryDeleteImp(reader));
}

XiResActionStatus XiBrActionRegistryDeleteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  if (!keyPath_.GetExpression())
    return XiResActionStatus::Normal;
  XinRegistryKey current;
  XiString path;
  if (!FindRoot(context, &current, &path))
    return XiResActionStatus::Normal;
  XiString segment = SplitFirstSegment(path);
  bool deleteKey = false;
  bool belowRoot = false;
  bool missing = false;
  // Unlike Read and Write this walk goes on over an empty segment: it opens the key reached once more.
  for (;;) {
    XinRegistryKey opened;
    const XinRegistryStatus status = XinRegistryKeyOpen(current, Native(segment), &opened);
    if (status != XinRegistryStatus::Ok) {
      if (IsFileFailure(status)) {
        RecordFailure(kMsgNoKey, "The registry key \"%s\" cannot be opened in \"%s\".", segment, XiString());
        return XiResActionStatus::Normal;
      }
      missing = true;
      break;
    }
    if (path.IsEmpty()) {
      deleteKey = true; // the last segment is a key: the current key stays its parent
      break;
    }
    segment = SplitFirstSegment(path);
    current = opened;
    belowRoot = true;
  }
  if (missing && !path.IsEmpty())
    return XiResActionStatus::Normal; // a key in the middle of the path is missing
  if (!belowRoot && !deleteKey)
    return XiResActionStatus::Normal; // a value is only found under a key below the root
  const XinRegistryStatus status = deleteKey ? XinRegistryKeyDelete(current, Native(segment))
                                             : XinRegistryValueDelete(current, Native(segment));
  if (IsFileFailure(status))
    RecordFailure(kMsgNoKey, "The registry key \"%s\" cannot be opened in \"%s\".", segment, XiString());
  StoreBooleanResult(result, status == XinRegistryStatus::Ok);
  return XiResActionStatus::Normal;
}
