/*
 * Formats and edits texts by a template in which some letters are placeholders and the other
 * characters are shown as they stand. The validator keeps just the characters that fill
 * placeholders in input_, converts between caret positions and input indexes, and lays the input
 * into the template again after a change. Classify decides for each position whether a key fits,
 * both while typing and in the final check. Date templates also take relative entries such as
 * "+3W", which are held as typed and become a date when the value is read. Show has to run first,
 * as it sets the input and the text that Escape restores.
 */
#include "dbrules/XiDbValidateDefTemplate.h"

#include "core/XiDateTime.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbCharClass.h"
#include "dbrules/XiDbRulesInternal.h"
#include "dbrules/XiDbValidateBeep.h"

#include <algorithm>
#include <cstdlib>

XI_DEFINE_IDENTITY(XiDbValidateDefTemplateImp)
XI_DEFINE_IDENTITY(XiDbValidateTemplateImp)

using xidbrules::CodeOf;

namespace {

bool IsPlaceholderAt(const std::string& text, size_t position) {
  switch (text[position]) {
  case '9':
  case '8':
  case 'A':
  case 'N':
  case 'n':
  case 'B':
  case 'X':
  case 'D':
  case 'Y':
  case 'H':
  case 'S':
  case 'h':
  case 's':
  case 'a': return true;
  // An "M" after "A", like an "m" after "a", is literal text. "hh:mm am" therefore has five
  // placeholders, and its last "m" is not one of them.
  case 'M': return position == 0 || text[position - 1] != 'A';
  case 'm': return position == 0 || text[position - 1] != 'a';
  default: return false;
  }
}

int32_t PlaceholderCount(const std::string& text) {
  int32_t count = 0;
  for (size_t position = 0; position < text.size(); ++position)
    count += IsPlaceholderAt(text, position) ? 1 : 0;
  return count;
}

//! The template's placeholder letters alone: the picture of a fields-only date text.
XiString FieldsPicture(const std::string& text) {
  // The input holds no separators, so parsing it needs a picture without them: "MM/DD/YYYY"
  // becomes "MMDDYYYY", which fits "12312024".
  std::string picture;
  for (size_t position = 0; position < text.size(); ++position) {
    if (IsPlaceholderAt(text, position))
      picture += text[position];
  }
  return XiString(picture.c_str());
}

//! A number's text padded on the left with "0" to the template's 9 and 8
//! positions when the template has a 9.
std::string PaddedNumber(const std::string& templateText, std::string text) {
  if (templateText.find('9') == std::string::npos)
    return text;
  // The "8" positions count too once there is a "9": 12 in "8889" becomes "0012". A longer number
  // is left uncut.
  const auto digits = static_cast<size_t>(std::count_if(templateText.begin(), templateText.end(),
                                                        [](char character) { return character == '9' || character == '8'; }));
  if (text.size() < digits)
    text.insert(0, digits - text.size(), '0');
  return text;
}

bool IsDateCode(XiTypeCode code) {
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}

bool IsWholeNumberCode(XiTypeCode code) { return code == XiTypeCode::ShortInt || code == XiTypeCode::LongInt; }

bool IsNullAsEmpty(const XiValue& value) {
  // A missing value counts as empty in either mode, a null one only while null-as-empty is on.
  return !value || (XiDbValidateDefImp::GetNullAsEmpty() && value->IsNull());
}

int32_t UnitOf(char letter) {
  switch (xidbchar::ToUpper(CodeOf(letter))) {
  case 'D': return 1;
  case 'W': return 2;
  case 'M': return 3;
  case 'Y': return 4;
  default: return 0;
  }
}

// The key must fit a character before it is narrowed, or a larger code could turn into one of the
// letters.
bool IsUnitLetter(int32_t key) { return key < 256 && UnitOf(static_cast<char>(key)) != 0; }

XiDbValidateTemplateImp* TemplateValidator(XiDbValidateImp& validator) {
  return validator.IsKindOf(XiDbValidateTemplateImp::StaticClassId()) ? static_cast<XiDbValidateTemplateImp*>(&validator)
                                                                       : nullptr;
}

} // namespace

