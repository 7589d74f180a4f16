// The registry actions, over the client's own registry (host/services/XinRegistry):
//
//   RegistryRead    (3736)  3737 the key path, 3738 the value name, 3309 the kind
//                           (3055 text, 3739 integer); VarString result
//   RegistryWrite   (3740)  as Read, with 3028 the value and 3056 make missing keys; Boolean result
//   RegistryDelete  (3978)  3737 the path of a key or a value; Boolean result
//
// A path is a root name ("HKEY_CURRENT_USER", ...) and key names separated by
// "/"; a backslash inside a name separates nested keys. Failures go into the
// script's last error, code 106, and are never shown; a root whose file is
// damaged or cannot be written is reported with the registry's own reason.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

struct XinRegistryKey;

class XiBrActionRegistryReadImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionRegistryReadImp)
public:
  static constexpr int32_t kId = 3736;
  static constexpr int32_t kKeyPathId = 3737;
  static constexpr int32_t kValueNameId = 3738;
  static constexpr int32_t kKindId = 3309;
  static constexpr int32_t kTextKeyword = 3055;
  static constexpr int32_t kIntegerKeyword = 3739;
  static constexpr int32_t kMsgBadRoot = 3113;
  static constexpr int32_t kMsgNoKey = 3114;
  static constexpr int32_t kMsgNoValue = 3115;
  static constexpr int32_t kMsgNotWritten = 3116;
  //! The largest value a read takes, its terminating zero byte counted.
  static constexpr int32_t kValueLimit = 1000;

  XiBrActionRegistryReadImp();
  explicit XiBrActionRegistryReadImp(XiResNodeReader& reader);
  //! The arguments copied unbound, the kind with them.
  XiBrActionRegistryReadImp(const XiBrActionRegistryReadImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRegistryReadImp(*this)); }

  //! The path's first segment: one leading "/" dropped, then the text before the next "/"; the
  //! path keeps what follows it (the whole path is the segment when it holds no "/").
  static XiString SplitFirstSegment(XiString& path);
  //! 0 none given, 1 text, 2 integer.
  int32_t GetValueKind() const { return valueKind_; }

protected:
  //! Reads the one property of the element's child that the class knows; false for another.
  bool ReadProperty(XiResNodeReader& reader);
  void BindPathAndName(XiExprContextImp& context);
  //! The path's root into key (recording 3113 when it is not a root) and the rest of the path.
  bool FindRoot(XiExprContextImp& context, XinRegistryKey* key, XiString* path) const;
  //! The value name, empty when there is none (the key's default value).
  XiString ValueName(XiExprContextImp& context);
  //! The code and text into the script's last error.
  static void Record(int32_t message, const char* fallback, const XiString& first, const XiString& second);
  //! The registry's own reason when it has one, else the message.
  static void RecordFailure(int32_t message, const char* fallback, const XiString& first, const XiString& second);

  XiResActionArgument keyPath_;
  XiResActionArgument valueName_;
  int32_t valueKind_ = 0;
};

class XiBrActionRegistryWriteImp : public XiBrActionRegistryReadImp {
  XI_CHAINED_IDENTITY(XiBrActionRegistryWriteImp, XiBrActionRegistryReadImp)
public:
  static constexpr int32_t kId = 3740;
  static constexpr int32_t kValueId = 3028;
  static constexpr int32_t kCreateKeysId = 3056;

  explicit XiBrActionRegistryWriteImp(XiResNodeReader& reader);
  XiBrActionRegistryWriteImp(const XiBrActionRegistryWriteImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRegistryWriteImp(*this)); }
  bool CreatesKeys() const { return createKeys_ != 0; }

private:
  XiResActionArgument value_;
  uint8_t createKeys_ = 0;
};

class XiBrActionRegistryDeleteImp : public XiBrActionRegistryReadImp {
  XI_ROOT_IDENTITY(XiBrActionRegistryDeleteImp)
public:
  static constexpr int32_t kId = 3978;

  explicit XiBrActionRegistryDeleteImp(XiResNodeReader& reader);
  XiBrActionRegistryDeleteImp(const XiBrActionRegistryDeleteImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRegistryDeleteImp(*this)); }
};
