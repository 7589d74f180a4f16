// The run-time data-entry field: a resource field bound to a value through
// its value expression, as a rule a column of a row that the window's
// context holds ("Customers.Name"), else a script variable or a computed
// expression. It takes its text size, width and null rule from the column
// it shows once the window gives it its context, binds its expressions when
// the window binds, shows the value when the window opens and after every
// change the value depends on, and writes typed text back into the value
// when the focus leaves (or null with the null key), running its change
// actions, which may refuse the change; a refused change keeps the previous
// value. Every expression is evaluated in the context of the field's
// interface (the context given through the hook tree).
//
// Resource properties: 3495 value; 3801 required; 3330 empty text is null;
// 3094 limit typing; 3627 pop-up menu name; 3110 change { 3294 actions, 3500
// old-value variable }; 3111 drop-down button { 3294 actions, 3325 form
// keyword, 3986 keys press the button }; 1525, 1526, 1529, 1530, 1531, 1752
// colour expressions; 3328 null background; 1548 read-only; 1754 tooltip;
// 1554 text size and 1555 width (kept explicit); the rest as the resource
// field reads it.
#pragma once

#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrPendingInput.h"
#include "client/browser/controls/XiBrLeaveCheck.h"
#include "database/model/XiDbValidate.h"
#include "framework/resdef/XiResField.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <array>
#include <cstdint>
#include <memory>

class XiBrContextImp;
class XiDbDomainImp;
class XiDbRowImp;
class XiResElementWriter;

class XiBrFieldImp : public XiResFieldImp, public XiBrPendingInput {
  XI_CHAINED_IDENTITY(XiBrFieldImp, XiResFieldImp)
public:
  //! Bits of the explicit settings.
  static constexpr uint8_t kExplicitTextSize = 1;
  static constexpr uint8_t kExplicitWidth = 2;
  static constexpr uint8_t kExplicitAttribute16 = 4;
  static constexpr uint8_t kExplicitAttribute8 = 8;
  static constexpr uint8_t kExplicitPrompt = 16;
  //! A second prompt of a field (code 101, with the property's place).
  static constexpr int32_t kMsgSecondPrompt = 3127;
  //! A domain colour rule that does not bind in the window (%s %s: the domain's name, why).
  static constexpr int32_t kMsgColourRuleUnbound = 3298;
  //! Leave codes of the navigation sequences, under which an empty required field may be left.
  static constexpr int32_t kLeaveCodes[] = {12, 15, 16};
  //! The text size of a field whose value is no column, unless the resource gives one.
  static constexpr int32_t kComputedTextSize = 100;
  //! The question when another update stored a value the user has edited: 3009 (edited, stored), buttons 3011 and 3010.
  static constexpr int32_t kMsgStoredChanged = 3009;
  static constexpr int32_t kMsgKeepEdit = 3010;
  static constexpr int32_t kMsgTakeStored = 3011;
  //! The answer of the question box's first button.
  static constexpr int16_t kFirstButton = 0;
  //! Typing is limited as the application's setting says until the definition sets it (3094).
  XiBrFieldImp();
  ~XiBrFieldImp() override = default;

  //! The question whether the stored value replaces the user's edit (3009, buttons 3011 take and 3010
  //! keep); true only when the user chose so. Lists ask it too.
  static bool AsksToTakeStored(const XiValueImp& edited, const XiValueImp& stored);

  //! Enters the maker under the field's resource type among a form's children and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! The property at which the reader stands; false when neither the field nor its base takes it.
  virtual bool ReadProperty(XiResNodeReader& reader);

  // ---- the hook's operations
  void SetContext(XiBrContextImp& context);
  virtual void Bind(XiBrContextImp& context);
  virtual void Open();
  //! Shows the current value again.
  void RefreshValue();
  void Refresh(const XiVariableList& changes);
  //! Another update stored the record: takes the stored value when the field holds no edit of its own.
  bool MergeStoredRow(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored);
  //! An accepted selection of another window: the value shows again when that context holds it.
  void Activate(XiBrContextImp& context);
  //! The field's prompt: its text evaluated, with the field number when it has one ("(%d) %s"
  //! when the application's numbering setting is 0, else "%s (%d)"); a constant prompt, shown
  //! once, answers its label's text.
  XiString PromptText();
  //! The database of the row the value belongs to decides whether the field may be edited.
  void UpdateWriteProtection();
  void UpdateEditable() override { UpdateWriteProtection(); }
  //! A display format of the ChangeFormat action: the validator takes it (made first from the
  //! domain's validation when the field has none of its own).
  void ChangeFormat(const XiHandle<XiImp>& format);
  //! The validation (2067 template, 2068 picture, else the domain's from Open); empty without one.
  const XiDbValidateDef& GetValidation() const { return validation_; }
  const XiDbValidate& GetValidator() const { return validator_; }
  //! The leave check (3810); null without one.
  XiBrLeaveCheck* GetLeaveCheck() const { return leaveCheck_.get(); }

