// The file list (control kind 3467): the plain files of the process's current
// directory that pass two name patterns given as expressions, one row each in
// the memory table "file_list" (or the name 3340 gives). The table is added
// to the window context's first database, so scripts reach it by name; a
// second file list of the same table name in that context fills the same
// table. Its columns: "key_field" (numbered by the table), "file_name",
// "date_time" (filled only when 3471 is true) and "selected".
//
// Properties: 3468 pattern A, an extension filter; 3469 pattern B, the
// listing pattern with a base-name and an extension filter; 3471 the dates.
// A pattern is matched from its start: "*" matches the rest of a text of at
// least one character, "?" any one character, other characters in either
// case; "*.*" passes every name.
//
// The list reads its directory when its window opens and, at a refill, when
// the directory changed, a pattern's text changed or its watch fired.
#pragma once

#include "client/browser/files/XiBrDirList.h"

#include <string>

namespace xibrfiles {

//! Whether the text matches the pattern as the file list matches names.
bool MatchesPattern(const std::string& text, const std::string& pattern);
//! The name filter: the name split at its first "." into base and extension, each given filter applied.
bool PassesNameFilter(const std::string& name, const std::string& extA, const std::string& baseB,
                      const std::string& extB);

} // namespace xibrfiles

class XiBrFileListImp : public XiBrFileSystemListImp {
  XI_CHAINED_IDENTITY(XiBrFileListImp, XiBrFileSystemListImp)
public:
  static constexpr int32_t kKindId = 3467;
  static constexpr int32_t kPatternAId = 3468;
  static constexpr int32_t kPatternBId = 3469;
  static constexpr int32_t kWithDatesId = 3471;
  //! The table's columns by position.
  enum Column : int32_t { kKeyColumn = 0, kNameColumn = 1, kDateColumn = 2, kSelectedColumn = 3 };

  //! The table stays in its database when the list goes.
  explicit XiBrFileListImp(const XiHandle<XiImp>& itf);

  static void Register();
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  //! The list base's binding, then the two patterns (one that does not bind is dropped unreported).
  void Bind(XiBrContextImp& context) override;
  void OpenList() override;
  void CheckChange(const XiVariableList& changes) override;
  void RefillList() override;
  void BroadcastRefresh() override { RefillList(); }
  void OnDirectoryChanged() override { RefillList(); }

  const XiString& GetPatternAText() const { return patternAText_; }
  const XiString& GetPatternBText() const { return patternBText_; }

private:
  bool ReadOwnProperty(XiResNodeReader& reader);
  void BuildTable(const XiResErrorReference& origin) override;
  //! The table of the name in the context's first database, else a new one added there.
  XiDbTable FindOrMakeTable();
  //! The pattern's value as text; empty without an expression.
  XiString PatternText(XiResActionArgument& pattern);
  //! Reads the current directory into the table through the two patterns, and watches it.
  void ReadDirectory();

  XiString patternAText_;
  XiString patternBText_;
  XiResActionArgument patternA_;
  XiResActionArgument patternB_;
  bool withDates_ = false;
};
