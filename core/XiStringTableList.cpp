#include "core/XiStringTableList.h"

#include <cstdarg>
#include <cstring>
#include <utility>

namespace {

// Makes the catalogue during start-up, before the program's main code asks for
// any message.
const bool catalogueMade = (XiStringTableList::Catalogue(), true);

} // namespace

bool TextFormatsToItself(const XiString& text) {
  const auto length = static_cast<size_t>(text.GetLength());
  return std::memchr(text.GetText(), '%', length) == nullptr && std::strlen(text.GetText()) == length;
}

XiString XiStringTableBase::LookupPlain(int32_t id, bool& formatsToItself) {
  XiString text = Lookup(id);
  formatsToItself = !text.IsEmpty() && TextFormatsToItself(text);
  return text;
}

XiStringTableList::XiStringTableList() : tables_(kGrowthStep) {
  // The global empty string is made first so that it is destroyed after the
  // catalogue, whose tables still hold strings when it goes.
  (void)XiString();
}

XiStringTableList::~XiStringTableList() {
  Clear();
}

XiStringTableList& XiStringTableList::Catalogue() {
  static XiStringTableList catalogue;
  return catalogue;
}

void XiStringTableList::Add(std::unique_ptr<XiStringTableBase> table) {
  if (table)
    tables_.Append(table.release());
}

void XiStringTableList::Clear() {
  while (tables_.Count() > 0)
    delete tables_.RemoveAt(tables_.Count() - 1);
  tables_.RemoveAll();
}

bool XiStringTableList::Contains(const XiStringTableBase* table) const {
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    if (tables_.ValueAt(index) == table)
      return true;
  }
  return false;
}

XiString XiStringTableList::Lookup(int32_t id) const {
  // Indexes, not an iterator: a table's lookup may report an error, and that
  // report may ask this catalogue for another message.
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    XiString text = tables_.ValueAt(index)->Lookup(id);
    if (!text.IsEmpty())
      return text;
  }
  return XiString();
}

XiString XiStringTableList::LookupPlain(int32_t id, bool& formatsToItself) const {
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    XiString text = tables_.ValueAt(index)->LookupPlain(id, formatsToItself);
    // A text that formats to itself is not empty: its bytes are not read again.
    if (formatsToItself || !text.IsEmpty())
      return text;
  }
  formatsToItself = false;
  return XiString();
}

void ClearStringTables() {
  XiStringTableList::Catalogue().Clear();
}

XiString& GetString(XiString& result, int32_t id, ...) {
  bool plain = false;
  const XiString text = XiStringTableList::Catalogue().LookupPlain(id, plain);
  if (!plain && text.IsEmpty())
    return result.Format("String #%d", id);
  if (plain) {
    result = text;
    return result;
  }
  va_list arguments;
  va_start(arguments, id);
  result.FormatV(text.GetText(), arguments);
  va_end(arguments);
  return result;
}

XiString& GetStringDefault(XiString& result, int32_t id, const char* defaultText, ...) {
  bool plain = false;
  const XiString text = XiStringTableList::Catalogue().LookupPlain(id, plain);
  if (plain) {
    result = text;
    return result;
  }
  const char* format = text.IsEmpty() ? defaultText : text.GetText();
  if (!format) {
    result = XiString();
    return result;
  }
  va_list arguments;
  va_start(arguments, defaultText);
  result.FormatV(format, arguments);
  va_end(arguments);
  return result;
}

XiString CatalogueText(int32_t id) {
  XiString text = XiStringTableList::Catalogue().Lookup(id);
  if (text.IsEmpty())
    GetString(text, id);
  return text;
}
