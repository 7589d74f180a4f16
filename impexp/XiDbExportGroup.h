// The groups of export definitions: a group writes its children in order; a
// record writes them once for each matching row of its view; a definition is
// the group that a run picks by name, with its file name, description, check
// items and the references to records that its items name.
//
// A group takes its parent's view and name when it is made; its table (2033)
// or view definition (2145) replaces the view. A record whose view has the
// name of one of the run's views writes through that view instead, filtered
// by its filter. Record-count items may name a record of the definition that
// comes after them: the reference waits until the record is added and is
// reported (2034) when the definition ends without it.
#pragma once

#include "core/XiArray.h"
#include "impexp/XiDbExportItem.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiDbExportGroupImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportGroupImp, XiDbExportItemImp)
public:
  //! Group properties; the others make child items.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kViewId = 2145;
  //! Messages while reading: no such table (%s), a view definition after a table.
  static constexpr int32_t kMsgNoTable = 2007;
  static constexpr int32_t kMsgViewAfterTable = 2119;

  //! Takes the parent's view and name.
  explicit XiDbExportGroupImp(XiDbExportGroupImp* parent);
  ~XiDbExportGroupImp() override = default;

  //! True when every child's check is (stopping at the first false).
  bool Check(int32_t argument) override;
  XiString GetName() override { return name_; }
  int32_t GetRecordCount() override;
  XiDbView GetView() override { return view_; }
  //! The children in order; stops when the progress reports a cancellation.
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;
  virtual void SetView(const XiDbView& view) { view_ = view; }

  void AddChild(const XiDbExportItem& child) { children_.Append(child); }
  int32_t ChildCount() const { return children_.Count(); }
  const XiDbExportItem& ChildAt(int32_t index) const { return *children_.SlotAt(index); }

protected:
  //! A group property or a child item; false for an element that makes nothing.
  bool ReadGroupProperty(XiResNodeReader& reader, XiResVariableContextImp* context);

private:
  void ReadTable(XiResNodeReader& reader, XiResVariableContextImp* context);
  void ReadViewDefinition(XiResNodeReader& reader);

  XiString name_;
  XiTypedArray<XiDbExportItem> children_{10};
  XiDbView view_;
  uint8_t hasTable_ = 0;
};

class XiDbExportRecordImp : public XiDbExportGroupImp {
  XI_CHAINED_IDENTITY(XiDbExportRecordImp, XiDbExportGroupImp)
public:
  static constexpr int32_t kId = 2099;
  static constexpr int32_t kMsgNoView = 2005;

  //! Reads the record the reader stands on (2005 when it ends without a view).
  XiDbExportRecordImp(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);
  ~XiDbExportRecordImp() override = default;

  static XiDbExportItem Make(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);

  XiDbRowGroup GetRowGroup() override { return rowGroup_; }
  //! The row group's context, else the parent's.
  XiResVariableContextImp* GetContext() override;
  //! The matching rows (a filter walks the view to count them).
  int32_t GetRecordCount() override;
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;
  //! The run's view of the same name replaces the view, and its filter becomes the record's.
  void SetView(const XiDbView& view) override;
  //! The first (or next) row of the view for which the filter holds; false when none.
  bool MoveToMatchingRow(bool first);

private:
  //! No child is a group or a record count: nothing but the record's own walk moves its view.
  bool WritesOnlyValues() const;

  XiDbRowGroup rowGroup_;
  uint8_t hasFilter_ = 0;
  XiExpr filter_;
};

//! A reference of an item to a record of its definition that is not read yet.
class XiDbExportForwardRefImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbExportForwardRefImp)
public:
  XiDbExportForwardRefImp(XiDbExportItemImp** target, const XiString& name, XiClassId classId)
      : target_(target), name_(name), classId_(classId) {}
  ~XiDbExportForwardRefImp() override = default;

  //! Stores the child in the target when it has the name (ignoring case) and class.
  bool Resolve(const XiDbExportItem& child);
  const XiString& GetName() const { return name_; }

private:
  XiDbExportItemImp** target_; //!< a member of the referring item, which outlives the reference
  XiString name_;
  XiClassId classId_;
};

using XiDbExportForwardRef = XiHandle<XiDbExportForwardRefImp>;

class XiDbExportDefinitionImp : public XiDbExportGroupImp {
  XI_CHAINED_IDENTITY(XiDbExportDefinitionImp, XiDbExportGroupImp)
public:
  static constexpr int32_t kId = 2098;
  static constexpr int32_t kFileNameId = 2045;
  static constexpr int32_t kCheckId = 2097;
  static constexpr int32_t kDescriptionId = 2208;
  static constexpr int32_t kMsgUnresolved = 2034;

  //! Reads the definition the reader stands on.
  XiDbExportDefinitionImp(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);
  ~XiDbExportDefinitionImp() override = default;

  //! Runs the checks, sets the progress range to the records to write, writes.
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;
  void AddForwardReference(XiDbExportItemImp** target, const XiString& name, XiClassId classId) override;
  void ChildAdded(const XiDbExportItem& child) override;

  //! The file-name expression's value as text; empty without one.
  XiString GetFileName();
  //! The description, or the name when there is none.
  XiString GetTitle();

private:
  XiResActionArgument fileName_;
  std::vector<XiDbExportForwardRef> pending_;
  XiString description_;
};
