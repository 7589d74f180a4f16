// The query-open report line ("Open Query"): its seventeen settings live in
// its property row, a copy of one prototype row shared by every query-open
// line, and its run fields hold the view the run builds and the report query
// of its open block.
//
// Prepare builds the view by style (Standard: a view over the table in the
// order of its index; Template: a copy of an application view), takes a
// view of the same name the report was given in its place, binds it into
// the run context, attaches the filter, checks the query name and finds the
// required child queries. Execute makes the report query over the view and
// opens the block: the lines up to the matching close line run once per
// record. The binary record and the text element 5012 hold the settings.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "database/views/XiDbView.h"
#include "reports/engine/XiRwQuery.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <vector>

class XiRwReportQueryOpenImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportQueryOpenImp, XiRwReportLineImp)
public:
  //! Positions of the settings in the property row.
  enum Property : int32_t {
    kTableName = 0,
    kIndexName = 1,
    kQueryName = 2,
    kFilterFlag = 3,
    kSetName = 4,
    kFilterString = 5,
    kForceOutputFlag = 6,
    kRequiredChildren = 7,
    kStyleFlag = 8,
    kGroupBy = 9,
    kSortBy = 10,
    kAggregates = 11,
    kViewString = 12,
    kStyleString = 13,
    kTemplateName = 14,
    kSuffix = 15,
    kPrefix = 16,
  };
  enum Style : int16_t { kStandard = 0, kAggregate = 1, kScript = 2, kTemplate = 3 };

  // Messages of the run.
  static constexpr int32_t kMsgNoDatabase = 809;
  static constexpr int32_t kMsgNoTableName = 814;
  static constexpr int32_t kMsgNoIndexName = 815;
  static constexpr int32_t kMsgNoQueryName = 816;
  static constexpr int32_t kMsgBadQueryName = 817;
  static constexpr int32_t kMsgDuplicateQueryName = 818;
  static constexpr int32_t kMsgNoTable = 823;
  static constexpr int32_t kMsgChildOpenBefore = 824;
  static constexpr int32_t kMsgChildNotFound = 825;
  static constexpr int32_t kMsgChildNotDirect = 826;
  static constexpr int32_t kMsgNotAColumn = 827;
  static constexpr int32_t kMsgNoArgumentExpression = 828;
  static constexpr int32_t kMsgNoGroupBy = 829;
  static constexpr int32_t kMsgNoAggregates = 830;
  static constexpr int32_t kMsgNoIndex = 831;
  static constexpr int32_t kMsgNoBraces = 833;
  static constexpr int32_t kMsgNoParentheses = 834;
  static constexpr int32_t kMsgUnknownFunction = 835;
  static constexpr int32_t kMsgNestedChildren = 836;
  static constexpr int32_t kMsgPassedViewTable = 837;
  static constexpr int32_t kMsgPassedViewAggregates = 838;
  //! An access row of the view is named like a row the run context holds (%s its name).
  static constexpr int32_t kMsgRowNameTaken = 3080;
  //! The error code of a report file's failures.
  static constexpr int32_t kReportFileError = 109;

  //! A line with the default settings: FilterFlag true, every other setting empty.
  explicit XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner);
  //! A line with the settings of the element under the reader, its table and
  //! index found through the report; failures go to the reader's error object.
  XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader);
  //! The settings copied; no run fields.
  XiRwReportQueryOpenImp(const XiRwReportQueryOpenImp& other) : XiRwReportLineImp(other) {}

  //! The query name.
  XiString GetName() const override { return Text(kQueryName); }
  XiString GetCaption() const override { return Text(kQueryName); }
  XiRwReportLine Clone() const override { return XiRwReportLine(new XiRwReportQueryOpenImp(*this)); }
  XiDbRow GetCurrentRow() const override { return rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow(); }
  XiDbView GetView() const override { return view_; }
  //! With the flag the context of the view's row group, else the run context.
  XiResVariableContext GetContext(bool ownQuery) const override;
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  bool Execute(const XiRwReportConsumer& consumer) override;
  void DropQuery() override { query_.Clear(); }
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;

  // The run.
  //! The view of the settings; empty with errorText set (or kept) on failure.
  XiDbView BuildQuery(const XiRwReportConsumer& consumer, const XiResVariableContext& context);
  //! A copy of the application's view TemplateName named Prefix + name + Suffix.
  XiDbView BuildTemplateView(const XiResVariableContext& context);
  //! The view of the Aggregate style over the table: one record per group
  //! of GroupBy, one column per Aggregates item, in the order of SortBy;
  //! empty with errorText set on failure.
  XiDbView BuildAggregateView(XiDbTableImp& table, const XiResVariableContext& context);
  //! Splits an Aggregates item "{function(argument) name}" into the function
  //! code (0 sum to 4 count), the name and the argument text, all trimmed;
  //! false with errorText set (833 to 835) when it is not of that shape.
  bool ParseAggregateItem(const XiString& item, int32_t& function, XiString& name, XiString& argument);
  //! A new report query over the view; empty before a Prepare built one.
  XiRwQuery MakeQuery(const XiRwReportConsumer& consumer);
  //! The FilterString as a condition of this query; empty when blank.
  XiExpr GetFilterCondition(const XiRwReportConsumer& consumer);
  //! Every required child line has a first record for the current record.
  bool HasRequiredChildRows(const XiRwReportConsumer& consumer);
  //! The nearest query-open line around this one, or empty.
  XiRwReportQueryOpen FindEnclosingQueryLine() const;
  //! Makes the query with the name on the open-block stack and asks for a first record.
  bool ProbeFirstRecord(const XiRwReportConsumer& consumer);
  const XiRwQuery& GetQuery() const { return query_; }
  const XiDbRowGroup& GetRowGroup() const { return rowGroup_; }
  const std::vector<XiRwReportQueryOpenImp*>& GetRequiredChildLines() const { return requiredChildLines_; }

  // Settings.
  XiString Text(int32_t position) const;
  void SetText(int32_t position, const XiString& text);
  bool Flag(int32_t position) const;
  void SetFlag(int32_t position, bool flag);
  int16_t GetStyle() const;
  void SetStyle(int16_t style);
  XiString GetTableName() const { return Text(kTableName); }
  void SetTableName(const XiString& name) { SetText(kTableName, name); }
  void SetQueryName(const XiString& name) { SetText(kQueryName, name); }
  XiString GetFilterString() const { return Text(kFilterString); }
  void SetFilterString(const XiString& text) { SetText(kFilterString, text); }

  //! Finds the query-open line of the name directly inside the block the
  //! opening line (query or section) opens and inserts it into the lines in
  //! line order; 0, else the message: 824 the name is an open block's, 825
  //! no such line before the block ends, 826 one not directly inside.
  static int32_t FindRequiredChild(const XiRwReportLineImp& opener, const XiString& name,
                                   std::vector<XiRwReportQueryOpenImp*>& lines, XiRwReportQueryOpenImp** found);
  //! The texts between the commas, trimmed of blanks, empty ones dropped.
  static void SplitList(const XiString& text, XiStringArray& items);
  //! The text without blanks, tabs, carriage returns and line feeds at its ends.
  static XiString TrimBlanks(const XiString& text);

  //! The prototype row, made by the first line; empty after ReleasePrototype.
  static const XiDbRow& PeekPrototype();
  //! Lets the prototype go; lines keep their own copies.
  static void ReleasePrototype();

