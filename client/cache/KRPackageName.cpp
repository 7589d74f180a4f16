#include "client/cache/KRPackageName.h"

#include <cctype>
#include <string_view>

namespace {

constexpr const char* kUnsafeNameText = "The server sent a file name outside the package: '%s'.";
constexpr const char* kNoReplyText = "The file package '%s' could not be fetched: the server did not answer.";

bool IsSeparator(char character) { return character == '/' || character == '\\'; }

} // namespace

bool KRIsSafePackageName(const XiString& name) {
  const std::string_view text(name.GetText(), static_cast<size_t>(name.GetLength()));
  if (text.empty() || IsSeparator(text.front()) || text.find('\0') != std::string_view::npos)
    return false;
  // "C:..." names a drive (or, on its own, a drive's current folder).
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end]))
      ++end;
    if (text.substr(start, end - start) == "..")
      return false;
    start = end + 1;
  }
  return true;
}

XiString KRUnsafePackageNameText(const XiString& name) {
  XiString message;
  message.Format(kUnsafeNameText, name.GetText());
  return message;
}

XiString KRPackageNoReplyText(const XiString& package) {
  XiString message;
  message.Format(kNoReplyText, package.GetText());
  return message;
}
