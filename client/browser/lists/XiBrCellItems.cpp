#include "client/browser/lists/XiBrCellItems.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrCellIconImp)
XI_DEFINE_IDENTITY(XiBrCellExpressionBitmapImp)
XI_DEFINE_IDENTITY(XiBrCellItemImp)
XI_DEFINE_IDENTITY(XiBrCellFontImp)
XI_DEFINE_IDENTITY(XiBrCellColorImp)

namespace {

constexpr int32_t kConditionId = 3022;
constexpr int32_t kIconId = 3027;
constexpr int32_t kValueId = 3028;
constexpr int32_t kBitmapId = 3452;
constexpr int32_t kFontId = 3048;
constexpr int32_t kForegroundId = 3046;
constexpr int32_t kBackgroundId = 3208;
//! The value comparison's mode in which two nulls are equal and a null differs from any other value.
constexpr int32_t kNullsEqual = 1;

//! 3027 and 3452, shared by the icon items and the expression bitmaps; false for another id.
bool ReadImage(XiResNodeReader& reader, int32_t& iconId, XiBitmap& bitmap) {
  switch (reader.GetPropertyId()) {
  case kIconId: iconId = reader.GetShort(); return true;
  case kBitmapId: ReadResBitmap(reader, ResApplicationName(), bitmap, true); return true;
  default: return false;
  }
}

//! Reads the argument and its test copy from the reader's current child.
void ReadTwice(XiResActionArgument& argument, XiResActionArgument& forTest, XiResNodeReader& reader) {
  argument.ReadFrom(reader);
  forTest.InitCopy(argument);
}

bool TestCondition(XiResActionArgument& condition, XiExprContextImp& context) {
  if (!condition.GetExpression())
    return true;
  const XiValue value = condition.Evaluate(context, false);
  return value && value.AsBool();
}

} // namespace

// ---- icon items

XiBrCellIconImp::XiBrCellIconImp(XiResNodeReader& reader) {
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (ReadImage(reader, iconId_, bitmap_))
        continue;
      if (reader.GetPropertyId() == kValueId) {
        XiValue value;
        if (EvaluateResExpression(reader, value))
          value_ = value;
        continue;
      }
      SkipResElement(reader); // other properties are skipped without a report
    }
  }
  if (!value_) {
    value_ = XiValue::InitFromText("");
    value_->SetNull(true);
  }
}

bool XiBrCellIconImp::Matches(const XiValue& value) const {
  return value && value_ && value->Compare(*value_, kNullsEqual) == 0;
}

// ---- expression bitmaps

XiBrCellExpressionBitmapImp::XiBrCellExpressionBitmapImp(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (ReadImage(reader, iconId_, bitmap_))
      continue;
    if (reader.GetPropertyId() == kConditionId)
      condition_.ReadFrom(reader);
    else
      SkipResElement(reader);
  }
}

void XiBrCellExpressionBitmapImp::Bind(XiExprContextImp& context) {
  if (condition_.GetSourceExpression() && !condition_.Bind(context))
    condition_.SetExpression(XiExpr());
}

bool XiBrCellExpressionBitmapImp::Test(XiExprContextImp& context) { return TestCondition(condition_, context); }

// ---- conditional items

bool XiBrCellItemImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kConditionId)
    return false;
  ReadTwice(condition_, conditionForTest_, reader);
  return true;
}

void XiBrCellItemImp::SetErrorInfo(const XiError& sink, const XiResErrorReference& reference) {
  condition_.SetErrorSink(sink);
  condition_.SetSourceReference(reference);
}

bool XiBrCellItemImp::Test(XiExprContextImp& context) { return TestCondition(condition_, context); }

void XiBrCellItemImp::BindOrDrop(XiResActionArgument& argument, XiExprContextImp& context) {
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

void XiBrCellItemImp::Bind(XiExprContextImp& context, XiExprContextImp& testContext) {
  BindOrDrop(condition_, context);
  BindOrDrop(conditionForTest_, testContext);
}

int32_t XiBrCellItemImp::DependencyOf(const XiResActionArgument& argument, const XiVariableList& list,
                                      XiExprContextImp& context, XiResVariableContextImp* scope) {
  return argument.GetExpression() ? argument.DependsOn(list, context, scope) : 0;
}

int32_t XiBrCellItemImp::Classify(const XiVariableList& list, XiExprContextImp& context,
                                  XiResVariableContextImp* scope) const {
  return DependencyOf(conditionForTest_, list, context, scope);
}

void XiBrCellItemImp::SetConditionExpression(const XiExpr& expression) { condition_.SetExpression(expression); }

// ---- font items

XiBrCellFontImp::XiBrCellFontImp(XiResNodeReader& reader) {
  XiFont::GetDefault(&font_);
  ReadResElement(reader, [&] {
    if (reader.GetPropertyId() != kFontId)
      return ReadProperty(reader);
    XiFont font;
    (void)ReadResFont(reader, font); // always true; an empty font tells that none was found
    if (font)
      font_ = font;
    fontMissing_ = font ? 0 : 1;
    return true;
  });
}

XiBrCellFontImp::XiBrCellFontImp(const XiFont& font) : font_(font), fontMissing_(0) {}

// ---- colour items

XiBrCellColorImp::XiBrCellColorImp(XiResNodeReader& reader) {
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kForegroundId: ReadTwice(foreground_, foregroundForTest_, reader); return true;
    case kBackgroundId: ReadTwice(background_, backgroundForTest_, reader); return true;
    default: return ReadProperty(reader);
    }
  });
}

void XiBrCellColorImp::SetErrorInfo(const XiError& sink, const XiResErrorReference& reference) {
  XiBrCellItemImp::SetErrorInfo(sink, reference);
  for (XiResActionArgument* argument : {&foreground_, &background_}) {
    argument->SetErrorSink(sink);
    argument->SetSourceReference(reference);
  }
}

void XiBrCellColorImp::Bind(XiExprContextImp& context, XiExprContextImp& testContext) {
  XiBrCellItemImp::Bind(context, testContext);
  BindOrDrop(foreground_, context);
  BindOrDrop(background_, context);
  BindOrDrop(foregroundForTest_, testContext);
  BindOrDrop(backgroundForTest_, testContext);
}

int32_t XiBrCellColorImp::Classify(const XiVariableList& list, XiExprContextImp& context,
                                   XiResVariableContextImp* scope) const {
  const int32_t condition = XiBrCellItemImp::Classify(list, context, scope);
  if (condition == 2)
    return 2;
  const int32_t foreground = DependencyOf(foregroundForTest_, list, context, scope);
  if (foreground == 2)
    return 2;
  const int32_t background = DependencyOf(backgroundForTest_, list, context, scope);
  if (background == 2)
    return 2;
  return foreground == 1 || background == 1 ? 1 : condition;
}

int32_t XiBrCellColorImp::EvaluateForeground(XiExprContextImp& context) {
  const XiValue value = foreground_.Evaluate(context, false);
  return value ? value.AsInteger() : 0;
}

int32_t XiBrCellColorImp::EvaluateBackground(XiExprContextImp& context) {
  const XiValue value = background_.Evaluate(context, false);
  return value ? value.AsInteger() : 0;
}

void XiBrCellColorImp::SetForegroundExpression(const XiExpr& expression) { foreground_.SetExpression(expression); }

void XiBrCellColorImp::SetBackgroundExpression(const XiExpr& expression) { background_.SetExpression(expression); }