private:
  void ReadElement(XiResNodeReader& reader);
  //! The style of a keyword of element 5047; another keyword leaves it.
  void ReadStyleKeyword(int32_t keyword);
  //! Finds the table and index of the settings; false after reporting.
  bool ResolveTable(XiResNodeReader& reader);
  //! The database TableName names (its part before the first "."), or none.
  XiDbDatabase FindDatabaseOf(const XiString& tableName, XiString& table) const;
  //! The filter text as a condition; an error node's text in message when it fails.
  XiExpr ConditionOf(const XiString& text, const XiRwReportConsumer& consumer, XiString* message);
  //! Sets errorText to the catalogue text of the message; false.
  bool Fail(int32_t message);
  bool CheckQueryName(const XiString& name);
  //! Puts a copy of the passed view in place of the built one and gives the
  //! filter text of both; false with errorText set.
  bool TakePassedView(const XiDbView& passed, const XiString& name, const XiResVariableContext& context,
                      XiString& filterText);
  //! The script text of the passed view's own filter; empty for none and for
  //! a list selection.
  static XiString PassedFilterText(const XiDbViewImp& passed);
  //! Declares every access row of the row group in the run context, so that
  //! other queries' expressions name its rows; false with errorText set
  //! (3080) for a name the context holds already.
  bool DeclareRows(const XiResVariableContext& context);
  //! The standard view over the table, its index order kept for the run.
  XiDbView BuildStandardView(XiDbTableImp& table, const XiDbIndex& index);
  //! The group order of GroupBy over the source group; empty with errorText set.
  XiDbSortOrder MakeGroupOrder(XiDbRowGroupImp& source);
  //! The aggregate list of Aggregates over the source group; empty with errorText set.
  XiDbAggregateList MakeAggregateList(XiDbRowGroupImp& source);
  //! The SortBy order given to the aggregate view, whose first columns are
  //! its group columns; false with errorText set for a name that is no
  //! column or an aggregate column.
  bool ApplySortBy(XiDbViewImp& view, int32_t groupColumns);
  //! A name of GroupBy or SortBy that is no column: the resolution's own
  //! message, else 827 with the name, becomes errorText; false.
  bool FailColumnName(const XiErrorImp& error, const XiString& name);
  bool FindRequiredChildren();
  //! The application's answer whether a required child may have required children.
  static bool NestedRequiredChildrenAllowed();

  XiDbRowGroup rowGroup_;
  XiDbView view_;
  XiDbSortOrder indexOrder_;
  XiRwQuery query_;
  XiStringArray requiredChildNames_{10};
  std::vector<XiRwReportQueryOpenImp*> requiredChildLines_; //!< not counted: lines of the same group
};

//! The record query of a query-open line over the view it opened: the
//! filter (a script expression, empty for none) is tested in the query's
//! context, the row group is the one the view reads into.
class XiRwQueryFilterImp : public XiRwQueryImp {
  XI_CHAINED_IDENTITY(XiRwQueryFilterImp, XiRwQueryImp)
public:
  XiRwQueryFilterImp(XiRwReportImp* report, const XiExpr& filter, const XiDbView& view,
                     const XiDbRowGroup& rowGroup, const XiString& name, bool forceOutput,
                     XiRwReportLineImp* ownerLine);
};
