// The items of export definitions and the export side's list of item makers.
//
// An export definition is a tree of groups and items read once from a
// "DatabaseExport" resource and written as often as it runs. Every item that
// writes hands its text to WriteText, which places the separators and quotes
// and applies the width, padding and the format's character replacements:
//
//   format 0   comma between delimited neighbours, backslash escapes in
//              quotes, the file in text mode (each line feed becomes CR LF)
//   format 1   tab between them, doubled quotes and tabs as spaces in quotes,
//              a line-feed item written as CR LF, the file as bytes
//   others     as format 1 for the separator and the file, as format 0 for
//              the replacements, a line-feed item as one line feed
//
// A text item or an item with a width neither receives nor leaves a
// separator. Records write no line end of their own.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "database/filedb/XiDbConversion.h"
#include "database/views/XiDbView.h"
#include "impexp/XiDbImportExport.h"

#include <cstdint>
#include <cstdio>

class XiDbExportItemImp;
class XiDbExportGroupImp;
class XiDbViewListImp;
using XiDbExportItem = XiHandle<XiDbExportItemImp>;

//! The output of one write pass: the open file and whether the next delimited
//! text is preceded by a separator. In text mode each line feed goes out as CR LF.
class XiDbExportWriter {
public:
  XiDbExportWriter(std::FILE* file, bool textMode) : file_(file), textMode_(textMode ? 1 : 0) {}

  void Put(const char* text, size_t length);
  void Put(char character) { Put(&character, 1); }
  //! False once a write to the file failed.
  bool Good() const { return failed_ == 0; }

  uint8_t pendingSeparator = 0;

private:
  void Raw(const char* bytes, size_t length);

  std::FILE* file_;
  uint8_t textMode_;
  uint8_t failed_ = 0;
};

class XiDbExportItemImp : public XiDbImportExportImp {
  XI_CHAINED_IDENTITY(XiDbExportItemImp, XiDbImportExportImp)
public:
  static constexpr int32_t kRightAlignedId = 2106;

  explicit XiDbExportItemImp(XiDbExportItemImp* parent) : XiDbImportExportImp(parent) {}
  ~XiDbExportItemImp() override = default;

  virtual int32_t GetRecordCount() { return 0; }
  //! The view of the nearest group.
  virtual XiDbView GetView();
  //! Writes the item's text; progress may be null, counter counts the records written.
  virtual void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) {}
  //! Puts the direct child of the definition of that name (ignoring case) and
  //! class into target (a plain pointer: the definition owns the record and
  //! outlives the item, which may be inside it), now or when it is added.
  virtual void AddForwardReference(XiDbExportItemImp** target, const XiString& name, XiClassId classId);
  //! A child was added to a group of the tree.
  virtual void ChildAdded(const XiDbExportItem& child);
  //! The views handed to the run.
  virtual XiHandle<XiDbViewListImp> GetViewList();

  //! The text with separator, quotes, width and the format's replacements.
  void WriteText(XiDbExportWriter& writer, const XiString& text, int32_t format);
  //! Width, quotes and right alignment; false for another property.
  bool ReadItemProperty(XiResNodeReader& reader);
  void SetRightAligned(bool flag) { rightAligned_ = flag ? 1 : 0; }
  bool IsRightAligned() const { return rightAligned_ != 0; }

protected:
  XiDbExportItemImp* ParentItem() const { return static_cast<XiDbExportItemImp*>(GetParent()); }
  //! A text item (a fixed text, a name, a line end): in format 1 a text of
  //! one that begins with a line feed goes out as CR LF alone. A value's text
  //! is written whole: cutting it there would lose the rest of the value.
  virtual bool IsFixedText() const { return false; }

private:
  void WriteReplaced(XiDbExportWriter& writer, const XiString& text, int32_t format);
  void WriteFitted(XiDbExportWriter& writer, const XiString& text);

  uint8_t rightAligned_ = 0;
};

//! Makes one export item of the reader's current element under the group.
using XiDbExportMaker = XiDbExportItem (*)(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                           XiResVariableContextImp* context);

//! One export item kind: its element's property id and its maker.
class XiDbMakeExportImp : public XiMakeInfoImp {
  XI_CHAINED_IDENTITY(XiDbMakeExportImp, XiMakeInfoImp)
public:
  XiDbMakeExportImp(int32_t id, XiDbExportMaker maker) : XiMakeInfoImp(id), maker_(maker) {}
  ~XiDbMakeExportImp() override = default;
  XiDbExportMaker GetMaker() const { return maker_; }

private:
  XiDbExportMaker maker_;
};

//! Appends the kind to the export maker list (kept apart from the import list).
void RegisterExportMaker(int32_t id, XiDbExportMaker maker);
//! Empties the export maker list (the browser application's shutdown).
void ClearExportMakers();
//! Whether a kind of the id is registered.
bool HasExportMaker(int32_t id);
//! The item the first export kind of the current element's id makes, into
//! result; false when no kind has the id or its maker made nothing.
bool MakeExportItem(XiDbExportItem& result, XiResNodeReader& reader, XiDbExportGroupImp* parent,
                    XiResVariableContextImp* context);
//! Registers the export item kinds (start-up).
void RegisterExportKinds();
