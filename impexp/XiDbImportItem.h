// The base of every item of an import definition: the statuses that parsing
// returns, the operations a group passes to its children and the one routine
// that cuts an item's text out of the current record (ReadText).
//
// Statuses of Parse and Recheck:
//   0 go on   1 the record ended before all its text items were read
//   2 the group's end held before anything was read (the end of the data for
//     the outermost group)   3 the record has an error, the run goes on
//   4 stop the run
//
// Cutting a text: an unquoted delimited item ends at a comma or the line's
// end; an item with a width takes exactly that many characters (counting
// escape backslashes, and the blanks and quote before a quoted value) and
// passes commas over; a quoted value may hold commas and keeps what lies
// between its quotes, what follows the closing quote up to the item's end
// being dropped. A backslash escapes the next character (n: a line feed, t: a
// tab) unless the definition disables escapes. Blanks around the text are
// removed unless it begins with a double quote.
#pragma once

#include "core/XiError.h"
#include "database/filedb/XiDbConversion.h"
#include "impexp/XiDbImportExport.h"
#include "impexp/XiDbImportSource.h"

#include <cstdint>

class XiDbImportItemImp;
using XiDbImportItem = XiHandle<XiDbImportItemImp>;

class XiDbImportItemImp : public XiDbImportExportImp {
  XI_CHAINED_IDENTITY(XiDbImportItemImp, XiDbImportExportImp)
public:
  enum Status : int32_t { kGoOn = 0, kShort = 1, kEnded = 2, kRecordError = 3, kStop = 4 };
  //! Codes and messages of ReadText and ReportError: text after a closing quote (%s: the item).
  static constexpr int32_t kCodeBadQuote = 206;
  static constexpr int32_t kMsgBadQuote = 2012;
  //! An item's description without one of its own.
  static constexpr int32_t kMsgItem = 2060;

  XiDbImportItemImp(XiDbImportExportImp* parent, const XiError& sink)
      : XiDbImportExportImp(parent), sink_(sink) {}
  ~XiDbImportItemImp() override = default;

  //! The item checks a record-set link in the second pass.
  virtual bool HasSetCheck() { return false; }
  //! The item takes text from the record.
  virtual bool ReadsText() { return true; }
  // The parent answers these (the run in the end).
  virtual int32_t GetErrorCount();
  virtual int32_t GetErrorLimit();
  virtual bool EditorFlag() { return false; }
  virtual int32_t GetMode();
  //! Progress may be null.
  virtual int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) { return kGoOn; }
  //! The second pass; Parse unless the item does more.
  virtual int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) { return Parse(source, progress); }
  //! The item's columns of the parsed row go into the stored row.
  virtual void Merge(XiDbRowImp& stored, XiDbRowImp& parsed) {}
  //! False stops the run.
  virtual bool CheckSetLink(XiDbImportSource& source) { return true; }
  virtual void CountError();
  //! The text naming the item in messages.
  virtual XiString Describe();
  virtual bool EditorCheck() { return true; }
  //! Before and after a pass (transactions); false when the pass cannot begin.
  virtual bool Begin() { return true; }
  virtual void End() {}
  //! A field of the record got a value.
  virtual void NoteValue() {}
  //! The record ended before the item.
  virtual void MarkMissing() {}
  //! The start of a run (records fix their write modes).
  virtual void Prepare() {}
  //! The child's position among the item's children, or -1 (only groups have children).
  virtual int32_t IndexOfChild(const XiDbImportItemImp* child) const { return -1; }
  //! The run's definition of the name (ignoring case), or null; the run answers.
  virtual XiDbImportItemImp* FindDefinitionItem(const XiString& name);
  //! The run's error sink; the run answers.
  virtual XiError GetRunErrorSink();
  //! Where the items of the definition report instead of the reader's sink; empty: the reader's.
  virtual XiError GetDefinitionSink();
  //! The sink the items an element makes under the parent report to.
  static XiError DefinitionSinkFor(XiResNodeReader& reader, XiDbImportExportImp* parent);
  //! Progress positions are file offsets shifted right by this much, so that
  //! twice the size of a large file still fits the bar; the definition answers.
  virtual int32_t ProgressShift();

  //! Moves the bar (when there is one) to the file offset.
  void ShowProgress(XiDbProgressBarImp* progress, int64_t offset);
  //! Whether the bar (when there is one) asks to stop.
  static bool Cancelled(XiDbProgressBarImp* progress) { return progress && progress->IsCancelled(); }

  //! Cuts the item's text out of the record into result; false stops the run.
  bool ReadText(XiDbImportSource& source, XiString& result);
  //! Reports the code with message 610 (the source's line and file name, text)
  //! to the item's sink; the sink's answer (false when it has reached its limit).
  bool ReportError(XiDbImportSource& source, int32_t code, const XiString& text);
  //! Width (2081) and quotes (2082); false for another property.
  bool ReadItemProperty(XiResNodeReader& reader) { return ReadCommonProperty(reader); }
  //! The column of the name in the row group of the item or an ancestor, else the
  //! script variable of the name in the context or an enclosing scope; false for none.
  bool ResolveTarget(const XiString& name, XiDbRowGroup& group, XiDbColumn& column, XiValue& variable);

  const XiError& GetErrorSink() const { return sink_; }
  void SetErrorSink(const XiError& sink) { sink_ = sink; }

protected:
  XiDbImportItemImp* ParentItem() const { return static_cast<XiDbImportItemImp*>(GetParent()); }
  //! "The position among the parent's children, the parent's description", in the message.
  XiString DescribeByPosition(int32_t message);

private:
  XiError sink_;
};

//! Makes an import item under the parent (an import group).
template <class Item>
XiDbImportExport MakeImportItemOf(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                  XiResVariableContextImp* context) {
  return XiDbImportExport(new Item(reader, parent, context));
}
