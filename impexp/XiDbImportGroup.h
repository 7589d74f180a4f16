// The groups of import definitions: a group parses its children in order and
// knows where its record ends; a repeat parses its group again and again up
// to the end of the data (or of a record of its own); a switch reads a text
// and parses the case whose value it is (else its default case); a definition
// is the group that a run picks by name, with its file name, prerequisites
// and the integrity checks it suspends.
//
// End modes of a record: 0 only at the end of the data, 1 at a line feed, 2 at
// a line feed unless the next line begins with a blank or a tab.
//
// Begin and End bracket a pass: a group with a table holds a transaction on
// its database over the pass. Begin that fails ends what it began, the
// group's own transaction included. The default case of a switch takes part in
// the operations a group passes to its children like every other case.
#pragma once

#include "core/XiArray.h"
#include "impexp/XiDbImportItem.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiDbImportGroupImp : public XiDbImportItemImp {
  XI_CHAINED_IDENTITY(XiDbImportGroupImp, XiDbImportItemImp)
public:
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kEndModeId = 2087;
  //! End-mode keywords: the end of the data, a line feed, a line feed before an unindented line.
  static constexpr int32_t kEndAtDataEnd = 2088;
  static constexpr int32_t kEndAtLineFeed = 2089;
  static constexpr int32_t kEndUnlessIndented = 2091;
  static constexpr int32_t kMsgNoTable = 2007;

  //! The parent's table and name; an error group of its own.
  explicit XiDbImportGroupImp(XiDbImportExportImp* parent);
  ~XiDbImportGroupImp() override = default;

  //! The run's error tables (the run answers).
  virtual XiDbTable GetErrorValueTable();
  virtual XiDbTable GetErrorLogTable();
  virtual void SetTable(const XiDbTable& table) { table_ = table; }

  //! True when every child's check is (stopping at the first false).
  bool Check(int32_t argument) override;
  XiDbTable GetTable() override { return table_; }
  XiString GetName() override { return name_; }
  bool HasSetCheck() override;
  bool EditorFlag() override;
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  void Merge(XiDbRowImp& stored, XiDbRowImp& parsed) override;
  bool Begin() override;
  void End() override;
  void Prepare() override;
  int32_t IndexOfChild(const XiDbImportItemImp* child) const override;

  //! Whether the current record of this group ends at the position.
  bool AtRecordEnd(XiDbImportSource& source);
  void AddChild(const XiDbImportItem& child) { children_.Append(child); }
  int32_t ChildCount() const { return children_.Count(); }
  const XiDbImportItem& ChildAt(int32_t index) const { return *children_.SlotAt(index); }
  int32_t GetEndMode() const { return endMode_; }
  void SetEndMode(int32_t mode) { endMode_ = mode; }
  void SetName(const XiString& name) { name_ = name; }

protected:
  //! A group property or a child item; false when the id is neither.
  bool ReadGroupProperty(XiResNodeReader& reader, XiResVariableContextImp* context);
  //! The table of the name in the context's databases (2007 when there is none).
  XiDbTable ReadTableName(XiResNodeReader& reader, XiResVariableContextImp* context);
  //! Every child and the extra items (a switch's default case) the children's operations reach.
  virtual std::vector<XiDbImportItemImp*> Members() const;

private:
  //! The parent when it is a group, else null.
  XiDbImportGroupImp* ParentGroup() const;
  void EndOwnTransaction();

  XiTypedArray<XiDbImportItem> children_{10};
  XiDbTable table_;
  XiString name_;
  int32_t endMode_ = 0;
  uint8_t inTransaction_ = 0;
};

using XiDbImportGroup = XiHandle<XiDbImportGroupImp>;

class XiDbImportRepeatImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportRepeatImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kId = 2104;
  static constexpr int32_t kMsgNamed = 2063;
  static constexpr int32_t kMsgByPosition = 2064;

  XiDbImportRepeatImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  ~XiDbImportRepeatImp() override = default;

  //! The group again and again until its own record end.
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  //! The same in the second pass, with the links checked after each round.
  int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  XiString Describe() override;
};

class XiDbImportCaseImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportCaseImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kValueId = 2043;

  //! The case's value is its name; without one it keeps the name it inherited.
  XiDbImportCaseImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  ~XiDbImportCaseImp() override = default;

  bool HasValue() const { return hasValue_ != 0; }

private:
  int32_t hasValue_ = 0;
};

class XiDbImportSwitchImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportSwitchImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kId = 2105;
  static constexpr int32_t kCaseId = 2134;
  static constexpr int32_t kDefaultId = 2135;
  //! No case for the text (%s).
  static constexpr int32_t kCodeNoCase = 206;
  static constexpr int32_t kMsgNoCase = 2019;
  static constexpr int32_t kMsgNamed = 2066;
  static constexpr int32_t kMsgByPosition = 2067;

  XiDbImportSwitchImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  ~XiDbImportSwitchImp() override = default;

  //! Reads the switch's text and parses the case it selects (2019 and a stop when none).
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  void Merge(XiDbRowImp& stored, XiDbRowImp& parsed) override;
  XiString Describe() override;

  XiDbImportGroupImp* GetSelected() const { return selected_.Get(); }

protected:
  std::vector<XiDbImportItemImp*> Members() const override;

private:
  //! The first case whose value is the text (ignoring case), else the default.
  bool Select(XiDbImportSource& source);

  XiDbImportGroup selected_;
  XiDbImportGroup default_;
};

class XiDbImportDefinitionImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportDefinitionImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kId = 2093;
  static constexpr int32_t kFileNameId = 2045;
  static constexpr int32_t kPrerequisitesId = 2094;
  static constexpr int32_t kSuspendId = 2116;
  static constexpr int32_t kDescriptionId = 2208;
  static constexpr int32_t kNoEscapesId = 2217;
  //! No definition of the name (%s); no integrity check of the name (%s).
  static constexpr int32_t kMsgNoDefinition = 2021;
  static constexpr int32_t kMsgNoCheck = 2029;
  static constexpr int32_t kMsgDescribe = 2068;

  XiDbImportDefinitionImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  //! An empty definition (the definition editor's).
  explicit XiDbImportDefinitionImp(XiDbImportExportImp* parent) : XiDbImportGroupImp(parent) {}
  ~XiDbImportDefinitionImp() override = default;

  bool EscapesDisabled() override { return noEscapes_ != 0; }
  //! Sets the progress range to the file's size (twice it when a second pass follows), then parses.
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  //! From the start of the file again.
  int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  XiString Describe() override;
  //! False without prerequisite tables; else whether each has a first row.
  virtual bool PrerequisiteTablesFilled();

  bool IsRunnable();
  void SetChecksEnabled(bool flag);
  //! The description, or the name when there is none.
  XiString GetTitle();
  //! The file-name expression's value as text; empty without one.
  XiString GetFileName();
  bool HasRun() const { return ran_ != 0; }
  int32_t ProgressShift() override { return progressShift_; }

private:
  void ReadPrerequisites(XiResNodeReader& reader, XiResVariableContextImp* context);
  void ReadSuspendedCheck(XiResNodeReader& reader, XiResVariableContextImp* context);

  XiResActionArgument fileName_;
  std::vector<XiHandle<XiDbImportDefinitionImp>> prerequisiteDefinitions_;
  std::vector<XiDbTable> prerequisiteTables_;
  std::vector<XiDbIntegrityCheck> suspendedChecks_;
  uint8_t ran_ = 0;
  XiString description_;
  uint8_t noEscapes_ = 0;
  int32_t progressShift_ = 0;
};
