// The base of every framework control, the interface included: a control
// stands for one object of the portable interface layer. Before creation it
// holds the XI definition its constructor built and writes every property
// into it; CreateXiObjects turns the definition tree into XI objects, binds
// each control to its object and frees the definitions, and from then on
// properties go through the XI object. The definition's and the object's
// application-data word hold the control, which is how XI events and child
// lists lead back to controls.
//
// A parent holds one counted reference on each child; children do not hold
// their parent. Event operations that a control leaves alone travel to its
// owner control (a plain pointer that the layers above set).
//
// Misuse raises an XinError warning (codes 18101 to 18119) with the control as
// context, and the operation then does nothing or answers the neutral value.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"
#include "host/contract/XinContract.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

struct XI_OBJ;
struct XI_EVENT;
class XiControlImp;
class XiInterfaceImp;
class XiWindowImp;
class XiIdListImp;
class XiHookImp;
class XiBitmapImp;
using XiControl = XiHandle<XiControlImp>;

class XiControlImp : public XiImp {
public:
  //! Takes the definition (null: none) and writes the control into its application-data word.
  explicit XiControlImp(XI_OBJ_DEF* definition);
  ~XiControlImp() override;

  XiClassId ClassId() const override = 0;
  bool IsKindOf(XiClassId id) const override = 0;
  //! The class id of the base (for the kind tests of the layers above).
  static XiClassId StaticClassId();

  virtual XiControl FindControl(int32_t id);
  virtual XiHandle<XiImp> FindPart(int32_t id);
  virtual bool IsCreated() const;
  virtual int32_t GetId() const;
  virtual int32_t GetAttributes();
  virtual bool HasAttribute(int32_t mask);
  virtual bool IsShown() const;
  virtual bool IsEnabled();
  virtual XiString GetText();
  virtual int32_t GetTabNext();
  virtual XiRect GetRect();
  virtual XiRect GetOuterRect();
  virtual XiRect GetDefinedRect();
  virtual XiHandle<XiInterfaceImp> GetInterface();
  virtual XiControl GetParent();
  virtual int32_t ChildCount() const;
  virtual XiControl GetChild(int32_t index) const;
  virtual bool IsAncestorOf(const XiControlImp* control) const;
  virtual XiHandle<XiHookImp> MakeHook(XiClassId hookClass);
  virtual XiControl GetOwner() const;
  virtual bool WantsNativeEvents() const;
  virtual bool IsTornDown() const;
  virtual int32_t GetTabKind() const;
  virtual XiString GetHelpKey() const;
  virtual XiString GetToolTip() const;
  virtual XiRect GetClientRect();
  virtual void SetId(int32_t id);
  virtual void SetAttribute(int32_t mask, bool on);
  virtual void SetAttributes(int32_t value);
  virtual void SetShown(bool shown);
  virtual void SetParentShown(bool shown);
  virtual void SetEnabled(bool enabled);
  virtual void SetText(const XiString& text);
  virtual void SetTabNext(int32_t id);
  virtual void SetDefTop(int32_t value);
  virtual void SetDefLeft(int32_t value);
  virtual void SetDefBottom(int32_t value);
  virtual void SetDefRight(int32_t value);
  virtual void SetDefTop2(int32_t value);
  virtual void SetDefLeft2(int32_t value);
  virtual void SetDefBottom2(int32_t value);
  virtual void SetDefRight2(int32_t value);
  virtual void SetColor(int32_t index, XiColor color);
  virtual void SetOwner(const XiControl& owner);
  virtual void SetTornDown(bool tornDown);
  virtual void SetIcon(int32_t resourceId);
  virtual void SetBitmap(const XiHandle<XiBitmapImp>& bitmap);
  virtual void SetRect(const XiRect& rect, bool redraw);
  virtual void SetHelpKey(const XiString& key);
  virtual void SetToolTip(const XiString& text);
  virtual void SetFont(const XiFont& font);
  virtual void AddChild(const XiControl& child);
  virtual bool SetFocus(int32_t argument);
  virtual void SetFocusQuiet();
  virtual void CellRequest();
  virtual bool ShowPopupMenu();
  virtual void Draw(const XiRect& rect);
  virtual void Redraw(const XiRect& rect);
  virtual void OnUpdate(const XiRect& rect);
  virtual void Remove();
  virtual void CollectTree(std::vector<XiControl>& tree);
  virtual void AfterCreate();
  virtual XiControl FindEventControl(int32_t id);
  virtual XiControl ResolvePart(const XiHandle<XiInterfaceImp>& itf);
  virtual void CalcSize(const XiHandle<XiWindowImp>& reference);
  virtual void Layout(const XiRect& rect, bool flag);
  virtual void ApplyRect();
  virtual void SetLayoutValue(int32_t value);
  virtual bool QueryState();
  //! Recomputes whether the data let the control be edited; here passed on to every child.
  virtual void UpdateEditable();

