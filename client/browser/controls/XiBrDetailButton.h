// The run-time detail button: a check box that stands for a named detail
// window (property 3196). Checking it runs its actions, which are expected to
// open the window; unchecking it closes the window (which may refuse: the
// button is then checked again, so that it goes on telling the truth); it
// shows and hides the window together with itself. While the window is open
// the button is checked: the opening and closing of a window check and
// uncheck every detail button that names it in the same letter case, while
// the button's own lookup of its window ignores letter case. A detail button
// takes no default style.
#pragma once

#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrCheckBox.h"
#include "framework/app/XiWindow.h"

#include <cstdint>

class XiBrDetailButtonImp : public XiBrCheckBoxImp, public XiBrDetailButton {
  XI_CHAINED_IDENTITY(XiBrDetailButtonImp, XiBrCheckBoxImp)
public:
  static constexpr int32_t kTypeId = 3197;
  static constexpr int32_t kWindowNameId = 3196;

  XiBrDetailButtonImp() = default;
  ~XiBrDetailButtonImp() override;

  //! Enters the maker under the type id in the main list only.
  static void Register(int32_t controlTypeId);
  //! The button read from the element; registered with the interface when the element is composite.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf, const XiResVariableContext& scope);

  const XiString& GetDetailWindowName() const override { return windowName_; }
  //! The master window's interface marks its detail open or closed: the button takes and stores the state.
  void SetDetailWindowOpen(bool open) override { SetCheckedAndStore(open); }
  void ForgetInterface() override { interface_ = nullptr; }

  void OnButton(const XiControl& control) override;
  void SetVisible(bool visible) override;

private:
  XiWindow FindDetailWindow() const;

  XiString windowName_;
  XiBrInterfaceImp* interface_ = nullptr; //!< the interface the button is registered with; not counted
};

//! Enters a button read for a browser interface among the detail buttons that windows check.
void XiBrAddDetailButton(XiBrDetailButtonImp& button);
//! Checks (open) or unchecks every registered detail button that names the window, storing the state.
void XiBrUpdateDetailButtons(const XiString& windowName, bool open);
//! A window that has just opened: its detail buttons are checked now and unchecked when it closes.
void XiBrWatchDetailWindow(const XiWindow& window);
