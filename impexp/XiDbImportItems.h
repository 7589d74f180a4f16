// The leaves of import definitions: the field, which converts its text into
// a table column of the record's row or a script variable; the expression,
// which computes such a value without reading text; the check, which asks the
// run's checker. Each is read from its element by its maker (RegisterImportKinds).
//
// Date formats are written in the letters of the regional settings (d, M, y,
// H, h, m, s, t): dd/MM/yyyy reads 28/02/2025.
#pragma once

#include "database/model/XiDbAccess.h"
#include "impexp/XiDbImportItem.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

//! The picture of the date-time letters for a format in the regional settings' letters.
XiString ImportDatePicture(const XiString& format);

class XiDbImportFieldImp : public XiDbImportItemImp {
  XI_CHAINED_IDENTITY(XiDbImportFieldImp, XiDbImportItemImp)
public:
  static constexpr int32_t kId = 2026;
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kSetId = 2064;
  static constexpr int32_t kTrueTextId = 2083;
  static constexpr int32_t kFalseTextId = 2084;
  static constexpr int32_t kDateFormatId = 2085;
  static constexpr int32_t kDefaultId = 2135;
  static constexpr int32_t kStripZerosId = 2224;
  //! Reading: no column or variable of the name (%s), no record set of the name (%s).
  static constexpr int32_t kMsgNoName = 2029;
  static constexpr int32_t kMsgNoSet = 2006;
  //! Parsing (code 200): an empty text for a column without nulls (%s); a date
  //! that does not match (%s text, %s column); a value the domain refuses (%s
  //! column, %s its message) or refuses without a message, or a text that does
  //! not convert to the target's type (%s value, %s column).
  static constexpr int32_t kCodeValue = 200;
  static constexpr int32_t kMsgEmpty = 2159;
  static constexpr int32_t kMsgBadDate = 2092;
  static constexpr int32_t kMsgRefused = 2171;
  static constexpr int32_t kMsgRefusedValue = 2132;
  //! The second pass (code 203): no owner row (%s text, %s table), no stored
  //! row (%s table), the rows not linked.
  static constexpr int32_t kCodeLink = 203;
  static constexpr int32_t kMsgNoOwner = 2013;
  static constexpr int32_t kMsgNoStored = 2014;
  static constexpr int32_t kMsgNotLinked = 2015;
  //! Descriptions: by name (%s), by record set (%s), by position (%d, %s).
  static constexpr int32_t kMsgNamed = 2061;
  static constexpr int32_t kMsgBySet = 2065;
  static constexpr int32_t kMsgByPosition = 2062;

  //! Reads the field the reader stands on; the definition resource's sink receives its reports.
  XiDbImportFieldImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  //! An empty field without a target (the definition editor's).
  XiDbImportFieldImp(XiDbImportExportImp* parent, const XiError& sink) : XiDbImportItemImp(parent, sink) {}
  ~XiDbImportFieldImp() override = default;

  bool HasSetCheck() override { return static_cast<bool>(set_); }
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  void Merge(XiDbRowImp& stored, XiDbRowImp& parsed) override;
  bool CheckSetLink(XiDbImportSource& source) override;
  XiString Describe() override;
  void MarkMissing() override;

  const XiString& GetText() const { return text_; }
  const XiDbColumn& GetColumn() const { return column_; }

private:
  void ReadName(XiResNodeReader& reader);
  void ReadSet(XiResNodeReader& reader);
  //! The column's value in the current row, or the variable's value.
  XiValue Target() const;
  XiString TargetName() const;
  int32_t ParseEmpty(XiDbImportSource& source, XiValueImp& target);
  //! False when the text does not convert to the target's type.
  bool Convert(XiDbImportSource& source, XiValueImp& target);
  int32_t Validate(XiDbImportSource& source, XiValue& target);
  void AssignDefault(XiValueImp& target);

  XiDbRowGroup rowGroup_;
  XiDbColumn column_;
  XiValue variable_;
  XiString name_;
  XiString trueText_;
  XiString falseText_;
  XiString dateFormat_;
  XiDbSet set_;
  XiString text_;
  XiResActionArgument default_;
  uint8_t stripZeros_ = 0;
};

class XiDbImportExpressionImp : public XiDbImportItemImp {
  XI_CHAINED_IDENTITY(XiDbImportExpressionImp, XiDbImportItemImp)
public:
  static constexpr int32_t kId = 2102;
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kDateFormatId = 2085;
  static constexpr int32_t kExpressionId = 2086;

  XiDbImportExpressionImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  //! An empty expression without a target, with an error group of its own.
  explicit XiDbImportExpressionImp(XiDbImportExportImp* parent);
  ~XiDbImportExpressionImp() override = default;

  //! The context of its row group when its target is a column, else the parent's.
  XiResVariableContextImp* GetContext() override;
  bool ReadsText() override { return false; }
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  void Merge(XiDbRowImp& stored, XiDbRowImp& parsed) override;

private:
  void ReadName(XiResNodeReader& reader);

  XiDbRowGroup rowGroup_;
  XiDbColumn column_;
  XiValue variable_;
  XiResActionArgument expression_;
  XiString dateFormat_;
};

class XiDbImportCheckImp : public XiDbImportItemImp {
  XI_CHAINED_IDENTITY(XiDbImportCheckImp, XiDbImportItemImp)
public:
  static constexpr int32_t kId = 2097;
  //! No checker (code 101); a failed check (%d the start line, %s the checker's message).
  static constexpr int32_t kCodeNoChecker = 101;
  static constexpr int32_t kMsgNoChecker = 2010;
  static constexpr int32_t kMsgFailed = 2022;

  //! The check number the reader stands on.
  XiDbImportCheckImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  ~XiDbImportCheckImp() override = default;

  bool ReadsText() override { return false; }
  //! The checker's answer over the record's row (the argument: the record's
  //! start line); false only when the checker answers that the check failed.
  bool Check(int32_t startLine) override;

private:
  int32_t number_;
  XiResNode node_;
};

//! Registers the import item kinds (start-up).
void RegisterImportKinds();