  // Event operations: what a control leaves alone goes to its owner (when set).
  virtual bool OnFocusLeave(XiFocusLeaveEvent& event);
  virtual bool OnFocusEnter(const XiControl& control);
  virtual void OnButton(const XiControl& control);
  virtual void OnSecondClick(const XiControl& control);
  virtual bool OnChar(const XiControl& control, XiCharEvent& event);
  virtual void OnChanged(const XiControl& control);
  virtual bool OnRowSelect(const XiControl& control, XiRowSelectEvent& event);
  virtual bool OnColumnEvent(const XiControl& control, XiColumnEvent& event);
  virtual bool OnListEvent39(const XiControl& control, XiListEvent& event);
  virtual bool OnColumnDelete(const XiControl& control, XiListEvent& event);
  virtual void OnListFirst(const XiControl& control, XiRowRequest& request);
  virtual void OnListLast(const XiControl& control, XiRowRequest& request);
  virtual void OnListNext(const XiControl& control, XiRowRequest& request);
  virtual void OnListPrevious(const XiControl& control, XiRowRequest& request);
  virtual void OnListPercent(const XiControl& control, XiPercentRequest& request);
  virtual void OnCellRequest(const XiControl& control, XiCellRequest& request);
  virtual void OnRowAllocate(const XiControl& control, XiRowAllocateEvent& event);
  virtual void OnRowFree(XiRowFreeEvent& event);
  virtual bool OnNativeControl(XiControlEvent& event);
  virtual void OnMenuCommand(const XiControl& control, XiMenuEvent& event);
  virtual void OnXi41(const XiControl& control, XiFortyOneEvent& event);
  virtual void OnContextClick(XiPointEvent& event);
  virtual bool OnDragOver(XiDragEvent& event);
  virtual void OnDragLeave();
  virtual bool OnDrop(XiDragEvent& event);
  virtual void OnActiveXProperty(void* notice);
  virtual void OnActiveXEvent(void* event);
  virtual bool OnXi45(XiFortyFiveEvent& event);
  virtual void OnXi47(int32_t word);
  virtual bool OnNotify(int32_t word);
  virtual bool OnShortcut(XiShortcutEvent& event);
  virtual void BroadcastRefresh();
  //! The process's current directory changed: passed on to the children (lists that show it read it again).
  virtual void OnDirectoryChanged();
  virtual void OnNative41();
  virtual bool OnMouseUp(XiMouseEvent& event);
  virtual bool OnMouseDown(XiMouseEvent& event);
  virtual bool OnMouseDouble(XiMouseEvent& event);
  virtual bool OnMouseMove(XiMouseEvent& event);
  virtual bool OnMouseWheel(XiMouseEvent& event);
  virtual bool OnNativeWindowEvent(XinEvent& event);
  virtual void OnSize(XiSizeEvent& event);
  virtual void OnXi46(const XiRect& rect);
  virtual void OnMove(XiMoveEvent& event);
  virtual bool OnHelp();
  virtual bool OnTimer(XiTimerEvent& event);
  virtual void OnXiEvent(XI_EVENT& event);
  virtual void OnWindowActivate(bool active);
  virtual void OnDestroy();
  virtual void OnXi48(XiFortyEightEvent& event);

