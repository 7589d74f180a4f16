/*
 * Reads a data-entry field from its definition element and gives it an optional label.
 * MakeResField feeds each child to ReadProperty; the label child goes on to ReadLabel, which
 * gathers its settings in a LabelRecord and its text expression in labelText_. The label control
 * is then built either by ResolvePart, which wraps label, spacer and field in a row for box
 * layout, or by MakeLabel, which places the text left of the field's defined position and drops
 * the record. Both keep the control in label_, to which the overridden setters pass on the field's
 * state.
 */
#include "framework/resdef/XiResField.h"

#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/controls/XiBox.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "xi/XiDefs.h"
#include "xi/XiPrefs.h"

#include <cstdio>
#include <string>

XI_DEFINE_IDENTITY(XiResFieldImp)

namespace {

bool& MakeLabelsFlag() {
  static bool on = true;
  return on;
}

//! The application's numbering of a text by a secondary id: style 0 "7) text", style 1 "text (7)".
XiString Numbered(const XiString& text, int32_t id) {
  const XiApplication* application = XiApplication::Instance();
  // Without an application the style counts as 2, which the test below treats as no numbering.
  const int32_t style = application ? application->GetNumberingStyle() : 2;
  // An id of -1 means that no secondary id was read; the text then comes back unchanged, as it
  // does for styles other than 0 and 1.
  if (id == -1 || (style != 0 && style != 1))
    return text;
  char buffer[32];
  (void)std::snprintf(buffer, sizeof buffer, "%d", id);
  const std::string number(buffer);
  const std::string body(text.GetText());
  return XiString((style == 0 ? number + ") " + body : body + " (" + number + ")").c_str());
}

bool GreyLabels() {
  const XiApplication* application = XiApplication::Instance();
  return application && application->GetGreyLabels();
}

constexpr int32_t kLabelId = 1562;

} // namespace

void XiResFieldImp::SetMakeLabels(bool on) { MakeLabelsFlag() = on; }
bool XiResFieldImp::GetMakeLabels() { return MakeLabelsFlag(); }

XiResFieldImp::XiResFieldImp() : XiFieldImp(0, XiPoint(), 1, 1) {}

