// Small dialog windows that other parts of the program open on a window
// resource of the project and read back when the user closes them:
//
//   XiBrInternalWindowImp  any named variables: written into the window's
//                          context before it opens, each one that exists
//                          there handed back on close, in the order added
//   XiBrFontWindowImp      the font dialog: "Family", "Size", "Bold",
//                          "Italic" and "Underline" written from a font and
//                          handed back together
//
// The resource's controls, layout and actions run as in any browser window.
// Only a normal close by the user of a window that was still open calls the
// callback; a forced close (the end of the application) reports nothing. The
// callback's data word is the caller's (wide enough for a pointer) and never
// freed here. A font variable that is missing or does not resolve on close
// shows an error note and no font is handed back. Main thread only; the
// callbacks run inside the close.
#pragma once

#include "client/browser/XiBrWindow.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

//! Evaluates the name in the window's context; false, the resolver's error
//! shown in an error note, when it names nothing there.
bool XiBrReadWindowValue(XiBrWindowImp& window, const XiString& name, XiValue* value);
//! Closes the dialog window as a browser window (closed: whether it is closed now); true
//! when it was open, the user closed it rather than a forced close, and a callback waits.
bool XiBrCloseDialogWindow(XiBrWindowImp& window, bool force, bool hasCallback, bool* closed);

class XiBrInternalWindowImp : public XiBrWindowImp {
  XI_CHAINED_IDENTITY(XiBrInternalWindowImp, XiBrWindowImp)
public:
  using VariableCallback = void (*)(intptr_t data, const XiString& name, const XiValue& value);

  //! A window of the name, with no opening action and no close script.
  XiBrInternalWindowImp(const XiWindow& parent, const XiString& name);
  ~XiBrInternalWindowImp() override;

  //! Reads the window's resource (the reader stands on its element).
  using XiBrWindowImp::ReadWindow;

  bool Close(bool force) override;

  //! Appends a variable to write and read back; the value is shared with the caller.
  void AddVariable(const XiString& name, const XiValue& value);
  //! Each added value into the context's variable of its name, when there is one.
  void SetVariables();
  void SetCallback(intptr_t data, VariableCallback callback);

private:
  struct Entry {
    XiString name;
    XiValue value;
  };
  std::vector<Entry> entries_;
  intptr_t data_ = 0;
  VariableCallback callback_ = nullptr;
};

class XiBrFontWindowImp : public XiBrWindowImp {
  XI_CHAINED_IDENTITY(XiBrFontWindowImp, XiBrWindowImp)
public:
  using FontCallback = void (*)(intptr_t data, const XiString& family, int16_t size, bool bold, bool italic,
                                bool underline);
  //! The family names by the native family code; any other code is "System".
  static XiString FamilyName(int32_t code);

  //! A window of the name over the font (empty: the program's default font); window kind 1.
  XiBrFontWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                    const XiResAction& closeScript, const XiFont& font);
  ~XiBrFontWindowImp() override;

  using XiBrWindowImp::ReadWindow;

  bool Close(bool force) override;

  void SetCallback(intptr_t data, FontCallback callback);
  //! The font's family, size and styles into the five variables that exist.
  void WriteFontVariables();

private:
  intptr_t data_ = 0;
  FontCallback callback_ = nullptr;
  XiFont font_;
};