  virtual bool CanClose(bool force);
  virtual bool RegisterIds(const XiHandle<XiInterfaceImp>& itf);
  virtual int32_t GetTabStopId();
  virtual int32_t ChainTabStop(int32_t nextId);
  virtual void AssignIds(XiIdListImp& list);
  virtual void SetVisible(bool visible);
  virtual void LinkTabOrder();
  virtual bool CreateXiObjects(const XiControl& parent);
  virtual void AttachXiObject(XI_OBJ* object);

  //! Stores the definition and, when not null, writes the control into its application-data word.
  void SetDefinition(XI_OBJ_DEF* definition);
  XI_OBJ_DEF* GetDefinition() const { return definition_; }
  //! Forgets an XI object that the interface layer has destroyed, so nothing reaches it any more.
  void ForgetXiObject() {
    object_ = nullptr;
    creationParent_ = nullptr;
  }
  XI_OBJ* GetXiObject() const { return object_; }
  //! The first font found from this control up through its parents; the default font without one.
  XiFont GetFont();
  //! -1 before creation; else the position among the parent object's children.
  int32_t GetIndexInParent() const;
  int32_t SetXiFocus(int32_t flag);
  void SetXiFocusQuiet();
  XiControl FindNextTabStop();
  XiControl FindNextGroupStop();
  //! The native window of the control's interface (null before creation).
  XinWindow* GetNativeWindow() const;

  bool IsInBox() const { return inBox_ != 0; }
  void SetInBox(bool inBox) { inBox_ = inBox ? 1 : 0; }
  bool KeepsSpace() const { return keepSpace_ != 0; }
  //! The control's own shown flag, whatever its parents show (layouts count a control by it).
  bool IsOwnShown() const { return shown_ != 0; }
  //! The flag its parent sets: false while the parent that holds it is hidden.
  bool IsParentShown() const { return parentShown_ != 0; }
  void SetKeepSpace(bool keep) { keepSpace_ = keep ? 1 : 0; }
  int32_t GetVerticalAnchor() const { return verticalAnchor_; }
  void SetVerticalAnchor(int32_t anchor) { verticalAnchor_ = anchor; }
  int32_t GetHorizontalAnchor() const { return horizontalAnchor_; }
  void SetHorizontalAnchor(int32_t anchor) { horizontalAnchor_ = anchor; }
  int32_t GetLayoutValue() const { return layoutValue_; }
  const XiRect& GetLayoutRect() const { return layoutRect_; }
  void SetLayoutRect(const XiRect& rect) { layoutRect_ = rect; }

  // The sizes that CalcSize fills (a maximum of 0 means none).
  int32_t preferredWidth = 0, preferredHeight = 0;
  int32_t minWidth = 0, minHeight = 0;
  int32_t maxWidth = 0, maxHeight = 0;

  //! The control an XI object or definition stands for (its application-data word), or null.
  static XiControlImp* OfObject(const XI_OBJ* object);
  static XiControlImp* OfDefinition(const XI_OBJ_DEF* definition);

protected:
  //! The XI type of the definition or object; -1 with neither.
  int32_t XiType() const;
  //! Enters the control's own id (when it has one) into the interface's id list; a duplicate is
  //! reported to the interface and gives false.
  bool RegisterOwnId(const XiHandle<XiInterfaceImp>& itf);

private:
  void SetDefCoordinate(int which, int32_t value, bool second);
  //! The control of the child at the index (below ChildCount), without a handle.
  XiControlImp* ChildAt(int32_t index) const;

  XiControlImp* owner_ = nullptr;
  XI_OBJ_DEF* definition_ = nullptr;
  XI_OBJ* object_ = nullptr;
  XI_OBJ* creationParent_ = nullptr;
  uint8_t tornDown_ = 0;
  uint8_t shown_ = 1;
  uint8_t parentShown_ = 1;
  uint8_t idsRegistered_ = 0;
  uint8_t inBox_ = 0;
  uint8_t keepSpace_ = 0;
  int32_t verticalAnchor_ = 0;
  int32_t horizontalAnchor_ = 0;
  int32_t layoutValue_ = 0;
  XiRect layoutRect_;
};

//! The base of the hooks that controls make for the layers above.
class XiHookImp : public XiImp {
  XI_ROOT_IDENTITY(XiHookImp)
};
using XiHook = XiHandle<XiHookImp>;
