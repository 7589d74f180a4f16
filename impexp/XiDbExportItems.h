// The export items that write one text each: fields, expressions, texts
// (fixed texts, the database's name, the view's name, a line end), record
// counts, the related records of a record set, and the checks of a
// definition. Each is read from its element by its maker (RegisterExportKinds).
#pragma once

#include "database/model/XiDbAccess.h"
#include "database/model/XiDbValidateDef.h"
#include "impexp/XiDbExportItem.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiDbExportGroupImp;

class XiDbExportFieldImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportFieldImp, XiDbExportItemImp)
public:
  static constexpr int32_t kId = 2026;
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kUseDomainFormatId = 2107;
  //! Messages: no field or variable of the name (%s); a field item without a field.
  static constexpr int32_t kMsgNoName = 2029;
  static constexpr int32_t kMsgNoField = 2008;

  XiDbExportFieldImp(XiResNodeReader& reader, XiDbExportGroupImp* parent);
  ~XiDbExportFieldImp() override = default;
  static XiDbExportItem Make(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);

  //! Nothing without a value, "" for a null one, else the formatted value.
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;

private:
  void ReadName(XiResNodeReader& reader);

  XiVariable variable_; //!< a column of the record's row or a script variable
  uint8_t useDomainFormat_ = 1;
  XiDbValidateDef validation_;
};

class XiDbExportExpressionImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportExpressionImp, XiDbExportItemImp)
public:
  static constexpr int32_t kId = 2102;
  static constexpr int32_t kExpressionId = 2043;

  XiDbExportExpressionImp(XiResNodeReader& reader, XiDbExportGroupImp* parent);
  ~XiDbExportExpressionImp() override = default;
  static XiDbExportItem Make(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);

  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;

private:
  XiResActionArgument expression_;
};

class XiDbExportTextImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportTextImp, XiDbExportItemImp)
public:
  //! A fixed text, the database's name, a line end, the view's name.
  static constexpr int32_t kTextId = 2079;
  static constexpr int32_t kDatabaseNameId = 2080;
  static constexpr int32_t kLineFeedId = 2090;
  static constexpr int32_t kViewNameId = 2101;

  //! Never delimited.
  XiDbExportTextImp(XiDbExportGroupImp* parent, const XiString& text);
  ~XiDbExportTextImp() override = default;
  static XiDbExportItem MakeText(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp*);
  static XiDbExportItem MakeDatabaseName(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                         XiResVariableContextImp*);
  static XiDbExportItem MakeLineFeed(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                     XiResVariableContextImp*);
  //! Nothing when the parent has no view.
  static XiDbExportItem MakeViewName(XiResNodeReader& reader, XiDbExportGroupImp* parent,
                                     XiResVariableContextImp*);

  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;

protected:
  bool IsFixedText() const override { return true; }

private:
  //! The common item properties of a composite element.
  static XiDbExportItem ReadCommon(XiResNodeReader& reader, XiDbExportGroupImp* parent, const XiString& text);

  XiString text_;
};

class XiDbExportRecordCountImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportRecordCountImp, XiDbExportItemImp)
public:
  static constexpr int32_t kId = 2103;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kRecordId = 2099;

  XiDbExportRecordCountImp(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);
  ~XiDbExportRecordCountImp() override = default;
  static XiDbExportItem Make(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);

  //! Its own view when it has one, else the parent's.
  XiDbView GetView() override;
  //! The named record's count, else its own view's, else the parent's.
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;

private:
  void ReadTable(XiResNodeReader& reader, XiResVariableContextImp* context);
  void ReadRecord(XiResNodeReader& reader);

  XiDbView view_;
  XiDbExportItemImp* record_ = nullptr; //!< a record of the definition, which owns it
};

class XiDbExportLinksImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportLinksImp, XiDbExportItemImp)
public:
  static constexpr int32_t kId = 2100;
  static constexpr int32_t kSetId = 2064;
  //! Messages: no record set of the name (%s); a links item without a set.
  static constexpr int32_t kMsgNoSuchSet = 2006;
  static constexpr int32_t kMsgNoSet = 2009;

  XiDbExportLinksImp(XiResNodeReader& reader, XiDbExportGroupImp* parent);
  ~XiDbExportLinksImp() override = default;
  static XiDbExportItem Make(XiResNodeReader& reader, XiDbExportGroupImp* parent, XiResVariableContextImp* context);

  //! The primary key of each record the set links to the current row.
  void Write(XiDbExportWriter& writer, XiDbProgressBarImp* progress, int32_t* counter, int32_t format) override;

private:
  XiDbSet set_;
};

class XiDbExportCheckImp : public XiDbExportItemImp {
  XI_CHAINED_IDENTITY(XiDbExportCheckImp, XiDbExportItemImp)
public:
  static constexpr int32_t kMsgNoChecker = 2010;

  //! The check number the reader stands on; 2010 when the run has no checker.
  XiDbExportCheckImp(XiResNodeReader& reader, XiDbExportGroupImp* parent);
  ~XiDbExportCheckImp() override = default;

  //! The checker's answer for the current row; true without a checker.
  bool Check(int32_t argument) override;

private:
  int32_t number_;
  XiResNode node_; //!< the check's element, for the checker
};
