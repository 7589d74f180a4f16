// The numbered message catalogue: the ordered list of string tables, the
// lookup of a message number across them, and the formatting of the result.
//
// Tables are asked in the order they were added; the first one that answers a
// non-empty text wins. A number no table answers reads "String #<number>"
// (GetString) or the caller's default text (GetStringDefault). The catalogue
// is empty until the project loaders add the string tables they read.
#pragma once

#include "core/XiArray.h"
#include "core/XiString.h"

#include <cstdint>
#include <memory>

//! What the catalogue asks of a string table: the text of an id, or the empty
//! text. The string tables read from resources implement it.
class XiStringTableBase {
public:
  virtual ~XiStringTableBase() = default;
  //! Not const: a table guards itself against lookups nested in its own.
  virtual XiString Lookup(int32_t id) = 0;
  //! Lookup, telling also whether the text is not empty and, used as a printf
  //! format, gives its own bytes (TextFormatsToItself); a table that checked
  //! its text when it kept it answers without reading the text again.
  virtual XiString LookupPlain(int32_t id, bool& formatsToItself);
};

//! True when the text holds no conversion and no early terminator, so that
//! printing it as a format gives its own bytes.
bool TextFormatsToItself(const XiString& text);

class XiStringTableList {
public:
  static constexpr int32_t kGrowthStep = 10;

  XiStringTableList();
  //! Deletes every table.
  ~XiStringTableList();
  XiStringTableList(const XiStringTableList&) = delete;
  XiStringTableList& operator=(const XiStringTableList&) = delete;

  //! The process's catalogue.
  static XiStringTableList& Catalogue();

  //! Appends the table; the list owns it from now on.
  void Add(std::unique_ptr<XiStringTableBase> table);
  //! Deletes every table and empties the list.
  void Clear();
  int32_t Count() const { return tables_.Count(); }
  //! True while the table is one of the list's (not yet deleted by Clear).
  bool Contains(const XiStringTableBase* table) const;
  //! The first non-empty text the tables give for the id, or the empty text.
  XiString Lookup(int32_t id) const;
  //! Lookup, with the answering table's LookupPlain.
  XiString LookupPlain(int32_t id, bool& formatsToItself) const;

private:
  XiTypedPtrArray<XiStringTableBase> tables_;
};

//! Deletes every table of the catalogue.
void ClearStringTables();

//! The catalogue's text of the message, used as a printf format with the
//! arguments; "String #<id>" (arguments unused) when no table has it.
//! Returns the result.
XiString& GetString(XiString& result, int32_t id, ...);

//! As GetString, except that without a text the default text is the format
//! and the arguments are used with it. A null default gives the empty string.
XiString& GetStringDefault(XiString& result, int32_t id, const char* defaultText, ...);

//! The catalogue's text taken as it is (not as a format); "String #<id>"
//! when no table has it.
XiString CatalogueText(int32_t id);
