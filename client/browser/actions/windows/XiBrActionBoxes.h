// The actions that talk to the user through the application's modal boxes,
// and the one that switches the visible section of a form:
//
//   Section   (3112)  name: the section to show; Boolean result: shown
//   Note      (3125)  expr: the text of an information box
//   Error     (3204)  expr: the text of an error box (no focus check)
//   Ask       (3205)  3054 question, 3198..3200 button labels,
//                     3201..3203 the groups run for the answers
//   AskString (3381)  3054 prompt, 3495 the variable the entry goes into;
//                     Boolean result: OK
//
// Texts reach the boxes as data, never as a format: a "%" shows as typed.
#pragma once

#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <array>
#include <cstdint>

class XiBrActionSectionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSectionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3112;

  explicit XiBrActionSectionImp(const XiString& name);
  XiBrActionSectionImp(const XiBrActionSectionImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSectionImp(*this)); }

private:
  XiString name_;
};

class XiBrActionNoteImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionNoteImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3125;

  XiBrActionNoteImp() = default;
  XiBrActionNoteImp(const XiBrActionNoteImp& other) : XiResActionImp(other), text_(other.text_) {}

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context, XiResVariableContextImp* scope) override;
  //! The focus is asked to leave first; the box shows either way.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionNoteImp(*this)); }

protected:
  //! The text as a string; false when the argument is absent.
  bool EvaluateText(XiExprContextImp& context, XiString& text);
  void ReadText(XiResNodeReader& reader) { text_.ReadFrom(reader); }

private:
  XiResActionArgument text_;
};

class XiBrActionErrorImp : public XiBrActionNoteImp {
  XI_CHAINED_IDENTITY(XiBrActionErrorImp, XiBrActionNoteImp)
public:
  static constexpr int32_t kId = 3204;

  XiBrActionErrorImp() = default;
  XiBrActionErrorImp(const XiBrActionErrorImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionErrorImp(*this)); }
};

class XiBrActionAskImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAskImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3205;
  static constexpr int32_t kQuestionId = 3054;
  static constexpr int32_t kFirstLabelId = 3198;  //!< 3199, 3200 the second and third
  static constexpr int32_t kFirstGroupId = 3201;  //!< 3202, 3203 the second and third

  XiBrActionAskImp();
  //! The arguments copied unbound; each group cloned, so copies share none.
  XiBrActionAskImp(const XiBrActionAskImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! The first non-zero answer of the texts, then of the groups.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context, XiResVariableContextImp* scope) override;
  //! The status of the answer's group; Normal without a box, a group or a known answer.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAskImp(*this)); }

private:
  std::array<XiResActionArgument, 4> texts_; //!< the question, then the three labels
  std::array<XiResActionGroup, 3> groups_;
};

class XiBrActionAskStringImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAskStringImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3381;
  static constexpr int32_t kPromptId = 3054;
  static constexpr int32_t kVariableId = 3495;

  XiBrActionAskStringImp();
  XiBrActionAskStringImp(const XiBrActionAskStringImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context, XiResVariableContextImp* scope) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAskStringImp(*this)); }

private:
  //! The entry the user accepted, into the variable; false without a usable variable or on Cancel.
  bool AskInto(XiExprContextImp& context);

  XiResActionArgument prompt_;
  XiResActionArgument variable_;
};
