/*
 * Turns the file names scripts give into file layer objects and hands results back to the caller:
 * FileOf and DirOf run each non-empty name through FileLayerName first, while the two Store
 * functions copy into a value the caller already holds.
 */
#include "client/browser/actions/files/XiBrFileActionSupport.h"

#include <string>

namespace brfileaction {

XiString FileLayerName(const XiString& name) {
  XiString scheme, rest;
  XiFsSplitUrl(name, scheme, rest);
  const std::string text = name.GetText();
  if (!scheme.Equals("file") || text.find("://") != std::string::npos)
    return name;
  std::string disk = text;
  for (char& c : disk)
    if (c == '\\')
      c = '/';
  return XiString(disk.c_str());
}

XiFsFile FileOf(const XiString& name) { return name.IsEmpty() ? XiFsFile() : XiFsCreateFile(FileLayerName(name)); }

XiFsDir DirOf(const XiString& name) { return name.IsEmpty() ? XiFsDir() : XiFsCreateDir(FileLayerName(name)); }

void StoreText(const XiValue& result, const XiString& text) {
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromString(text));
}

void StoreNumber(const XiValue& result, int32_t number) {
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromInt(number));
}

} // namespace brfileaction
