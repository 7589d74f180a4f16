// The query-open report line ("Open Query"): the settings of the query that
// walks the rows of one table or view, as the binary record and the text
// element 5012 hold them. Running the query arrives with the report queries.
//
// All query-open lines share one property row naming their settings' keys;
// the first line made builds it, ReleaseSharedRow lets it go at shutdown.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "reports/engine/XiRwReportLine.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

//! The keys of the query-open settings, shared by every query-open line.
class XiRwQueryOpenKeysImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwQueryOpenKeysImp)
public:
  XiRwQueryOpenKeysImp();
  const XiStringArray& GetKeys() const { return keys_; }

private:
  XiStringArray keys_{10};
};

using XiRwQueryOpenKeys = XiHandle<XiRwQueryOpenKeysImp>;

class XiRwReportQueryOpenImp : public XiRwReportLineImp {
  XI_CHAINED_IDENTITY(XiRwReportQueryOpenImp, XiRwReportLineImp)
public:
  //! A line with the default settings.
  explicit XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner);
  //! A line with the settings of the element under the reader; children it
  //! does not know are reported as unexpected.
  XiRwReportQueryOpenImp(XiRwReportLineGroupImp* owner, XiResNodeReader& reader);

  //! The query name.
  XiString GetName() const override { return queryName_; }
  XiString GetCaption() const override { return queryName_; }
  XiRwReportLine Clone() const override { return XiRwReportLine(new XiRwReportQueryOpenImp(*this)); }
  //! Names its block on the group's stack of open blocks for the close line.
  bool Prepare(const XiRwReportConsumer& consumer, const XiResVariableContext& context) override;
  bool ReadBinary(std::istream& in) override;
  bool WriteBinary(std::ostream& out) const override;
  bool WriteText(XiResElementWriter& writer) const override;

  const XiString& GetTableName() const { return tableName_; }
  void SetTableName(const XiString& name) { tableName_ = name; }
  void SetQueryName(const XiString& name) { queryName_ = name; }
  const XiString& GetFilterString() const { return filterString_; }
  void SetFilterString(const XiString& text) { filterString_ = text; }
  int32_t GetStyle() const { return style_; }
  const XiRwQueryOpenKeys& GetSharedRow() const { return sharedRow_; }

  //! Empties the shared row's handle; lines that still hold it keep it alive.
  static void ReleaseSharedRow();
  //! The shared row as it stands (empty before the first line or after a release).
  static const XiRwQueryOpenKeys& PeekSharedRow();

private:
  void ReadElement(XiResNodeReader& reader);

  XiRwQueryOpenKeys sharedRow_;
  XiString tableName_;
  XiString indexName_;
  XiString queryName_;
  XiString filterString_;
  XiString setName_;
  uint8_t filterFlag_ = 1;
  uint8_t forceOutput_ = 0;
  XiString requiredChildren_;
  int32_t style_ = 0;
  XiString groupBy_;
  XiString sortBy_;
  XiString aggregates_;
  XiString viewString_;
  XiString templateName_;
  XiString suffix_;
  XiString prefix_;
};

using XiRwReportQueryOpen = XiHandle<XiRwReportQueryOpenImp>;