std::string LayIntoTemplate(const std::string& templateText, const std::string& input) {
  if (XiDbValidateDefImp::GetNullAsEmpty() && input.empty())
    return std::string();
  std::string shown;
  size_t next = 0;
  // Input is used in order, and positions beyond it show blanks: "5551" in "999-9999" gives "555-1
  // ". Input beyond the last placeholder is not shown.
  for (size_t position = 0; position < templateText.size(); ++position) {
    if (!IsPlaceholderAt(templateText, position))
      shown += templateText[position];
    else
      shown += next < input.size() ? input[next++] : ' ';
  }
  return shown;
}

// Definition ------------------------------------------------------------------

void XiDbValidateDefTemplateImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  XiHandle<XiDbValidateDefTemplateImp> made(new XiDbValidateDefTemplateImp());
  made->ReadExpression(reader);
  definition = XiDbValidateDef(made.Get());
}

void XiDbValidateDefTemplateImp::CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) {
  validator = XiDbValidate(new XiDbValidateTemplateImp(XiDbValidateDef(this), control));
}

XiString& XiDbValidateDefTemplateImp::FormatValue(XiString& text, const XiValue& value) {
  if (IsNullAsEmpty(value)) {
    text = XiString();
    return text;
  }
  const std::string templateText = GetText().GetText();
  const XiTypeCode code = value->GetTypeCode();
  if (IsDateCode(code)) {
    // A null date gives an empty text instead of the template's bare separators.
    text = XiString();
    if (!value->IsNull())
      value.AsDateTime()->Format(text, GetText(), false);
    return text;
  }
  std::string own = value->ToString().GetText();
  if (IsWholeNumberCode(code))
    own = PaddedNumber(templateText, own);
  text = XiString(LayIntoTemplate(templateText, own).c_str());
  return text;
}

void XiDbValidateDefTemplateImp::ReadValue(XiDbValidateImp& validator, XiValue& value) {
  if (XiDbValidateTemplateImp* typing = TemplateValidator(validator))
    typing->Read(value);
}

void XiDbValidateDefTemplateImp::ShowValue(XiDbValidateImp& validator, const XiValue& value) {
  if (XiDbValidateTemplateImp* typing = TemplateValidator(validator))
    typing->Show(value);
}

bool XiDbValidateDefTemplateImp::FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) {
  XiDbValidateTemplateImp* typing = TemplateValidator(validator);
  return typing ? typing->Filter(checkOnly, key) : true;
}

bool XiDbValidateDefTemplateImp::ValidateText(XiDbValidateImp& validator) {
  XiDbValidateTemplateImp* typing = TemplateValidator(validator);
  return typing ? typing->Validate(*this) : true;
}

// Validator -------------------------------------------------------------------

XiDbValidateTemplateImp::XiDbValidateTemplateImp(const XiDbValidateDef& definition, const XiDbTextControl& control)
    : XiDbValidateImp(definition, control) {
  editValue_ = XiValue::InitOfType(XiValueType(new XiDbDomainImp(XiTypeCode::DateTime)));
}

std::string XiDbValidateTemplateImp::Template() const {
  // A format set by ApplyFormat goes before the definition's own text. Typing, layout and parsing
  // ask here, so they follow the same template.
  if (!override_.IsEmpty())
    return override_.GetText();
  return static_cast<const XiDbValidateDefTemplateImp&>(*GetDefinition()).GetText().GetText();
}

bool XiDbValidateTemplateImp::ApplyFormat(const XiDbValidateFormat& format) {
  if (!format)
    return false;
  XiValue value;
  format->Get(value, nullptr);
  if (!value)
    return false;
  override_ = value.AsString();
  return true;
}

