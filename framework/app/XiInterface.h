// The framework object of one XI interface, the form surface of a window and
// the root control of its control tree. It builds the XI interface definition
// (with InterfaceEventHandler as its event function), carries the definition
// options that windows and resources set before creation, creates the XI
// interface when its window is created, resolves the focus control, converts
// form units, lays out its box controls, keeps the window's change records for
// undo and redo, and passes focus and keyboard notices to the focus control.
//
// Before creation every setter edits the definition; afterwards most raise an
// XinError warning (18042 to 18056) and change nothing.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "framework/control/XiControl.h"
#include "framework/control/XiIdList.h"
#include "xi/XiInterface.h"

#include <cstdint>
#include <vector>

class XiWindowImp;
class XiExprContextImp;
struct XI_INTERFACE_DEF;

//! A change record of the undo and redo history; subclasses live with the changes they undo.
class XiDeltaImp : public XiImp {
  XI_ROOT_IDENTITY(XiDeltaImp)
public:
  virtual bool Undo() { return false; }
  virtual bool Redo() { return false; }
};
using XiDelta = XiHandle<XiDeltaImp>;

class XiInterfaceImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiInterfaceImp, XiControlImp)
public:
  enum Command : int32_t { kUndo = 32026, kRedo = 32031, kUndoAll = 32032, kRedoAll = 32033 };

  explicit XiInterfaceImp(int32_t cid);
  ~XiInterfaceImp() override;

  // Operations of its own.
  virtual bool CheckFocus();
  virtual bool BounceFocus();
  virtual void OnXiInterfaceCreated(XI_OBJ* itf);
  virtual void OnBeforeCreate();
  virtual void FitToWindow();
  //! The window reports that the focus moved (XI event 49); nothing here.
  virtual void OnFocusChanged() {}
  virtual void NoOperation();
  virtual void OnActivate(bool active);
  //! Two controls asked for the same id (base: warning 18117).
  virtual void OnDuplicateId(int32_t id);
  //! A tab order names no control (base: warning 18118).
  virtual void OnTabNextUnknown(int32_t id, int32_t next);
  //! A tab order names the interface itself (base: warning 18119).
  virtual void OnTabNextIsRoot(int32_t id, int32_t next);
  //! The evaluation context in which the interface's controls run actions; none here.
  virtual XiExprContextImp* GetActionContext() { return nullptr; }

  // Control operations it answers itself.
  void SetFont(const XiFont& font) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  void OnMenuCommand(const XiControl& control, XiMenuEvent& event) override;
  void OnContextClick(XiPointEvent& event) override;

  void SetSecondFont(const XiFont& font);
  XiControl GetFocusControl();
  XiControl GetFocusReference();
  bool IsFocusChanging() const;
  bool MoveFocus(const XiControl& target, int32_t argument);
  bool CreateXiInterface(XiWindowImp* owner);
  void DestroyXiInterface();
  void ReleaseXiObjects();
  int32_t GetWindowKind() const;
  void SetWindowKind(int32_t kind);
  void SetWindowOption(int32_t choice);
  int32_t GetWindowOption() const { return windowOption_; }
  void SetTitle(const XiString& text);
  void SetIconName(const XiString& text);
  void AppendText(const XiString& text);
  const std::vector<XiString>& GetAppendedTexts() const { return appendedTexts_; }
  void SetDefinitionText(const XiString& text);
  void SetDefinitionValue(int32_t value);
  void SetTaskWindowDefaults();
  void DetachDefinitions();
  void SetMenuBar(const XinMenu* menu);
  void SetInitialFocus(XI_OBJ_DEF* object);
  void SetCursor(int32_t cursor);
  void SetDefinitionFlag(bool on);
  void SetFirstFlag(bool on);
  bool GetFirstFlag() const { return firstFlag_ != 0; }
  void SetFlag44(bool on);
  void SetFlag50(bool on);
  void SetDefinitionSwitch(bool on) { definitionSwitch_ = on ? 1 : 0; }
  //! The switches of interface properties 1582, 1583, 1585, 1586 and 1584, in that order.
  void SetDefinitionSwitch2(bool on) { definitionSwitches_[0] = on ? 1 : 0; }
  void SetDefinitionSwitch3(bool on) { definitionSwitches_[1] = on ? 1 : 0; }
  void SetDefinitionSwitch4(bool on) { definitionSwitches_[2] = on ? 1 : 0; }
  void SetDefinitionSwitch5(bool on) { definitionSwitches_[3] = on ? 1 : 0; }
  void SetDefinitionSwitch6(bool on) { definitionSwitches_[4] = on ? 1 : 0; }
  //! Switch 1 to 6 as the setters above number them; false for any other number.
  bool GetDefinitionSwitch(int32_t number) const {
    if (number == 1)
      return definitionSwitch_ != 0;
    return number >= 2 && number <= 6 && definitionSwitches_[number - 2] != 0;
  }
  void SetSecondSwitch(bool on) { secondSwitch_ = on ? 1 : 0; }
  void SetStyleBits(int32_t bits);
  void SetBaseStyle(int32_t bits);
  int32_t GetStyleBits() const { return styleBits_; }
  int32_t GetBaseStyle() const { return baseStyle_; }
  void SetColour(XiColor color);
  void SetBackColour(XiColor color);
  XiColor GetColour() const { return colour_; }
  bool ColoursSet() const { return coloursSet_ != 0; }
  bool GetFlag44() const;
  bool GetFlag50() const;
  int32_t GetWord140() const;
  XiControl GetDefaultFocusControl();
  void SetDefaultFocusControl(const XiControl& control) { defaultFocus_ = control; }
  int32_t NextControlId();
  void AddChange(const XiDelta& record);
  void ClearChanges();
  int32_t GetCurrentChange() const { return currentChange_; }
  int32_t ChangeCount() const { return int32_t(changes_.size()); }
  bool UndoAvailable() const { return undoAvailable_ != 0; }
  bool RedoAvailable() const { return redoAvailable_ != 0; }
  XiPoint FormUnitsToPixels(const XiPoint& point);
  XiRect FormUnitsToPixelsRect(const XiRect& rect);
  XiPoint PixelsToFormUnits(const XiPoint& point);
  XiRect PixelsToFormUnitsRect(const XiRect& rect);
  void GetEventBinding(XI_OBJ** itf, XI_EVENT_HANDLER* handler) const;
  void ApplyPendingFit();
  void RequestFit() { fitPending_[1] = 1; }
  void PostOperation(const XiOperation& operation);

  XiHandle<XiWindowImp> GetOwnerWindow() const;
  XiWindowImp* OwnerWindow() const { return owner_; }
  const XiRect& GetRequestedRect() const { return requestedRect_; }
  void SetRequestedRect(const XiRect& rect) { requestedRect_ = rect; }
  bool IsAnchored() const { return anchored_ != 0; }
  void SetAnchored(bool on) { anchored_ = on ? 1 : 0; }
  bool HasOption3() const { return option3_ != 0; }
  bool HasMenuBar() const;
  //! Told by the window: start hidden or not (the definition's visible switch).
  void SetStartHidden(bool hidden);
  //! Before creation: the definition's visible switch and the interface's own
  //! visible flag become the negation of hidden; the last call counts.
  void SetHidden(bool hidden);
  bool GetVisibleFlag() const { return visibleFlag_ != 0; }
  //! The definition's minimize-box switch: a document window made from it gets a minimize box.
  void SetMinimizeBox(bool on);
  XiIdListImp& GetIdList() { return ids_; }
  XI_INTERFACE_DEF* InterfaceDefinition() const;
  //! Whether Enter moves on as the next-field key does: the XI interface's switch once it is
  //! made, before that its definition's.
  bool GetEnterOption() const;

