// libFuzzer target: the input up to its first zero byte is read as domain
// definitions in the text form (types, sizes, widths, flags, initial values,
// colour rules and every validation kind); the bytes after it are typed as
// keys into a validator of each domain over a string control, whose text is
// then checked, read back as a value and converted; the typed bytes are then
// shown as a text, edited once and read again. Nothing may crash, hang or
// leak, whatever the bytes; the messages go to an error group that is dropped
// after each input.
#include "core/XiDateTime.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbValidateBeep.h"
#include "dbrules/XiDbValidateKinds.h"
#include "fuzz/FuzzSchema.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using namespace fuzzschema;

XiResKeywordProperty Keywords(const char* name, int32_t id,
                              std::initializer_list<std::pair<const char*, int32_t>> keywords) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp(name, id));
  for (const auto& [keyword, number] : keywords)
    (void)property->AddKeyword(XiResKeyword(new XiResKeywordImp(keyword, number)));
  return property;
}

void AddChildren(const XiResCompositeProperty& composite, std::initializer_list<XiResBaseProperty> children) {
  for (const XiResBaseProperty& child : children)
    (void)composite->AddChild(child, false);
}

//! The schema of domain definitions with their validations.
struct Setup : ActionScope {
  Setup() {
    RegisterValidateKinds();
    SetValidateBeep([] {});
    AddChildren(chars, {Simple("Letters", 2017, XiResKind::Bool), Simple("Digits", 2018, XiResKind::Bool),
                        Simple("Space", 2019, XiResKind::Bool), Simple("Other", 2020, XiResKind::Bool),
                        Simple("Further", 2189, XiResKind::String)});
    AddChildren(range, {Simple("Lower", 2024, XiResKind::Expression), Simple("Upper", 2025, XiResKind::Expression),
                        Simple("Reject", 2216, XiResKind::Bool)});
    AddChildren(strings, {Simple("Text", 2000, XiResKind::String)});
    AddChildren(color, {Simple("When", 2234, XiResKind::Expression), Simple("Fore", 2235, XiResKind::Expression),
                        Simple("Back", 2236, XiResKind::Expression)});
    AddChildren(domain,
                {Simple("Name", 2011, XiResKind::Name),
                 Keywords("Type", 2012,
                          {{"String", 2000}, {"Short", 2001}, {"Long", 2002}, {"Double", 2004}, {"DateTime", 2005},
                           {"Date", 2006}, {"Time", 2007}, {"VarString", 2009}, {"Numeric", 2137}}),
                 Simple("Length", 2013, XiResKind::Short), Simple("Scale", 2014, XiResKind::Short),
                 Simple("Scientific", 2015, XiResKind::Bool), Simple("AllowNull", 2016, XiResKind::Bool),
                 Simple("Width", 2081, XiResKind::Short), Simple("FlagA", 2106, XiResKind::Bool),
                 Simple("FlagB", 2118, XiResKind::Bool), Simple("Initial", 2170, XiResKind::Expression),
                 Simple("DisplayWidth", 2198, XiResKind::Short), chars, range,
                 Simple("Template", 2067, XiResKind::Expression), Simple("Picture", 2068, XiResKind::Expression),
                 strings, Keywords("Case", 2190, {{"Upper", 2022}, {"Lower", 2023}}), color});
    (void)root->AddChild(domain, false);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty domain = Composite("Domain", 2039);
  XiResCompositeProperty chars = Composite("Chars", 2065);
  XiResCompositeProperty range = Composite("Range", 2066);
  XiResCompositeProperty strings = Composite("Strings", 2112);
  XiResCompositeProperty color = Composite("Color", 2233);
};

//! The movement keys that the last bytes stand for.
int32_t KeyOf(uint8_t byte) {
  static constexpr int32_t kKeys[] = {303, 304, 307, 308, 317, 8, 27, 127};
  return byte >= 0xF8 ? kKeys[byte - 0xF8] : byte;
}

void Exercise(XiDbDomainImp& domain, const uint8_t* keys, size_t count) {
  XiString text;
  const XiValue samples[] = {XiValue::InitFromLong(42), XiValue::InitFromDouble(-1234.567),
                             XiValue::InitFromText("abc"),
                             XiValue::InitFromDateTime(XiDateTime::InitFromParts(2026, 2, 28, 13, 5, 0, 0))};
  for (const XiValue& sample : samples)
    (void)domain.FormatValue(text, *sample);
  const XiDbValidateDef& validation = domain.GetValidation();
  if (!validation)
    return;
  const XiHandle<XiDbStringControlSelectionImp> control(new XiDbStringControlSelectionImp());
  XiDbValidate validator;
  validation->CreateValidator(validator, XiDbTextControl(control.Get()));
  XiValue value = XiValue::InitOfType(XiValueType(&domain));
  value.CopyFrom(samples[0]);
  validator->SetBeep(true);
  validator->ShowValue(value);
  validator->PlaceCaret();
  std::string typed;
  for (size_t index = 0; index < count && index < 200; ++index) {
    int32_t key = KeyOf(keys[index]);
    typed += static_cast<char>(keys[index]);
    (void)validator->FilterKey(index % 7 == 6, key);
  }
  (void)validator->ValidateText();
  validator->ReadValue(value);
  (void)validation->ValidateValue(value);
  validator->ConvertText(XiString(typed.c_str()), value);
  // The typed bytes shown as a text, longer or shorter than a template lays out, then edited and read.
  validator->ShowValue(XiValue::InitFromText(typed.c_str()));
  control->SetSelection(0, static_cast<int32_t>(typed.size()));
  int32_t key = count > 0 ? KeyOf(keys[0]) : 'x';
  (void)validator->FilterKey(false, key);
  validator->ReadValue(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  size_t split = 0;
  while (split < size && data[split] != 0)
    ++split;
  const uint8_t* keys = split < size ? data + split + 1 : data + size;
  const size_t keyCount = split < size ? size - split - 1 : 0;
  const XiError sink(new XiErrorGroupImp(100));
  const XiResource resource = TextResource(data, split, setup.root, setup.scope, sink, false);
  int32_t domains = 0;
  while (resource->Next() && domains < 8) {
    if (resource->GetPropertyId() != 2039)
      continue;
    ++domains;
    const XiDbDomain domain = XiDbDomainImp::ReadFrom(*resource);
    Exercise(*domain, keys, keyCount);
  }
  return 0;
}