void XiDbValidateTemplateImp::ConvertText(const XiString& text, XiValue& value) {
  xidbrules::ConvertOnOwnString(*this, text, value);
}

// Tells what a key would be at a template position. With typing true, a key that starts a relative
// entry also changes the validator's state, so a mere check must pass false.
XiDbValidateTemplateImp::Class XiDbValidateTemplateImp::Classify(int32_t key, int32_t position, bool typing) {
  const bool digit = xidbchar::IsDigit(key);
  if (relative_ != 0) {
    // A relative entry is a sign or "=", then digits, then at most one unit letter. The last
    // character is enough to decide: digits may not follow a letter, and a letter must follow a
    // digit, so nothing fits after "+3W".
    const int32_t last = input_.empty() ? -1 : CodeOf(input_.back());
    if (digit)
      return !input_.empty() && !xidbchar::IsLetter(last) ? kFree : kRefused;
    if (IsUnitLetter(key))
      return !input_.empty() && xidbchar::IsDigit(last) ? kFree : kRefused;
    if ((key == '+' || key == '-') && position == 1 && relativeToValue_ != 0)
      return kFree;
    return kRefused;
  }
  const std::string templateText = Template();
  if (position < 0 || position >= static_cast<int32_t>(templateText.size()))
    return kPastEnd;
  const auto at = static_cast<size_t>(position);
  if (!IsPlaceholderAt(templateText, at))
    return kLiteral;
  const bool letter = xidbchar::IsLetter(key);
  switch (templateText[at]) {
  case '9': return digit ? kFree : kRefused;
  case '8': return digit || key == ' ' ? kFree : kRefused;
  case 'A':
  case 'N':
  case 'n': return letter ? kFree : kRefused;
  case 'B': return letter || key == ' ' ? kFree : kRefused;
  case 'X': return xidbchar::IsPrintable(key) ? kFree : kRefused;
  case 'a': {
    const int32_t upper = xidbchar::ToUpper(key);
    return upper == 'A' || upper == 'P' || key == '+' || key == '-' ? kDateTime : kRefused;
  }
  case 'D':
  case 'Y':
  case 'M': break;
  default: return digit ? kDateTime : kRefused;
  }
  if (digit)
    return kDateTime;
  // Only "D", "M" and "Y" get this far, so a relative entry can start just where the template
  // begins with one of them. "=" counts from the present value, a sign alone does not.
  if (key == '=' && position == 0) {
    if (typing)
      relative_ = relativeToValue_ = 1;
    return kFree;
  }
  if ((key == '+' || key == '-') && (position == 0 || (position == 1 && relativeToValue_ != 0))) {
    if (typing) {
      // The sign replaces what was typed before, as a relative entry cannot be mixed with date
      // fields.
      input_.clear();
      if (position == 0)
        relative_ = 1;
    }
    return kFree;
  }
  return kRefused;
}

int32_t XiDbValidateTemplateImp::DisplayToInput(int32_t position) const {
  if (relative_ != 0)
    return position;
  const std::string templateText = Template();
  int32_t count = 0;
  // Counts the placeholders left of the position: in "999-9999" both 3 and 4 give 3, since the "-"
  // has no input character.
  for (size_t at = 0; at < templateText.size() && static_cast<int32_t>(at) < position; ++at)
    count += IsPlaceholderAt(templateText, at) ? 1 : 0;
  return count;
}

int32_t XiDbValidateTemplateImp::InputToDisplay(int32_t index) const {
  if (relative_ != 0)
    return index;
  const std::string templateText = Template();
  int32_t count = 0;
  for (size_t at = 0; at < templateText.size(); ++at) {
    if (!IsPlaceholderAt(templateText, at))
      continue;
    // Gives the placeholder's own position, so the caret lands behind any separator: index 3 in
    // "999-9999" gives 4. An index past the last placeholder gives the template's end.
    if (count++ == index)
      return static_cast<int32_t>(at);
  }
  return static_cast<int32_t>(templateText.size());
}

