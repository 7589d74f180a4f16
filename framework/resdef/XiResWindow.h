// Windows and interfaces built from window resources. A window resource's
// children are window properties (kind, title, place and size, frame and
// docking options), interface properties (colour, font, bitmap, options of
// the form surface) and controls (composite children whose property id has
// a record in the main makers list). One child is handed on in this order:
// window properties -> interface properties -> a control made by its id ->
// the interface's common control properties -> message 618.
//
// Fields placed directly on the interface share one default form, or each
// get a form of their own when the application asks for one form per field.
// Definition options that the XI interface definition has no field for are
// kept by property id (GetOption) for the window's creation to read.
//
// Both objects are read while a counted handle holds them: reading hands out
// handles to them, whose release would destroy an object that none holds.
//
// BuildResWindow is the one entry for callers that show a project's window:
// it reads the named window resource of a project into a new window that
// CreateWindow then shows.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"

#include <cstdint>
#include <map>
#include <vector>

class XiResInterfaceImp : public XiInterfaceImp {
  XI_CHAINED_IDENTITY(XiResInterfaceImp, XiInterfaceImp)
public:
  XiResInterfaceImp();
  ~XiResInterfaceImp() override = default;

  //! A new form (for the fields placed on the interface).
  virtual XiControl NewForm();
  //! Interface properties; other ids are offered to CreateChildControl, then
  //! to the common control properties.
  virtual bool ReadProperty(XiResNodeReader& reader);
  //! Makes the default form and adds it to the interface.
  virtual void MakeDefaultForm();

  //! Makes the control the child names and places it; empty when its id has no record.
  XiControl CreateChildControl(XiResNodeReader& reader);
  //! Makes the control the child names without placing it.
  XiControl MakeControl(XiResNodeReader& reader);
  //! A window over the native parent window of the definition.
  XiWindow GetParentWindow();
  //! Gives every labelled field its label (once the window is read).
  void MakeFieldLabels();

  //! A definition option by property id; 0 when never set.
  int32_t GetOption(int32_t id) const;
  void SetOption(int32_t id, int32_t value) { options_[id] = value; }
  const XiControl& GetDefaultForm() const { return defaultForm_; }

private:
  //! The labels of the fields in the holder's forms, however deep they nest.
  void MakeHeldFieldLabels(XiControlImp& holder);
  void ReadFramingOptions(XiResNodeReader& reader);

  XiControl defaultForm_;
  std::map<int32_t, int32_t> options_;
  std::vector<XiControl> fields_;
};
using XiResInterface = XiHandle<XiResInterfaceImp>;

class XiResWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(XiResWindowImp, XiWindowImp)
public:
  explicit XiResWindowImp(const XiResInterface& itf);
  ~XiResWindowImp() override = default;

  //! Window properties; other ids go to the interface's ReadProperty.
  virtual bool ReadProperty(XiResNodeReader& reader);
  //! The reading loop over the window resource: the children of the element
  //! the reader stands on (or of the resource's root before its first element).
  void ReadResource(XiResNodeReader& reader);
  //! Creates the window (XiWindowImp::Create).
  bool CreateWindow();

  XiResInterfaceImp& ResInterface() const { return static_cast<XiResInterfaceImp&>(*GetInterface()); }

private:
  bool ReadPercentage(XiResNodeReader& reader, int32_t id);
  bool ReadDocking(XiResNodeReader& reader, int32_t id);
  void ReadToolBarName(XiResNodeReader& reader);
};
using XiResWindow = XiHandle<XiResWindowImp, XiWindow>;

//! Reads the window resource of the name from the project into a new window
//! (not yet created); empty when the project has no such resource (reported
//! by the project). Reading problems go to the sink (code 101).
XiResWindow BuildResWindow(XiResProjectImp& project, const XiString& name);
//! Reads a window from the resource (its root is the window element).
XiResWindow BuildResWindowFrom(XiResNodeReader& reader);
