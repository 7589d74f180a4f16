// The root of every item of an import or export definition tree, and the
// import side's list of item makers.
//
// An item knows its parent (the group or run that owns it, not counted) and
// asks it what it does not know itself: the run's checker and database, the
// nearest group's table, the nearest record's row group, the context in which
// names and expressions bind, and a name. The two trees share nothing below
// this class; each reads its own kinds of items through its own maker list
// (the export list is in XiDbExportItem.h), although the lists share ids.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiMakeInfo.h"

#include <cstdint>

class XiResVariableContextImp;

//! What check items of a run consult: the answer to one check number over a
//! table's row; 2 means the check failed.
class XiDbImportExportCheckerImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbImportExportCheckerImp)
public:
  static constexpr int32_t kFailed = 2;
  ~XiDbImportExportCheckerImp() override = default;
  //! The check's own element is given for what the checker reads of it.
  virtual int32_t Check(int32_t number, XiDbTableImp* table, XiDbRowImp* row, const XiResNode& node) = 0;
  //! The check with an error object for the checker's message (import checks report it).
  virtual int32_t CheckInto(int32_t number, XiDbTableImp* table, XiDbRowImp* row, const XiResNode& node,
                            XiErrorImp& error) {
    return Check(number, table, row, node);
  }
};

using XiDbImportExportChecker = XiHandle<XiDbImportExportCheckerImp>;

class XiDbImportExportImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbImportExportImp)
public:
  //! The common item properties: a fixed width (which ends the delimited
  //! text) and the quotes.
  static constexpr int32_t kWidthId = 2081;
  static constexpr int32_t kQuotedId = 2082;

  explicit XiDbImportExportImp(XiDbImportExportImp* parent) : parent_(parent) {}
  ~XiDbImportExportImp() override = default;
  XiDbImportExportImp(const XiDbImportExportImp&) = delete;
  XiDbImportExportImp& operator=(const XiDbImportExportImp&) = delete;

  virtual bool Check(int32_t argument) { return true; }
  // The parent answers each of these when there is one; else the empty answer.
  virtual XiDbImportExportChecker GetChecker();
  virtual XiDbDatabase GetDatabase();
  virtual XiDbTable GetTable();
  virtual XiDbRowGroup GetRowGroup();
  //! The variable context in which names and expressions bind.
  virtual XiResVariableContextImp* GetContext();
  virtual XiString GetName();
  //! Only the definition editor answers otherwise.
  virtual bool EditorQuery() { return true; }
  //! Only the import run keeps a run flag.
  virtual bool GetRunFlag() { return false; }
  virtual bool EscapesDisabled();
  virtual void EditorUpdate(int32_t first, int32_t second) {}
  virtual void SetRunFlag(bool flag) {}

  //! A fixed width also ends the delimited text.
  void SetWidth(int32_t width) {
    width_ = width;
    delimited_ = 0;
  }
  void SetQuoted(bool flag) { quoted_ = flag ? 1 : 0; }
  void SetDelimited(bool flag) { delimited_ = flag ? 1 : 0; }
  //! Reads the common property the reader stands on (width or quotes); false for another.
  bool ReadCommonProperty(XiResNodeReader& reader);

  XiDbImportExportImp* GetParent() const { return parent_; }
  int32_t GetWidth() const { return width_; }
  bool IsDelimited() const { return delimited_ != 0; }
  bool IsQuoted() const { return quoted_ != 0; }

private:
  XiDbImportExportImp* parent_; //!< not counted: the parent owns this item
  int32_t width_ = 0;           //!< 0: no fixed width
  uint8_t delimited_ = 1;
  uint8_t quoted_ = 0;
};

using XiDbImportExport = XiHandle<XiDbImportExportImp>;

//! Makes one item of the reader's current element under the parent, with
//! names bound in the context; empty when it makes nothing.
using XiDbImportExportMaker = XiDbImportExport (*)(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                                   XiResVariableContextImp* context);

//! One import item kind: its element's property id and its maker.
class XiDbMakeImportImp : public XiMakeInfoImp {
  XI_CHAINED_IDENTITY(XiDbMakeImportImp, XiMakeInfoImp)
public:
  XiDbMakeImportImp(int32_t id, XiDbImportExportMaker maker) : XiMakeInfoImp(id), maker_(maker) {}
  ~XiDbMakeImportImp() override = default;
  XiDbImportExportMaker GetMaker() const { return maker_; }

private:
  XiDbImportExportMaker maker_;
};

//! Appends the kind to the import maker list.
void RegisterImportMaker(int32_t id, XiDbImportExportMaker maker);
//! Empties the import maker list (the browser application's shutdown).
void ClearImportMakers();
//! Whether a kind of the id is registered.
bool HasImportMaker(int32_t id);
//! The item the first import kind of the current element's id makes, into
//! result; false when no kind has the id or its maker made nothing.
bool MakeImportItem(XiDbImportExport& result, XiResNodeReader& reader, XiDbImportExportImp* parent,
                    XiResVariableContextImp* context);
