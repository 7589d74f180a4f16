#include "framework/XiResControlFactory.h"

#include "core/XiArray.h"

namespace {

XiTypedArray<XiHandle<XiResMakeInfoImp>>& Factories() {
  static XiTypedArray<XiHandle<XiResMakeInfoImp>> factories(10);
  return factories;
}

XiResControlPropertiesReader& CommonReader() {
  static XiResControlPropertiesReader reader = nullptr;
  return reader;
}

constexpr int32_t kLastFamily = 4;

} // namespace

void RegisterResClassFactory(int32_t controlTypeId, XiResControlMaker maker) {
  Factories().Append(XiHandle<XiResMakeInfoImp>(new XiResMakeInfoImp(controlTypeId, maker)));
}

void ClearResClassFactories() { Factories().RemoveAll(); }

XiControl MakeResControl(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& typedOwner) {
  XiControl result;
  const int32_t id = reader.GetPropertyId();
  const XiTypedArray<XiHandle<XiResMakeInfoImp>>& factories = Factories();
  for (int32_t index = 0; index < factories.Count(); ++index) {
    const XiHandle<XiResMakeInfoImp>& record = *factories.SlotAt(index);
    if (record && record->GetId() == id && record->GetMaker())
      return record->GetMaker()(result, reader, owner, typedOwner);
  }
  return result;
}

void SetResControlPropertiesReader(XiResControlPropertiesReader reader) { CommonReader() = reader; }

bool ReadResControlProperties(XiResNodeReader& reader, const XiControl& control) {
  const XiResControlPropertiesReader common = CommonReader();
  return common && common(reader, control);
}

bool ReadResFont(XiResNodeReader& reader, XiFont& font) {
  int32_t family = 0;
  int32_t size = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  bool defaultFont = false;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kResFontFamilyId:
        family = reader.GetKeyword();
        defaultFont = family < 0 || family > kLastFamily;
        break;
      case kResFontSizeId: size = reader.GetShort(); break;
      case kResFontBoldId: bold = reader.GetBool() ? 1 : 0; break;
      case kResFontItalicId: italic = reader.GetBool() ? 1 : 0; break;
      case kResFontUnderlineId: underline = reader.GetBool() ? 1 : 0; break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  if (defaultFont)
    XiFont::GetDefault(&font);
  else
    XiFont::Get(&font, family, size, bold, italic, underline);
  return true;
}
