// The actions on values: Format gives a value's text through a template or
// picture written into the action, ScanString splits a text into fields at a
// delimiter or by fixed widths, and CompareRows tells whether two rows hold
// equal values.
//
//   Format      (3505)  3022 the value; 2067 templates, 2068 pictures; VarString result
//   ScanString  (3794)  3055 the source variable, 3795 the delimiter, 3096 merge delimiters,
//                       3796 keep the source, 3002 the fields; Boolean result
//     field     (3002)  3495 the target, 3797 a date picture, 3798 the true text, 3799 the
//                       false text, 3800 quoted, 3801 required, 3802 the width
//   CompareRows (3583)  3584 the first row, 3585 the second; Boolean result
//
// ScanString without a delimiter scans by the fields' widths when every field
// has one, else at commas; an empty delimiter text means a comma too. Unless
// the source is kept, what the fields did not take is written back into it.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "database/model/XiDbValidateDef.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XiBrActionFormatImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFormatImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3505;
  static constexpr int32_t kValueId = 3022;
  //! The definitions a Format lays its value into: a template or a picture; other kinds are no format.
  static constexpr int32_t kTemplateId = 2067;
  static constexpr int32_t kPictureId = 2068;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! The value's text by the definition; a null result when the value is absent or does not check.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFormatImp(*this)); }
  //! The value's dependence on the variables.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context, XiResVariableContextImp* scope) override {
    return value_.DependsOn(list, context, scope);
  }

private:
  explicit XiBrActionFormatImp(XiResNodeReader& reader);
  XiBrActionFormatImp(const XiBrActionFormatImp& other);

  XiResActionArgument value_;
  XiDbValidateDef definition_; //!< shared by the copies
};

//! One field of a scan: where its text goes and how it is read.
class XiBrScanField {
public:
  static constexpr int32_t kId = 3002;
  static constexpr int32_t kTargetId = 3495;
  static constexpr int32_t kDatePictureId = 3797;
  static constexpr int32_t kTrueTextId = 3798;
  static constexpr int32_t kFalseTextId = 3799;
  static constexpr int32_t kQuotedId = 3800;
  static constexpr int32_t kRequiredId = 3801;
  static constexpr int32_t kWidthId = 3802;

  XiBrScanField() = default;
  XiBrScanField(const XiBrScanField& other);
  XiBrScanField& operator=(const XiBrScanField&) = delete;

  //! The children of the field's node; others reported.
  void ReadFromNode(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context);
  bool IsQuoted(XiExprContextImp& context);
  //! The width for a fixed-width scan; 0 when absent.
  int32_t GetWidth(XiExprContextImp& context);
  //! The field's text (trimmed, quotes taken off a quoted field) into the target: the true or false
  //! text as a Boolean, else by the date picture or as text; an empty text as a null. False for a
  //! date that does not read, a target that takes nothing, or a required field that is missing.
  bool Store(XiExprContextImp& context, const std::string& text, bool present);

private:
  XiResActionArgument target_, datePicture_, trueText_, falseText_, quoted_, required_, width_;
};

class XiBrActionScanStringImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionScanStringImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3794;
  static constexpr int32_t kDelimiterId = 3795;
  static constexpr int32_t kMergeId = 3096;
  static constexpr int32_t kKeepSourceId = 3796;
  static constexpr int32_t kSourceId = 3055;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! True when every field was stored; the remainder back into the source unless it is kept.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionScanStringImp(*this)); }

private:
  explicit XiBrActionScanStringImp(XiResNodeReader& reader);
  XiBrActionScanStringImp(const XiBrActionScanStringImp& other);

  //! The next field of a delimited scan off the front of the rest.
  static std::string TakeDelimited(std::string& rest, const std::string& delimiter, bool merge, bool quoted);

  XiResActionArgument delimiter_, merge_, keepSource_, source_;
  std::vector<std::unique_ptr<XiBrScanField>> fields_;
};

class XiBrActionCompareRowsImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCompareRowsImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3583;
  static constexpr int32_t kFirstId = 3584;
  static constexpr int32_t kSecondId = 3585;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Whether both rows have a current row and every column holds the same value.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCompareRowsImp(*this)); }

private:
  explicit XiBrActionCompareRowsImp(XiResNodeReader& reader);
  XiBrActionCompareRowsImp(const XiBrActionCompareRowsImp& other) = default;

  XiBrRowArgument first_, second_;
};