// True means that the child was taken, even if its value was refused; only an id that the common
// properties do not know either gives false, which makes the reading loop report the child.
bool XiResFieldImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case 1545: SetAttribute(4, reader.GetBool()); return true;
  case 1547: SetAttribute(16, reader.GetBool()); return true;
  case 1548: {
    XiValue value;
    // If the expression cannot be evaluated, the attribute keeps its value and the child still
    // counts as taken.
    if (EvaluateResExpression(reader, value))
      SetAttribute256(value.AsBool());
    return true;
  }
  case 1549: SetAttribute(2048, reader.GetBool()); return true;
  case 1550: {
    const bool value = reader.GetBool();
    // The message does not stop the setting: the attribute is cleared below all the same.
    if (!value && xi_get_pref(4) == 0)
      ReportResMessage(reader, xi_res_messages::kUnframedField);
    SetAttribute(32, value);
    return true;
  }
  case 1551:
    switch (reader.GetKeyword()) {
    case 1558: SetFrameStyle(0); break;
    case 1559: SetFrameStyle(1); break;
    case 1560: SetFrameStyle(2); break;
    // A wrong keyword is reported here and the child still counts as taken, so the reading loop
    // does not report it a second time.
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case 1552:
    switch (reader.GetKeyword()) {
    case 1561: SetButton(0); break;
    case 1514: SetButton(1); break;
    case 1516: SetButton(2); break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case 1553: SetButtonIcon(reader.GetShort()); return true;
  case 1554: SetBufferSize(reader.GetShort()); return true;
  case 1555: {
    // One width fixes the default and both limits, so the order of the children matters: 1555 with
    // 20 and then 1857 with 40 leaves a maximum of 40, while the reverse order leaves 20.
    const int32_t chars = reader.GetShort();
    SetWidth(chars);
    SetDefaultWidthChars(chars);
    SetMinimumWidthChars(chars);
    SetMaximumWidthChars(chars);
    return true;
  }
  case 1556: {
    const int32_t rows = reader.GetShort();
    SetHeight(rows);
    SetMinimumRows(rows);
    SetMaximumRows(rows);
    return true;
  }
  case 1557: {
    XiFont font;
    if (ReadResFont(reader, font))
      SetFont(font);
    return true;
  }
  case kLabelId: ReadLabel(reader); return true;
  case 1568: SetAttribute(128, reader.GetBool()); return true;
  case 1604: SetTextOption2(reader.GetBool()); return true;
  case 1657: SetTextOption1(reader.GetBool()); return true;
  case 1714: {
    XiBitmap bitmap;
    ReadResBitmap(reader, ResApplicationName(), bitmap, true);
    if (bitmap)
      SetButtonBitmap(bitmap);
    return true;
  }
  case 1721: SetButtonWidth(reader.GetShort()); return true;
  case 1731: {
    const int32_t pixels = reader.GetShort();
    SetPixelWidth(pixels);
    SetMinimumPixelWidth(pixels);
    SetMaximumPixelWidth(pixels);
    return true;
  }
  case 1732: SetPixelHeight(int16_t(reader.GetShort())); return true;
  case 1734: SetButtonGap(int16_t(reader.GetShort())); return true;
  case 1736: SetButtonInside(reader.GetBool()); return true;
  case 1737: SetFieldOption(reader.GetShort()); return true;
  // The presence of the child is enough; its value is not read.
  case 1741: SetTextOption3(true); return true;
  case 1795:
    // The field keeps its own copy because MakeLabel numbers the label text with it.
    secondaryId_ = reader.GetShort();
    SetSecondaryId(secondaryId_);
    return true;
  case 1857: SetMaximumWidthChars(reader.GetShort()); return true;
  case 1858: SetMinimumWidthChars(reader.GetShort()); return true;
  case 1890: SetMinimumRows(reader.GetShort()); return true;
  case 1891: SetMaximumRows(reader.GetShort()); return true;
  case 1892: SetMinimumPixelWidth(reader.GetShort()); return true;
  case 1893: SetMaximumPixelWidth(reader.GetShort()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// A field whose definition has a pixel position takes no label: the element is reported and
// skipped, and labelled_ stays false. Otherwise labelled_ is set before the children are read, so
// even an empty label element makes the field a labelled one.
void XiResFieldImp::ReadLabel(XiResNodeReader& reader) {
  const XI_OBJ_DEF* def = GetDefinition();
  const XI_FIELD_DEF* field = def ? static_cast<const XI_FIELD_DEF*>(def->v) : nullptr;
  const bool placed = field && (field->pixel_v != 0 || field->pixel_h != 0);
  if (!reader.ExpectComposite())
    return;
  if (placed) {
    ReportResMessage(reader, xi_res_messages::kLabelOnPlacedField);
    // The children have to be passed over here, since the loop below that would read them is not
    // reached.
    SkipResElement(reader);
    return;
  }
  labelled_ = true;
  while (reader.Next())
    ReadLabelProperty(reader);
}

void XiResFieldImp::ReadLabelProperty(XiResNodeReader& reader) {
  if (!labelInfo_)
    labelInfo_ = std::make_unique<LabelRecord>();
  LabelRecord& record = *labelInfo_;
  switch (reader.GetPropertyId()) {
  case 1050: record.id = reader.GetShort(); return;
  case 1065: {
    labelText_.ReadFrom(reader);
    const XiExpr& expression = labelText_.GetSourceExpression();
    // Only a constant text can be settled while reading. Any other expression stays in labelText_
    // and is evaluated when MakeLabel or ResolvePart needs the text.
    if (!expression || !expression->IsConstant())
      return;
    XiResActionArgument constant;
    constant.SetExpression(expression);
    XiValue value;
    if (EvaluateResArgument(constant, value))
      SetLabelText(value.AsString());
    return;
  }
  case 1547: record.rightAligned = reader.GetBool(); return;
  case 1555:
    record.width = reader.GetShort();
    // The flag keeps SetLabelText from replacing this width, so width and text may come in either
    // order.
    record.widthGiven = true;
    return;
  case 1557:
    (void)ReadResFont(reader, record.font);
    record.fontGiven = true;
    return;
  case 1595: record.gap = reader.GetShort(); return;
  case 1751: record.colour = XiColor(uint32_t(reader.GetLong())); return;
  default: (void)reader.ReportUnexpectedProperty(); return;
  }
}

void XiResFieldImp::SetLabelText(const XiString& text) {
  // Once MakeLabel has released the record there is nowhere to store a text, and the call does
  // nothing.
  if (!labelInfo_)
    return;
  labelInfo_->text = text;
  if (labelInfo_->widthGiven)
    return;
  int32_t width = 0;
  for (const char* at = text.GetText(); *at; ++at) {
    const unsigned char c = static_cast<unsigned char>(*at);
    // A rough estimate per byte: 18 for a capital, 14 for a digit, 10 for anything else. "Name"
    // gives 18 + 3 * 10 = 48.
    width += (c >= 'A' && c <= 'Z') ? 18 : (c >= '0' && c <= '9') ? 14 : 10;
  }
  labelInfo_->width = width;
}

// Call it after the definition has been read. It builds the label only for a labelled field that
// has a text or a text expression; the process-wide flag switches it off altogether, and then the
// record is kept.
void XiResFieldImp::MakeLabel(const XiControl& parent) {
  if (!GetMakeLabels())
    return;
  LabelRecord* record = labelInfo_.get();
  const bool hasText = record && (!record->text.IsEmpty() || labelText_.GetSourceExpression());
  if (!labelMade_ && record && hasText && labelled_) {
    XiString text = record->text;
    if (text.IsEmpty() && labelText_.GetSourceExpression()) {
      XiValue value;
      if (EvaluateResArgument(labelText_, value))
        text = value.AsString();
    }
    if (secondaryId_ != -1)
      text = Numbered(text, secondaryId_);
    // Measures again, because an expression may have supplied the text just now and the number
    // makes it longer: "7) Name" needs 82 instead of 48, unless a width was given.
    SetLabelText(text);
    // A label that ResolvePart already made is reused and keeps its alignment and place.
    if (!label_) {
      const XiRect field = DefinedOrigin();
      // With the field at left 200, a width of 48 and a gap of 8, the label runs from 144 to 192
      // and is 8 units high.
      const XiRect rect(field.top, field.left - record->width - record->gap, field.top + 8, field.left - record->gap);
      label_ = XiControl(new XiTextImp(record->id, rect, ""));
      label_->SetAttribute(16, record->rightAligned);
    }
    // The cast holds because label_ is only ever assigned a XiTextImp, here and in ResolvePart.
    XiTextImp& text_control = static_cast<XiTextImp&>(*label_);
    text_control.EnableMnemonic();
    label_->SetText(text);
    // A colour value of 0 stands for "not given" and leaves the label's own colour.
    if (record->colour.Value() != 0)
      label_->SetColor(0, record->colour);
    if (record->fontGiven)
      label_->SetFont(record->font);
    // The label takes both of the field's flags, so that it shows again only when both do.
    if (!IsOwnShown())
      label_->SetShown(false);
    if (!IsParentShown())
      label_->SetParentShown(false);
    if (!IsEnabled() && GreyLabels())
      label_->SetEnabled(false);
    // The parser works on a copy, so the label's text is not touched. The mnemonic found in the
    // label is set on the field itself.
    std::string copy(text.GetText());
    char character = 0;
    int16_t occurrence = 0;
    if (ParseMnemonic(copy, character, occurrence))
      SetMnemonic(character);
    if (parent)
      parent->AddChild(label_);
    // From here on `record` points to freed memory and must not be used; labelMade_ stops a second
    // run.
    labelInfo_.reset();
    labelMade_ = true;
  }
  // Every field starts with a record; one without a label has no use for it.
  if (!labelled_ && labelInfo_)
    labelInfo_.reset();
}

XiRect XiResFieldImp::DefinedOrigin() const {
  // The label's rectangle is in the definition's form units, as the field's own place.
  const XI_OBJ_DEF* def = GetDefinition();
  const XI_FIELD_DEF* field = def ? static_cast<const XI_FIELD_DEF*>(def->v) : nullptr;
  if (!field)
    return XiRect();
  const XinRect& rect = field->field_rect;
  // The defined rectangle wins as soon as one of its sides is not 0; otherwise the separate
  // position is used. Only the top left corner is returned, as both corners.
  if (rect.top != 0 || rect.left != 0 || rect.bottom != 0 || rect.right != 0)
    return XiRect(rect.top, rect.left, rect.top, rect.left);
  return XiRect(field->pos_v, field->pos_h, field->pos_v, field->pos_h);
}

void XiResFieldImp::SetShown(bool shown) {
  XiFieldImp::SetShown(shown);
  if (label_)
    label_->SetShown(shown);
  if (spacer_)
    spacer_->SetShown(shown);
}

void XiResFieldImp::SetParentShown(bool shown) {
  XiFieldImp::SetParentShown(shown);
  if (label_)
    label_->SetParentShown(shown);
  if (spacer_)
    spacer_->SetParentShown(shown);
}

void XiResFieldImp::SetEnabled(bool enabled) {
  XiFieldImp::SetEnabled(enabled);
  // The label follows the enabled state only when the application greys labels; otherwise it keeps
  // its look.
  if (label_ && GreyLabels())
    label_->SetEnabled(enabled);
}

void XiResFieldImp::SetRect(const XiRect& rect, bool redraw) {
  // The old place has to be taken before the base class moves the field, as the label is shifted
  // by the difference.
  const XiRect before = labelled_ ? GetRect() : XiRect();
  XiFieldImp::SetRect(rect, redraw);
  // Inside a box the label is left alone here; only a label finished by MakeLabel moves along with
  // the field.
  if (!labelled_ || !labelMade_ || !label_ || IsInBox())
    return;
  const XiRect now = GetRect();
  XiPoint shift;
  // Both places come from GetRect, not from the argument, so the label follows the move the field
  // really made. A field going from left 100 to 130 shifts its label by 30.
  shift.Init(now.left - before.left, now.top - before.top);
  label_->SetRect(label_->GetRect().Offsetted(shift), true);
}

// Gives the control that stands for the field in a layout: the field itself, or for a labelled
// field a new row of label, spacer and field. The record is not released, so a later MakeLabel
// still has its settings.
XiControl XiResFieldImp::ResolvePart(const XiHandle<XiInterfaceImp>& itf) {
  if (!labelled_)
    return XiControl(this);
  const XiHandle<XiBoxImp, XiControl> row(new XiBoxImp(0, true));
  row->SetLabelBox(true);
  row->SetSpacing(0);
  const LabelRecord* record = labelInfo_.get();
  XiString text = record ? record->text : XiString();
  if (text.IsEmpty() && labelText_.GetSourceExpression()) {
    XiValue value;
    if (EvaluateResArgument(labelText_, value))
      text = value.AsString();
  }
  label_ = XiControl(new XiTextImp(record ? record->id : 0, XiRect(), text.GetText()));
  if (!record || record->rightAligned)
    label_->SetHorizontalAnchor(1);
  label_->SetVerticalAnchor(2);
  row->AddChild(label_);
  spacer_ = XiControl(new XiSpaceHolderImp(0));
  // Without a record the gap is 8 and the text is right aligned, the same as a new record's
  // defaults.
  const int32_t gap = record ? record->gap : 8;
  // Equal preferred, minimum and maximum widths keep the gap from stretching or shrinking.
  spacer_->preferredWidth = spacer_->minWidth = spacer_->maxWidth = gap;
  if (itf)
    itf->AddChild(spacer_);
  row->AddChild(spacer_);
  row->AddChild(XiControl(this));
  if (itf)
    itf->AddChild(XiControl(row.Get()));
  return XiControl(row.Get());
}

XiControl& MakeResField(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  // The handle must exist before reading starts: ReadProperty wraps the field in temporary
  // controls, and the release of the last one would otherwise destroy it.
  const XiHandle<XiResFieldImp, XiControl> field(new XiResFieldImp());
  ReadResElement(reader, [&] { return field->ReadProperty(reader); });
  result = XiControl(field.Get());
  return result;
}
