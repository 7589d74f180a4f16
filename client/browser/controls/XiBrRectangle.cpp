/*
 * Shows a rectangle whose colours and bitmap can come from expressions. Reading only collects
 * them, OnBind resolves them in the window's context, and ShowValues evaluates and applies them,
 * first on opening and again from OnValueChanged. bitmap_ serves both a fixed name and an
 * expression, and NamedByExpression tells the two apart for the other methods.
 */
#include "client/browser/controls/XiBrRectangle.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"

XI_DEFINE_IDENTITY(XiBrRectangleImp)
XI_DEFINE_IDENTITY(XiBrRectangleHookImp)
static_assert(sizeof(XiBrRectangleHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

void XiBrRectangleImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrRectangleImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                  const XiHandle<XiImp>& itf) {
  return XiBrMakeReadingChildren(result, reader, new XiBrRectangleImp(),
                                 [&](XiBrRectangleImp& rectangle) { return rectangle.ReadProperty(reader, itf); });
}

bool XiBrRectangleImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (reader.GetPropertyId() == kBitmapId) {
    // Nothing is loaded while reading: the first showing of the window's values loads the bitmap.
    ReadResBitmap(reader, ResApplicationName(), bitmap_, false);
    return true;
  }
  // The colour arguments get the first chance at a property; what they do not take goes to the
  // base class.
  return XiBrReadColor(reader, colors_) || XiResRectangleImp::ReadProperty(reader, itf);
}

XiHandle<XiHookImp> XiBrRectangleImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrRectangleHookImp(this));
  return XiResRectangleImp::MakeHook(hookClass);
}

// The expression has to go first, or the next ApplyColors would overwrite the colour set here.
void XiBrRectangleImp::SetColor(int32_t part, XiColor color) {
  XiBrDropColor(colors_, part);
  XiResRectangleImp::SetColor(part, color);
}

void XiBrRectangleImp::ApplyColors(XiExprContextImp& context) {
  // The framework's setter: applying an expression's colour keeps the expression.
  XiBrApplyColors(colors_, context,
                  [this](int32_t part, XiColor color) { XiResRectangleImp::SetColor(part, color); });
}

// The cast is valid only after the kind check. The pointer is borrowed from bitmap_, so it must
// not outlive a change of that handle.
XiResBitmapImp* XiBrRectangleImp::NamedByExpression() const {
  if (!bitmap_ || !bitmap_->IsKindOf(XiResBitmapImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResBitmapImp*>(bitmap_.Get());
}

void XiBrRectangleImp::OnBind(XiBrContextImp& context) {
  if (XiResBitmapImp* named = NamedByExpression())
    (void)named->Bind(context); // a failed bind names the bitmap "silly" and stops evaluating
  XiBrBindColors(colors_, context);
}

void XiBrRectangleImp::ShowValues() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  // A named bitmap is updated on each showing, a fixed one loaded only while it has no image.
  if (bitmap_) {
    XiResBitmapImp* named = NamedByExpression();
    // A fixed name is loaded once, when its bitmap is first shown.
    if (!named && !bitmap_->GetXiBitmap())
      bitmap_->Load();
    // SetBitmap is skipped when there is no image to show, so a failed load or update leaves the
    // rectangle's current bitmap in place.
    if (named ? named->Update(*context) != nullptr : bitmap_->GetXiBitmap() != nullptr)
      SetBitmap(bitmap_);
  }
  ApplyColors(*context);
}

// A bitmap with a fixed name never triggers a new showing. One dependent colour or bitmap is
// enough to apply all of them again.
void XiBrRectangleImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  const XiResBitmapImp* named = NamedByExpression();
  const bool bitmapChanged = named && named->DependsOn(changes, *context, context);
  if (bitmapChanged || XiBrColorsDependOn(colors_, changes, *context))
    ShowValues();
}

void XiBrRectangleImp::OnWriteState(XiResElementWriter& writer) {
  // A writer that refuses an element leaves it out; the rectangle has nothing to add to that.
  (void)writer.BeginById(kStateId);
  (void)writer.BeginById(xi_br_props::kId);
  (void)writer.AddValue(XiValue::InitFromLong(GetId()));
  // The bitmap element is written only when a bitmap was read. An expression's name is evaluated
  // in the current context; outside a browser interface the bitmap's own name is used.
  if (bitmap_) {
    XiResBitmapImp* named = NamedByExpression();
    XiBrContextImp* context = XiBrContextOf(*this);
    const XiString name = named && context ? named->GetName(*context) : bitmap_->GetName();
    (void)writer.BeginById(kBitmapId);
    (void)writer.AddValue(XiValue::InitFromString(name));
  }
  (void)writer.End(kStateId);
}