  // ---- values
  //! The value the field shows and writes: the value expression evaluated when it is assignable.
  XiValue GetTargetValue();
  //! Writes the text (or null) into the target; false keeps the focus in the field.
  bool StoreText(bool setNull, int32_t leaveCode);
  //! Takes what was typed into the target, as leaving the field does; false when the text is
  //! refused. With the control the focus leaves to, the field's leave check runs too. The leave
  //! code says why the focus leaves (0 when nothing moves it).
  bool AcceptInput(const XiControl* leavingTo = nullptr, int32_t leaveCode = 0);
  //! AcceptInput with the focus staying: the interface's check before an action runs.
  bool AcceptPendingInput() override { return AcceptInput(); }
  //! The script text of the value expression: the name the value is known by in the context.
  virtual XiString GetFieldName() const;
  void UpdateColors();
  //! A colour set by an action: that kind's expression goes, so the colour stays.
  void SetColor(int32_t kind, XiColor color) override;
  void SetReadOnly(bool flag);
  void SetTextSize(int32_t characters);
  //! The text size without marking it as the resource's (a validator's size).
  void ApplyTextSize(int32_t characters);
  void SetFieldWidth(int32_t formUnits);

  // ---- events
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  bool OnFocusEnter(const XiControl& control) override;
  void OnButton(const XiControl& control) override;
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  void OnChanged(const XiControl& control) override;
  //! The context-menu key: the field's pop-up menu, else the interface's.
  bool ShowPopupMenu() override;
  //! A context click: the field's pop-up menu at the point, else the interface's.
  void OnContextClick(XiPointEvent& event) override;
  //! Element 3122 with the id (1050), the value (1028, with a value expression) and the
  //! prompt's text (1562, with a prompt), for the test recorder.
  virtual bool WriteDescription(XiResElementWriter& writer);

  bool IsModified() const { return modified_ != 0; }
  //! The leave code its change actions run under; 0 while none run.
  int32_t GetExitReason() const { return changeReason_; }
  bool IsNullable() const { return nullable_ != 0; }
  bool IsRequired() const { return required_ != 0; }
  int32_t GetColumnIndex() const { return columnIndex_; }
  int32_t GetTextSize() const { return textSize_; }
  bool IsReadOnly() { return HasAttribute(kReadOnlyMask); }
  bool IsWriteProtected() const { return writeProtected_ != 0; }

protected:
  //! Reads the element into the made field (the reader stands on it), in the interface's reading scope.
  static XiControl& MakeInto(XiControl& result, XiResNodeReader& reader, XiBrFieldImp* made,
                             const XiHandle<XiImp>& itf);
  //! Element typeId with the id (1050), the value (1028, when given) and the prompt's text (1562,
  //! with a prompt).
  bool WriteDescribed(XiResElementWriter& writer, int32_t typeId, const XiValue& value);
  //! Whether the null background applies, given the field's value: when the value is null.
  virtual bool ShowsNullBackground(const XiValue& value) { return value && value->IsNull(); }
  bool EmptyIsNull() const { return emptyIsNull_ != 0; }

private:
  static constexpr int32_t kReadOnlyMask = 256;
  //! The colour arguments, in the order UpdateColors applies the plain ones.
  enum ColourSlot { kText, kBack, kColour4, kColour5, kColour6, kColour8, kColourSlots };

