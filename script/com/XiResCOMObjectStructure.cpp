#include "script/com/XiResCOMObjectStructure.h"

#include <cctype>
#include <string>

XI_DEFINE_IDENTITY(XiResCOMMemberImp)
XI_DEFINE_IDENTITY(XiResCOMMethodImp)
XI_DEFINE_IDENTITY(XiResCOMObjectStructureImp)

namespace {

constexpr uint16_t kVectorArrayReserved = 0xB000;
constexpr uint16_t kByReference = 0x4000;

const char* BaseTypeName(uint16_t type) {
  switch (type) {
  case 0: return "Nothing";
  case 1: return "SQL Null";
  case 2:
  case 18: return "Short Integer";
  case 3:
  case 19:
  case 22:
  case 23: return "Long Integer";
  case 4: return "Float";
  case 5: return "Double";
  case 6: return "Numeric";
  case 7: return "Date";
  case 8:
  case 30:
  case 31: return "String";
  case 11: return "Boolean";
  case 12: return "VARIANT Reference";
  case 14: return "16 Byte Decimal";
  case 16:
  case 17: return "Character";
  case 20:
  case 21: return "64 Bit Integer";
  case 24: return "VOID";
  case 26: return "Pointer";
  default: return "Unrecognized Type";
  }
}

} // namespace

XiResCOMMethodImp::XiResCOMMethodImp(const XiString& name, const XiString& resultTypeName, bool resultByReference,
                                     bool propertyGet, bool propertyPut, int32_t callingConvention,
                                     int32_t memberId)
    : name_(name), resultTypeName_(resultTypeName), resultByReference_(resultByReference ? 1 : 0),
      propertyGet_(propertyGet ? 1 : 0), propertyPut_(propertyPut ? 1 : 0), callingConvention_(callingConvention),
      memberId_(memberId) {}

XiResCOMMethod XiResCOMObjectStructureImp::FindMethod(const XiString& name, uint16_t invokeKind) const {
  for (int32_t index = 0; index < methods_.Count(); ++index) {
    const XiResCOMMethod& method = *methods_.SlotAt(index);
    if (!method || !method->GetName().Equals(name))
      continue;
    if (invokeKind == 1 || (invokeKind == 2 && method->IsPropertyGet()) ||
        (invokeKind == 4 && method->IsPropertyPut()))
      return method;
  }
  return XiResCOMMethod();
}

void XiResCOMObjectStructureImp::SetNameFromText(const XiString& text) {
  std::string kept;
  for (const char* c = text.GetText(); *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (std::isalpha(byte) || *c == '_' || (std::isdigit(byte) && !kept.empty()))
      kept.push_back(*c);
  }
  if (!kept.empty())
    displayName_ = XiString(kept.c_str());
}

void XiResCOMObjectStructureImp::SetDocumentation(const XiString& typeName, const XiString& helpFile,
                                                  int32_t helpContext) {
  typeName_ = typeName;
  helpFile_ = helpFile;
  helpContext_ = helpContext;
}

XiString VariantTypeName(uint16_t type, bool& byReference) {
  byReference = false;
  if ((type & kVectorArrayReserved) != 0)
    return XiString();
  byReference = (type & kByReference) != 0;
  XiString name(BaseTypeName(static_cast<uint16_t>(type & ~kByReference)));
  if (byReference)
    name += XiString(" Reference");
  return name;
}
