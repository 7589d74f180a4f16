// The run-time rectangle: a resource rectangle whose colours (1525 part 0,
// 1527 part 2, 1528 part 3, 1526 part 1, applied in that order) may be
// expressions over variables and fields, and whose bitmap (1704) may be
// named by an expression. They are evaluated when the window opens and
// again when something they refer to changes; unlike the static text's, a
// constant colour is applied every time. A colour set from outside (a
// script) replaces its expression for good; a bitmap with a fixed name is
// never loaded again. The rectangle takes no input and runs no actions.
#pragma once

#include "client/browser/controls/XiBrColorArguments.h"
#include "client/browser/XiBrHook.h"
#include "framework/control/XiBitmap.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/resdef/XiResControls.h"

#include <cstdint>

class XiBrRectangleImp : public XiResRectangleImp {
  XI_CHAINED_IDENTITY(XiBrRectangleImp, XiResRectangleImp)
public:
  static constexpr int32_t kTypeId = 1629;
  static constexpr int32_t kStateId = 3932;
  static constexpr int32_t kBitmapId = 1704;

  XiBrRectangleImp() = default;
  ~XiBrRectangleImp() override = default;

  //! Enters the maker under the type id in the main list only.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The part's colour expression goes, then the colour is set.
  void SetColor(int32_t part, XiColor color) override;
  //! Evaluates the colour expressions and sets their parts.
  void ApplyColors(XiExprContextImp& context);

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh() { ShowValues(); }
  //! The bitmap (reloaded when an expression names it) and the colours again.
  void ShowValues();
  void OnValueChanged(const XiVariableList& changes);
  void OnWriteState(XiResElementWriter& writer);

  const XiBitmap& GetNamedBitmap() const { return bitmap_; }

private:
  //! The bitmap when an expression names it (no fixed name); null otherwise.
  XiResBitmapImp* NamedByExpression() const;

  XiBitmap bitmap_;
  XiBrColorArguments<4> colors_{{{1525, 0, {}}, {1527, 2, {}}, {1528, 3, {}}, {1526, 1, {}}}};
};

class XiBrRectangleHookImp : public XiBrKindHookImp<XiBrRectangleImp> {
  XI_CHAINED_IDENTITY(XiBrRectangleHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
