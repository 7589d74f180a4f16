// The part of the host frame that the lower layers reach before the host frame
// itself is built: the slot of its one application object, and the wait
// cursor shown through that object.
//
// The host frame's start-up initialiser installs its application object here
// and its exit step removes it again; until then there is none, and the
// operations below do nothing.
#pragma once

//! What the native layer asks of the host frame's application object.
class XinHostApplication {
public:
  virtual ~XinHostApplication() = default;
  //! Whether the wait cursor is showing now.
  virtual bool IsWaitCursorShown() const = 0;
  //! Shows the wait cursor.
  virtual void BeginWaitCursor() = 0;
};

//! Installs the application object (null removes it); the caller keeps ownership.
void XinHostApplicationSet(XinHostApplication* application);
//! The installed application object, or null.
XinHostApplication* XinHostApplicationGet();

//! Shows the wait cursor through the application object unless it shows
//! already; without an application object nothing happens. It takes no
//! arguments and gives no result, so it serves as the resource-read hook.
void XinBeginWaitCursor();
