/*
 * Renames a query in a report by walking its lines and rewriting only the texts that can refer to
 * one. RenameQuery picks the properties by line kind, RenameProperties reads and writes them, and
 * RenameReferences does the scan on plain strings. The lines are changed in place.
 */
#include "qtreports/RWQueryRename.h"

#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportSectionOpen.h"

#include <initializer_list>

namespace {

//! The characters of a name, as the report's expressions read them.
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

//! Whether the name stands whole at the position: not inside a longer word
//! and not a field after a dot.
bool IsReferenceAt(const std::string& text, size_t at, const std::string& name) {
  // Near the end of the text compare sees only the characters left, so a name that would run past
  // the end does not match.
  if (text.compare(at, name.size(), name) != 0)
    return false;
  const size_t end = at + name.size();
  if (end < text.size() && IsWordCharacter(text[end]))
    return false;
  return at == 0 || (!IsWordCharacter(text[at - 1]) && text[at - 1] != '.');
}

//! Renames the references in the line's text properties, writing back those that change.
void RenameProperties(XiRwReportLineImp& line, std::initializer_list<int32_t> properties, const std::string& from,
                      const std::string& to, bool bracedOnly) {
  for (int32_t property : properties) {
    const XiValue value = line.GetProperty(property);
    if (!value)
      continue;
    const std::string text(value.AsString().GetText());
    const std::string renamed = rwrename::RenameReferences(text, from, to, bracedOnly);
    if (renamed != text)
      line.SetProperty(property, XiValue::InitFromText(renamed.c_str()));
  }
}

} // namespace

namespace rwrename {

std::string RenameReferences(const std::string& text, const std::string& from, const std::string& to,
                             bool bracedOnly) {
  // An empty name would match at each position without moving the scan forward, and the loop would
  // not end.
  if (from.empty())
    return text;
  std::string renamed;
  renamed.reserve(text.size());
  bool counts = !bracedOnly;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    // The braces are a simple on and off switch, not a nesting count. Renaming inv to inv2 in
    // "{inv.A + inv.B} inv" gives "{inv2.A + inv2.B} inv": the closing brace switches matching off
    // before the last word.
    if (bracedOnly && (c == '{' || c == '}'))
      counts = c == '{';
    if (counts && IsReferenceAt(text, at, from)) {
      renamed += to;
      // The scan moves on in the old text, so the new name is not searched again, even when it
      // contains the old one.
      at += from.size();
      continue;
    }
    renamed += c;
    ++at;
  }
  return renamed;
}

bool RenameQuery(XiRwReportLineGroupImp& group, const std::string& from, const std::string& to) {
  if (from.empty() || to.empty())
    return false;
  for (int32_t at = 0; at < group.Count(); ++at) {
    const XiRwReportLine& line = group.LineAt(at);
    switch (XiRwLineKindOf(line)) {
    case XiRwLineKind::Detail:
      // A detail line's column texts are read and written under property numbers equal to the
      // column indexes.
      for (int32_t column = 0; column < static_cast<XiRwReportDetailImp&>(*line).GetColumnCount(); ++column)
        RenameProperties(*line, {column}, from, to, true);
      break;
    case XiRwLineKind::QueryOpen:
      if (from == line->GetName().GetText())
        line->SetProperty(XiRwReportQueryOpenImp::kQueryName, XiValue::InitFromText(to.c_str()));
      RenameProperties(*line, {XiRwReportQueryOpenImp::kFilterString, XiRwReportQueryOpenImp::kRequiredChildren}, from,
                       to, false);
      break;
    case XiRwLineKind::SectionOpen:
      RenameProperties(*line, {XiRwReportSectionOpenImp::kFilter, XiRwReportSectionOpenImp::kRequiredChildren}, from,
                       to, false);
      break;
    default: break;
    }
  }
  // True means that both names were usable, not that a reference was found.
  return true;
}

} // namespace rwrename