  //! AcceptInput's work, once at a time.
  bool TakeInput(const XiControl* leavingTo, int32_t leaveCode);
  void ReadChangeComposite(XiResNodeReader& reader);
  void ReadButtonComposite(XiResNodeReader& reader);
  void ReadPrompt(XiResNodeReader& reader);
  //! Sets the prompt control's text from the prompt expression (nothing without both).
  void ShowPrompt();
  //! The context of the field's interface; null before the window gave one.
  XiBrContextImp* Context() const { return context_; }
  void ShowValue(const XiValue& value);
  //! The validation's validator shows the value (bound again and made anew when renew is set or
  //! there is none; its text size applied); the plain text without a validation.
  void ShowValidated(const XiValue& value, bool renew);
  void MakeValidator();
  //! The validation of the value's domain when the field has none of its own.
  void TakeDomainValidation(const XiValue& value);
  void ReadValidation(XiResNodeReader& reader);
  //! A prompt defined without a text takes the description of the column the value belongs to.
  void TakeColumnDescription(const XiDbColumnImp& column);
  //! The domain's two control flags set attributes 16 and 8, unless the field decided them.
  void ApplyDomainFlags(const XiDbDomainImp& domain);
  //! The domain's colour rules become the text colour and background expressions, when the
  //! field has neither and the domain has rules: the first rule whose condition holds decides.
  void CompileDomainColours(XiDbDomainImp& domain);
  //! Binds the colour of the slot; one compiled from domain colour rules reports why it did not.
  void BindColour(ColourSlot slot, XiBrContextImp& context);
  void ApplyReadOnlyAndTooltip(bool dropConstant);
  void ApplyColour(ColourSlot slot);
  //! Refuses what was typed: false, with the beep when the application asks for it.
  bool RefuseEntry();
  //! The validator's key filter on the typed key (which it may change); false swallows the key.
  bool FilterKey(XiCharEvent& event);
  //! Enter (13 or 10) while the interface moves on with Enter: a full field lets it through.
  bool PassesEnter(int32_t code);
  bool RunChangeActions(const XiValue& old, int32_t leaveCode);
  //! After a refused change that refreshed the field: the application does its pending work while
  //! the field keeps its text (its own refreshes stop at once meanwhile).
  void CatchUpKeepingTheTypedText();
  XiInterfaceImp* Interface();

  XiBrContextImp* context_ = nullptr; //!< not counted: the interface owns it and outlives the field's use
  XiResVariableContext readingScope_;  //!< while the maker reads: the scope its action groups are read in
  XiResActionArgument valueArgument_;
  int32_t columnIndex_ = -2;
  uint8_t nullable_ = 1;
  uint8_t required_ = 0;
  XiResActionGroup changeActions_;
  XiResActionGroup buttonActions_;
  uint8_t keyPressesButton_ = 0;
  uint8_t explicitSettings_ = 0;
  uint8_t modified_ = 0;
  uint8_t accepting_ = 0; //!< the input is being taken: a script its leave check runs asks again
  uint8_t emptyIsNull_ = 1;
  XiColor backColor_{XiColor::kDefault};
  XiColor nullBackColor_{XiColor::kDefault};
  uint8_t hasOldValueVariable_ = 0;
  XiResActionArgument oldValueArgument_;
  XiHandle<XiBrContextImp> oldValueScope_; //!< the child scope that declares the old-value variable
  std::array<XiResActionArgument, kColourSlots> colours_;
  XiResActionArgument nullBackArgument_;
  XiResActionArgument readOnlyArgument_;
  XiString popupMenuName_;
  uint8_t refreshedDuringChange_ = 0;
  uint8_t updatingAllWindows_ = 0; //!< set while a refused change lets the application catch up
  XiString pendingText_;
  int32_t changeReason_ = 0;
  XiResActionArgument tooltipArgument_;
  uint8_t hasNullBackColor_ = 0;
  uint8_t writeProtected_ = 0;
  uint8_t readOnlyRequested_ = 0;
  uint8_t limitTyping_ = 0;
  int32_t textSize_ = -1;
  std::unique_ptr<XiBrLeaveCheck> leaveCheck_;
  XiDbValidateDef validation_;
  XiDbValidate validator_;
  //! The text colour and background come from domain colour rules (bits 1 and 2, by slot).
  uint8_t colourRules_ = 0;
};

class XiBrFieldHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrFieldHookImp, XiBrHookImp)
public:
  explicit XiBrFieldHookImp(XiBrFieldImp* field) : XiBrHookImp(field), field_(field) {}

  bool WantsLeaveCheck() override { return field_->IsModified(); }
  void Bind(XiBrContextImp& context) override { field_->Bind(context); }
  void Open() override { field_->Open(); }
  void Refresh(const XiVariableList& changes) override { field_->Refresh(changes); }
  void SetContext(XiBrContextImp& context) override { field_->SetContext(context); }
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override {
    return field_->MergeStoredRow(current, read, stored);
  }
  void Activate(XiBrContextImp& context) override { field_->Activate(context); }
  void WriteDescription(XiResElementWriter& writer) override { (void)field_->WriteDescription(writer); }
  void ChangeFormat(const XiHandle<XiImp>& format) override { field_->ChangeFormat(format); }

private:
  XiBrFieldImp* field_;
};