// Applies one key at the caret. False means the key was not used here, and Filter then returns
// true for it.
bool XiDbValidateTemplateImp::InsertKey(bool checkOnly, int32_t key, int32_t& caret, bool& changed) {
  if (key == xidbkey::kDelete || key == xidbkey::kDeleteKey) {
    if (DisplayToInput(caret) >= static_cast<int32_t>(input_.size()))
      return true;
    // Delete is carried out as a backspace from one position further right.
    ++caret;
    key = xidbkey::kBackspace;
  }
  if (key == xidbkey::kBackspace) {
    if (checkOnly)
      return false;
    const int32_t index = DisplayToInput(caret);
    if (index == 0)
      return true;
    changed = true;
    // The caret can stand beyond the typed text, where there is nothing to erase and it just moves
    // back.
    if (index <= static_cast<int32_t>(input_.size())) {
      Control().SetModified(true);
      input_.erase(static_cast<size_t>(index - 1), 1);
    }
    caret = InputToDisplay(index - 1);
    // A relative entry takes digits only after its first character, so once it is empty the state
    // has to end or each further digit would be refused.
    if (input_.empty())
      ClearRelative();
    return true;
  }
  if (key >= xidbkey::kFirstKey || !xidbchar::IsPrintable(key) || checkOnly)
    return false;
  changed = true;
  // Classified once per position: the relative-entry keys change the state.
  Class found = Classify(key, caret, true);
  // Separators are passed over until a placeholder or the end is found. Typing "-" at position 3
  // of "999-9999" therefore moves the caret to 4, where the key is refused and nothing is added.
  while (found == kLiteral)
    found = Classify(key, ++caret, true);
  if (found == kPastEnd && beep_ != 0)
    ValidateBeep();
  if (found == kRefused || found == kPastEnd)
    return true;
  const std::string templateText = Template();
  const auto index = static_cast<size_t>(DisplayToInput(caret));
  // Blanks fill the gap when the caret is beyond the typed text, so that each input character
  // keeps its placeholder: "55" with the caret at 5 in "999-9999" is padded to four characters.
  if (input_.size() < index)
    input_.append(index - input_.size(), ' ');
  Control().SetModified(true);
  const auto at = static_cast<size_t>(caret);
  const bool amPmNext = at + 1 < templateText.size() && templateText[at + 1] == 'a';
  char inserted = static_cast<char>(key);
  // At the "a" placeholder the keys "+" and "-" are shortcuts for "p" and "a".
  if (at < templateText.size() && templateText[at] == 'a')
    inserted = key == '+' ? 'p' : key == '-' ? 'a' : inserted;
  const auto count = static_cast<size_t>(PlaceholderCount(templateText));
  if (input_.size() > index) {
    // Inserting pushes the later characters one placeholder on, and what falls off the template's
    // end is cut. A relative entry is not tied to the placeholders and is not cut.
    input_.insert(index, 1, inserted);
    if (relative_ == 0 && input_.size() > count)
      input_.resize(count);
    // When the "a" placeholder comes directly next, it is filled in advance unless it already
    // holds "a" or "p". In "hh:mmam" typing 0930 gives the input "0930a", shown as "09:30am".
    if (amPmNext && (index + 1 >= input_.size() || (input_[index + 1] != 'a' && input_[index + 1] != 'p'))) {
      input_.insert(index + 1, 1, 'a');
      if (relative_ == 0 && input_.size() > count)
        input_.resize(count);
    }
  } else {
    input_ += inserted;
    if (amPmNext)
      input_ += 'a';
  }
  ++caret;
  return true;
}

