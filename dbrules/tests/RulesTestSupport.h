// Shared helpers of the validation kinds' tests: the message texts, the
// registered kinds, resource elements and a typist that drives a validator
// over a string control with a selection, as an edit control would.
#pragma once

#include "database/model/XiDbValidate.h"
#include "database/model/tests/DbTestSupport.h"
#include "core/XiClock.h"
#include "core/XiDateTime.h"
#include "dbrules/XiDbValidateBeep.h"
#include "dbrules/XiDbValidateKinds.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>

namespace rulestest {

using dbtest::Definitions;
using dbtest::Entries;
using Lines = std::vector<std::string>;

//! The message texts as "<id> <arguments>", the kinds registered; both go again with it.
class RulesEnvironment : public dbtest::InstalledTexts {
public:
  RulesEnvironment()
      : dbtest::InstalledTexts({{600, "600 %s"}, {602, "602 %s %s"}, {618, "618 %s %s"}, {625, "625 %s"},
                                {682, "682"}, {687, "687"}, {2054, "2054 %d"}, {2055, "2055 %s"},
                                {2130, "2130 %d %s"}, {2080, "2080"}, {2177, "2177"}}) {
    ClearValidateMakers();
    RegisterValidateKinds();
    XiDbValidateDefImp::SetNullAsEmpty(false);
  }
  ~RulesEnvironment() {
    ClearValidateMakers();
    XiDbValidateDefImp::SetNullAsEmpty(false);
  }
  RulesEnvironment(const RulesEnvironment&) = delete;
  RulesEnvironment& operator=(const RulesEnvironment&) = delete;
};

inline XiResNode ExpressionElement(Definitions& defs, int32_t id, const XiExpr& expression) {
  XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
  EXPECT_TRUE(node->SetExpression(expression));
  return node;
}

inline XiResNode LiteralElement(Definitions& defs, int32_t id, const XiValue& value) {
  return ExpressionElement(defs, id, XiExprValueImp::Make(value));
}

//! Reads the elements, in order, as definitions of one owner of the type.
inline XiDbValidateDef ReadDefinitions(Definitions& defs, const std::vector<XiResNode>& elements,
                                       const XiValueType& type, const XiErrorGroup& sink) {
  XiDbValidateDef validation;
  for (const XiResNode& element : elements) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    EXPECT_TRUE(ReadValidateDefinition(validation, *reader, type));
  }
  return validation;
}

//! A validator over a string control with a selection.
class Typist {
public:
  explicit Typist(XiDbValidateDefImp& definition,
                  XiHandle<XiDbStringControlSelectionImp> control = XiHandle<XiDbStringControlSelectionImp>(
                      new XiDbStringControlSelectionImp()))
      : control_(control) {
    definition.CreateValidator(validator_, XiDbTextControl(control_.Get()));
  }

  //! Each character as a key; a key the validator lets through replaces the
  //! selection, as an edit control does.
  Typist& Type(const std::string& keys) {
    for (const char character : keys)
      Key(static_cast<unsigned char>(character));
    return *this;
  }
  //! One key; the answer of the validator's filter.
  bool Key(int32_t key) {
    lastKey_ = key;
    if (!validator_->FilterKey(false, lastKey_))
      return false;
    if (lastKey_ >= 256 || lastKey_ == xidbkey::kTab)
      return true;
    int32_t start = 0;
    int32_t end = 0;
    control_->GetSelection(start, end);
    std::string text = Text();
    if (lastKey_ == xidbkey::kBackspace) {
      if (start == end && start > 0)
        --start;
      text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    } else {
      text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), 1, static_cast<char>(lastKey_));
      ++start;
    }
    control_->SetText(XiString(text.c_str()));
    control_->SetSelection(start, start);
    return true;
  }
  Typist& Select(int32_t start, int32_t end) {
    control_->SetSelection(start, end);
    return *this;
  }
  std::string Text() const { return control_->Text().GetText(); }
  int32_t Caret() const {
    int32_t start = 0;
    int32_t end = 0;
    control_->GetSelection(start, end);
    return start;
  }
  int32_t LastKey() const { return lastKey_; }
  XiDbValidateImp& Validator() { return *validator_; }
  XiDbStringControlSelectionImp& Control() { return *control_; }

private:
  XiHandle<XiDbStringControlSelectionImp> control_;
  XiDbValidate validator_;
  int32_t lastKey_ = 0;
};

//! A selection control that moves on once its input is complete.
class AutoSkipControl : public XiDbStringControlSelectionImp {
public:
  bool IsAutoSkip() override { return true; }
};

//! Pins the local clock and counts beeps while it lives.
class PinnedClock {
public:
  PinnedClock(int32_t year, int32_t month, int32_t day) {
    pinned = XiLocalTime{year, month, day, 10, 0, 0};
    XiClock::SetLocalFunction([](int64_t, XiLocalTime& local) {
      local = pinned;
      return true;
    });
    beeps = 0;
    SetValidateBeep([] { ++beeps; });
  }
  ~PinnedClock() {
    XiClock::SetLocalFunction(nullptr);
    SetValidateBeep(nullptr);
  }
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;

  static inline XiLocalTime pinned;
  static inline int32_t beeps = 0;
};

inline XiValue DateValue(int32_t year, int32_t month, int32_t day) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Date));
  value.CopyFrom(XiValue::InitFromDateTime(XiDateTime::InitFromParts(year, month, day, -1, -1, -1, -1)));
  return value;
}

inline std::string DateText(const XiValue& value) {
  XiString text;
  value.AsDateTime()->Format(text, "YYYY-MM-DD", false);
  return text.GetText();
}

} // namespace rulestest