private:
  void HandleUndoCommand(int32_t tag);
  void SetUndoFlags(bool undo, bool redo);

  XiWindowImp* owner_ = nullptr;
  uint8_t focusChanging_ = 0;
  XiRect requestedRect_;
  uint8_t anchored_ = 0;
  uint8_t visibleFlag_ = 1;
  uint8_t option3_ = 0;
  uint8_t initialFocus_ = 0;
  int32_t windowOption_ = 0;
  int32_t nextId_ = 1;
  XiIdListImp ids_{1};
  int32_t cachedKind_ = 0;
  std::vector<XiDelta> changes_;
  int32_t currentChange_ = -1;
  std::vector<XiString> appendedTexts_;
  XiControl defaultFocus_;
  uint8_t fitPending_[2] = {0, 0};
  // Definition options the XI interface definition has no field for.
  uint8_t firstFlag_ = 1;
  uint8_t definitionSwitch_ = 1;
  uint8_t definitionSwitches_[5] = {0, 0, 0, 0, 0};
  uint8_t secondSwitch_ = 0;
  int32_t styleBits_ = -1;
  int32_t baseStyle_ = 4;
  uint8_t taskSwitches_[5] = {0, 0, 0, 0, 1};
  uint8_t flag44_ = 0;
  uint8_t flag50_ = 0;
  int32_t definitionValue_ = 0;
  uint8_t undoAvailable_ = 0;
  uint8_t redoAvailable_ = 0;
  XiRect definitionRect_;
  XiColor colour_;
  uint8_t coloursSet_ = 0;
};
using XiInterface = XiHandle<XiInterfaceImp>;

//! The deferred close of an interface's window: waits while the interface's focus is changing.
class XiOperationWindowCloseImp : public XiOperationImp {
  XI_CHAINED_IDENTITY(XiOperationWindowCloseImp, XiOperationImp)
public:
  XiOperationWindowCloseImp(const XiInterface& itf, bool force) : interface_(itf), force_(force) {}
  void Execute() override;

private:
  XiInterface interface_;
  bool force_;
};

//! The class of the box controls (the layout containers) that an interface fits to its window.
void XiInterfaceSetBoxClass(XiClassId id);

//! The event function of every framework interface.
void InterfaceEventHandler(XI_OBJ* itf, XI_EVENT* event);