void XiDbValidateTemplateImp::ClearRange(int32_t start, int32_t end) {
  Control().SetModified(true);
  // Clearing from the start removes the sign or "=", without which the rest is no relative entry,
  // so all of it goes.
  if (relative_ != 0 && start == 0) {
    input_.clear();
    ClearRelative();
    return;
  }
  const int32_t from = DisplayToInput(start);
  if (from > static_cast<int32_t>(input_.size()))
    return;
  const int32_t to = std::min(DisplayToInput(end), static_cast<int32_t>(input_.size()));
  // Later characters close the gap: clearing 0 to 4 of "555-1234" removes three characters and
  // leaves "123-4".
  if (to > from)
    input_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void XiDbValidateTemplateImp::ShowInput() { Control().SetText(XiString(LayIntoTemplate(Template(), input_).c_str())); }

bool XiDbValidateTemplateImp::Filter(bool checkOnly, int32_t& key) {
  const auto length = static_cast<int32_t>(Template().size());
  if (key == xidbkey::kEscape) {
    input_ = saved_;
    // The saved text belongs to an ordinary entry, so the relative state must not outlive it.
    relative_ = 0;
    ShowInput();
    Control().SetSelection(0, length);
    return false;
  }
  int32_t start = 0;
  int32_t end = 0;
  Control().GetSelection(start, end);
  bool changed = false;
  int32_t caret = start;
  if (start == end) {
    if (!InsertKey(checkOnly, key, caret, changed))
      return true;
  } else {
    changed = true;
    if (!xidbrules::MovesCaret(key, end, length, caret)) {
      switch (key) {
      case xidbkey::kBackspace:
      case xidbkey::kDelete:
      case xidbkey::kDeleteKey:
        if (!checkOnly)
          ClearRange(start, end);
        break;
      default:
        if (checkOnly)
          break;
        if (key < xidbkey::kFirstKey && xidbchar::IsPrintable(key)) {
          // The key is tested before the selection is cleared, so one that does not fit leaves the
          // text alone. If it starts a relative entry, ClearRange drops that state again and the
          // Classify call in InsertKey sets it anew.
          const Class found = Classify(key, start, true);
          if (found == kFree || found == kDateTime)
            ClearRange(start, end);
        }
        if (!InsertKey(false, key, caret, changed))
          return true;
        break;
      }
    }
  }
  start = end = caret;
  if (changed) {
    ShowInput();
    Control().SetSelection(start, end);
  }
  // Once each placeholder has its character, the key is turned into a tab for the caller.
  if (Control().IsAutoSkip() && static_cast<int32_t>(input_.size()) == PlaceholderCount(Template())) {
    key = xidbkey::kTab;
    return true;
  }
  return false;
}

void XiDbValidateTemplateImp::Show(const XiValue& value) {
  ClearRelative();
  const std::string templateText = Template();
  const XiTypeCode code = value ? value->GetTypeCode() : XiTypeCode::VarString;
  input_.clear();
  if (IsDateCode(code)) {
    if (!value->IsNull()) {
      XiString fields;
      // The date is taken as fields without separators, because input_ holds one character for
      // each placeholder.
      value.AsDateTime()->Format(fields, XiString(templateText.c_str()), true);
      input_ = fields.GetText();
      editValue_.CopyFrom(value);
    }
  } else {
    if (!IsNullAsEmpty(value))
      input_ = value->ToString().GetText();
    if (IsWholeNumberCode(code) && !IsNullAsEmpty(value))
      input_ = PaddedNumber(templateText, input_);
    // A text is input only as far as the template shows it: characters past its placeholders would
    // stay hidden in the input, come back while it is edited and be stored with it.
    const auto count = static_cast<size_t>(PlaceholderCount(templateText));
    if ((code == XiTypeCode::String || code == XiTypeCode::VarString) && count > 0 && input_.size() > count)
      input_.resize(count);
    editValue_->SetNull(true);
  }
  ShowInput();
  // Saved after padding and cutting, so Escape brings back what was shown.
  saved_ = input_;
}

void XiDbValidateTemplateImp::Read(XiValue& value) {
  if (relative_ != 0) {
    ReadRelative(value);
    return;
  }
  // An input of blanks alone clears the value, whatever its type.
  if (input_.find_first_not_of(' ') == std::string::npos) {
    value->SetNull(true);
    return;
  }
  if (!IsDateCode(value->GetTypeCode())) {
    // The stored text has no separators: "555-1234" is read as "5551234".
    value.CopyFrom(XiValue::InitFromString(XiString(input_.c_str())));
    return;
  }
  // A text that does not parse leaves the value as it was rather than storing a
  // zero or half-parsed date; the check before leaving the field refuses it.
  const XiDateTime date = XiDateTime::InitNowOrZero(0);
  if (date->Parse(XiString(input_.c_str()), FieldsPicture(Template()), false))
    value.CopyFrom(XiValue::InitFromDateTime(date));
}

void XiDbValidateTemplateImp::ReadRelative(XiValue& value) {
  const XiDateTime base = relativeToValue_ != 0 && !value->IsNull() ? XiDateTime::InitCopyOf(*value.AsDateTime())
                                                                    : XiDateTime::InitNowOrZero(1);
  std::string entry = input_;
  // Days are meant when the entry has no unit letter.
  int32_t unit = 1;
  if (!entry.empty() && xidbchar::IsLetter(CodeOf(entry.back()))) {
    unit = UnitOf(entry.back());
    entry.pop_back();
  }
  if (relativeToValue_ != 0 && !entry.empty())
    entry[0] = ' ';
  // Bounded, so that the moved field stays a number; the date normalises past its range.
  constexpr long kMostUnits = 10000000;
  const auto count = static_cast<int32_t>(std::clamp(std::strtol(entry.c_str(), nullptr, 10), -kMostUnits, kMostUnits));
  switch (unit) {
  case 1: base->SetDay(base->GetDay() + count); break;
  // Even at the limit, seven times the count still fits 32 bits.
  case 2: base->SetDay(base->GetDay() + 7 * count); break;
  case 3: base->SetMonth(base->GetMonth() + count); break;
  case 4: base->SetYear(base->GetYear() + count); break;
  default: break;
  }
  // The field may now be out of range, such as day 28 + 14 = 42 after "+2W", and has to be carried
  // into the other fields before the date is stored.
  base->Normalise(true);
  value.CopyFrom(XiValue::InitFromDateTime(base));
  ClearRelative();
  // Reading also puts the resulting date into the control and makes it the text that Escape
  // restores.
  Show(value);
}

bool XiDbValidateTemplateImp::Validate(XiDbValidateDefTemplateImp& definition) {
  // A relative entry is resolved when the value is read.
  if (input_.empty() || relative_ != 0)
    return true;
  bool sawDateTime = false;
  for (int32_t position = 0, index = 0;; ++position) {
    const bool usedUp = index >= static_cast<int32_t>(input_.size());
    // Positions past the typed text are tested as blanks, so optional ones pass and required ones
    // do not: "99-88" accepts the input "12" but refuses "1".
    const int32_t character = usedUp ? ' ' : CodeOf(input_[static_cast<size_t>(index)]);
    const Class found = Classify(character, position, false);
    if (found == kPastEnd) {
      if (!sawDateTime)
        return true;
      // Each character fitting its position does not make a date, so a template with date or time
      // fields is parsed as a whole too.
      const XiDateTime date = XiDateTime::InitNowOrZero(0);
      return date->Parse(XiString(input_.c_str()), FieldsPicture(Template()), false);
    }
    if (found == kRefused) {
      // 0 reports a missing character, as opposed to a wrong one.
      definition.ReportBadCharacter(usedUp ? 0 : character);
      return false;
    }
    sawDateTime = sawDateTime || found == kDateTime;
    // A separator uses up a template position but no input character.
    if (found != kLiteral && !usedUp)
      ++index;
  }
}
