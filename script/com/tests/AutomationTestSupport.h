// A fake automation object for the tests of the COM layer: members by name
// with a behaviour each, a record of every call it receives, and the
// interfaces of an embeddable object when asked for. Objects count
// themselves, so tests see that every reference was released.
#pragma once

#include "platform/XinAutomation.h"
#include "platform/XinAutomationRegistry.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace automationtest {

inline std::u16string U16(const char* text) { return QString::fromLatin1(text).toStdU16String(); }
inline std::string Narrow(const char16_t* text) {
  return text ? QString::fromUtf16(text).toLatin1().toStdString() : std::string();
}

//! One argument cell as the object received it (texts copied out).
struct SeenCell {
  uint16_t vt = kVtEmpty;
  XinVariant cell;
  std::string text;
};

//! One call the object received.
struct SeenCall {
  std::string member;
  uint16_t flags = 0;
  std::vector<SeenCell> cells; //!< as laid out: the rightmost argument first
  std::vector<int32_t> named;
  bool resultWanted = false;
};

class FakeObject : public XinDispatch {
public:
  using Behaviour = std::function<XinResult(uint16_t flags, XinDispParams& params, XinVariant* result,
                                            XinExcepInfo* exception)>;

  FakeObject() { ++Live(); }

  //! A member of the name with its behaviour; ids count from 1 in order.
  void Add(const char* name, Behaviour behaviour) { members_.push_back({name, std::move(behaviour)}); }
  //! A property that keeps what is put and gives it back; it takes over the initial cell.
  void AddProperty(const char* name, const XinVariant& initial);
  //! The embeddable object's user type and class information.
  void SetEmbeddable(const std::u16string& userType, std::shared_ptr<const XinTypeInfo> classInfo) {
    embeddable_ = true;
    userType_ = userType;
    classInfo_ = std::move(classInfo);
  }

  XinResult GetIDsOfNames(const char16_t* name, uint32_t, int32_t* id) override {
    const std::string wanted = Narrow(name);
    for (size_t index = 0; index < members_.size(); ++index) {
      if (QString::fromStdString(members_[index].first).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0) {
        *id = static_cast<int32_t>(index) + 1;
        return kXinOk;
      }
    }
    return kXinUnknownName;
  }
  XinResult Invoke(int32_t id, uint32_t, uint16_t flags, XinDispParams* params, XinVariant* result,
                   XinExcepInfo* exception, uint32_t*) override {
    if (id < 1 || id > static_cast<int32_t>(members_.size()))
      return kXinMemberNotFound;
    SeenCall call;
    call.member = members_[static_cast<size_t>(id - 1)].first;
    call.flags = flags;
    call.resultWanted = result != nullptr;
    for (uint32_t index = 0; index < params->cArgs; ++index) {
      SeenCell seen;
      seen.vt = params->rgvarg[index].vt;
      seen.cell = params->rgvarg[index];
      if (seen.vt == kVtBstr)
        seen.text = Narrow(params->rgvarg[index].bstrVal);
      call.cells.push_back(seen);
    }
    for (uint32_t index = 0; index < params->cNamedArgs; ++index)
      call.named.push_back(params->rgdispidNamedArgs[index]);
    calls.push_back(call);
    return members_[static_cast<size_t>(id - 1)].second(flags, *params, result, exception);
  }
  XinResult GetUserType(std::u16string& name) override {
    if (!embeddable_)
      return kXinNoInterface;
    name = userType_;
    return kXinOk;
  }
  XinResult GetClassInfo(std::shared_ptr<const XinTypeInfo>& info) override {
    if (!classInfo_)
      return kXinNoInterface;
    info = classInfo_;
    return kXinOk;
  }

  std::vector<SeenCall> calls;
  static int& Live() {
    static int live = 0;
    return live;
  }

protected:
  ~FakeObject() override {
    for (const std::shared_ptr<XinVariant>& property : properties_)
      VariantClear(property.get());
    --Live();
  }
  bool Implements(const std::string& iid) const override {
    return embeddable_ && (iid == kIidOleObject || (iid == kIidProvideClassInfo && classInfo_));
  }

private:
  std::vector<std::pair<std::string, Behaviour>> members_;
  bool embeddable_ = false;
  std::u16string userType_;
  std::shared_ptr<const XinTypeInfo> classInfo_;
  std::vector<std::shared_ptr<XinVariant>> properties_;
};

//! A copy of a plain cell (a BSTR copied).
inline XinVariant CopyCell(const XinVariant& cell) {
  XinVariant copy = cell;
  if (cell.vt == kVtBstr)
    copy.bstrVal = SysAllocString(cell.bstrVal);
  if (cell.vt == kVtDispatch && cell.pdispVal)
    cell.pdispVal->AddRef();
  return copy;
}

inline void FakeObject::AddProperty(const char* name, const XinVariant& initial) {
  auto stored = std::make_shared<XinVariant>(initial);
  properties_.push_back(stored);
  Add(name, [stored](uint16_t flags, XinDispParams& params, XinVariant* result, XinExcepInfo*) {
    if (flags == kXinPropertyPut) {
      if (params.cArgs != 1 || params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != kXinPropertyPutId)
        return kXinBadParameterCount;
      VariantClear(stored.get());
      *stored = CopyCell(params.rgvarg[0]);
      return kXinOk;
    }
    if (params.cArgs != 0)
      return kXinBadParameterCount;
    if (result)
      *result = CopyCell(*stored);
    return kXinOk;
  });
}

inline XinVariant Long(int32_t number) {
  XinVariant cell;
  cell.vt = kVtI4;
  cell.lVal = number;
  return cell;
}

inline XinVariant Text(const char* text) {
  XinVariant cell;
  cell.vt = kVtBstr;
  const std::u16string wide = U16(text);
  cell.bstrVal = SysAllocString(wide.c_str());
  return cell;
}

//! Raises an automation exception with the description.
inline XinResult Raise(XinExcepInfo* exception, const char* description) {
  if (exception) {
    const std::u16string wide = U16(description);
    exception->bstrDescription = SysAllocString(wide.c_str());
  }
  return kXinException;
}

//! Registers a class whose creator makes the object handed in (one more reference each time).
inline void RegisterFake(const char* progId, const char* classId, FakeObject* object) {
  XinAutomationClass entry;
  entry.progId = progId;
  entry.classId = classId;
  entry.creator = [object]() -> XinDispatch* {
    object->AddRef();
    return object;
  };
  RegisterAutomationClass(entry);
}

} // namespace automationtest
