// The run-time ActiveX host: the resource ActiveX container connected to the
// window's scripts.
//   3698  an Object variable standing for the hosted control: a COM object's
//         class chooses the control to host, and once the control exists its
//         automation interface becomes the object's, so that scripts read and
//         set its properties and call its methods through the variable
//   3700  property changes: 3294 actions run when a property of the hosted
//         control changes, 3699 a variable that receives its dispatch id
//   3941  event handlers, once each: script functions named after the hosted
//         control's events, called with the event's arguments passed to the
//         parameters of the same names (the first handler of a name runs)
// At the opening refresh every handler is checked against the control's
// events (3259 for a name that is no event, 3260 for a parameter that names
// no event parameter). What the control needs of the platform's ActiveX
// layer goes through XiBrActiveXNative; no ActiveX class is registered on
// this platform, so by default nothing is hosted and no event arrives.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResWidgets.h"
#include "script/XiResFunctionDef.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <vector>

class XinDispatch;

//! What the host asks of the platform's ActiveX layer about its hosted control.
class XiBrActiveXNative {
public:
  virtual ~XiBrActiveXNative() = default;
  //! Whether the control hosts a native control: it has its native window.
  virtual bool HostsControl(const XiActiveXImp& control) const;
  //! The parameter names of the hosted control's event of the name (case-sensitive); false when it has none.
  virtual bool GetEventParameters(const XiActiveXImp& control, const XiString& event,
                                  std::vector<XiString>& names) const;
  //! The hosted control's automation interface with one reference for the caller; null without one.
  virtual XinDispatch* GetDispatch(const XiActiveXImp& control) const;

  //! The layer in use.
  static const XiBrActiveXNative& Current();
  //! Uses the layer from now on; null returns to the platform's.
  static void Install(const XiBrActiveXNative* layer);
};

class XiBrActiveXImp : public XiResActiveXImp {
  XI_CHAINED_IDENTITY(XiBrActiveXImp, XiResActiveXImp)
public:
  static constexpr int32_t kTypeId = 3696;

  XiBrActiveXImp() = default;
  //! The handlers go first, then the property-change actions and the arguments (the members' reverse order).
  ~XiBrActiveXImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The object variable's COM class, when it has one, replaces the resource's class; then the control is made.
  void AttachXiObject(XI_OBJ* object) override;
  //! The property-change variable gets the dispatch id, then the property-change actions run.
  void OnActiveXProperty(void* notice) override;
  //! The first handler of the event's name runs with the event's arguments.
  void OnActiveXEvent(void* event) override;

  // ---- the hook's operations
  void Bind(XiBrContextImp& context);
  //! Checks the handlers against the hosted control's events and connects the object variable.
  void AttachEvents();

  int32_t GetHandlerCount() const { return static_cast<int32_t>(handlers_.size()); }

private:
  void ReadPropertyChange(XiResNodeReader& reader, const XiResVariableContext& scope);
  void CheckHandler(const XiActiveXImp& self, const XiResScriptFunctionDefImp& handler);
  void ConnectObject(XiBrContextImp& context);
  void RunHandler(XiResScriptFunctionDefImp& handler, const XiActiveXEventRecord& event,
                  XiBrContextImp& context);

  XiResActionArgument object_;
  XiResActionArgument changeArgument_;
  XiResActionGroup changeActions_;
  std::vector<XiResScriptFunctionDef> handlers_;
};

class XiBrActiveXHookImp : public XiBrKindHookImp<XiBrActiveXImp> {
  XI_CHAINED_IDENTITY(XiBrActiveXHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  //! The window's opening sends Bind and Open (no refresh), so the handlers are checked and the
  //! object variable connected here, once: at every data refresh they would be reported again.
  void Open() override { Owner().AttachEvents(); }
};
