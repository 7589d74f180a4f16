// The resource-defined text editor control kind: a composite element of
// property id 1838 made into a text editor (XiTextEditor.h) whose settings
// its children give:
//
//   1526 long   text background colour     1685 long   frame colour
//   1555 short  width in characters        1556 short  height in lines
//   1557 font   the editor's font          1686-1689 short  top, left, bottom,
//   1690 bool   bottom edge follows the window          right margin (729
//   1691 bool   right edge follows the window           when negative)
//
// Any other child is offered to the common control properties and reported
// as unexpected (618) when they do not take it either. A definition that is
// not composite (600) still gives an editor with its defaults. The last of a
// property given twice wins.
//
// Before its window closes, an editor with unsaved changes to a file asks
// whether to save them (745, with the buttons 777 save, 756 discard and 749
// cancel). The window closes only after a save that worked (746 when it did
// not) or a chosen discard.
#pragma once

#include "framework/XiResControlFactory.h"
#include "framework/XiTextEditor.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiResTextEditorImp : public XiTextEditorImp {
  XI_CHAINED_IDENTITY(XiResTextEditorImp, XiTextEditorImp)
public:
  static constexpr int32_t kControlTypeId = 1838;
  static constexpr int32_t kTextBackColorId = 1526;
  static constexpr int32_t kWidthId = 1555;
  static constexpr int32_t kHeightId = 1556;
  static constexpr int32_t kFontId = 1557;
  static constexpr int32_t kFrameColorId = 1685;
  static constexpr int32_t kMarginTopId = 1686;
  static constexpr int32_t kMarginLeftId = 1687;
  static constexpr int32_t kMarginBottomId = 1688;
  static constexpr int32_t kMarginRightId = 1689;
  static constexpr int32_t kBottomFollowsId = 1690;
  static constexpr int32_t kRightFollowsId = 1691;
  //! A negative margin.
  static constexpr int32_t kMessageNegativeMargin = 729;
  //! The close question, its three buttons and the failed save.
  static constexpr int32_t kMessageSaveQuestion = 745;
  static constexpr int32_t kMessageSaveFailed = 746;
  static constexpr int32_t kMessageSaveButton = 777;
  static constexpr int32_t kMessageDiscardButton = 756;
  static constexpr int32_t kMessageCancelButton = 749;

  //! The editor with its defaults and an all-zero rectangle; reads nothing.
  XiResTextEditorImp();
  ~XiResTextEditorImp() override = default;

  //! A new editor read from the element the reader stands on; the handle
  //! holds the only reference. The typed owner is handed on, not read.
  static XiHandle<XiResTextEditorImp, XiControl> Make(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);
  //! Applies the reader's current child; false for a child that neither the
  //! editor nor the common control properties take.
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);

  //! Asks to save unsaved changes before the window closes; a forced close asks nothing.
  bool CanClose(bool force) override;
  //! Writes the edited file; the editor without a live part has none and answers false.
  virtual bool SaveFile() { return false; }
  //! Drops the unsaved changes when the user chose not to save them; nothing here.
  virtual void RevertFile() {}

protected:
  //! The file whose unsaved changes a close asks about: empty without a file
  //! or a buffer, when nothing changed, or when the buffer is not to be asked about.
  virtual XiString UnsavedFileName() { return XiString(); }

  //! Reads the children of the element (600 when it is not composite).
  void ReadDefinition(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);

private:
  //! A margin of 0 or more is stored; a negative one reports 729 and keeps the margin.
  void ReadMargin(XiResNodeReader& reader, void (XiTextEditorImp::*set)(int32_t));
};

//! The maker registered for the kind.
XiControl& MakeResTextEditor(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& owner,
                             const XiHandle<XiImp>& typedOwner);
//! Registers the kind's maker under the control type id (start-up passes 1838).
void RegisterResTextEditor(int32_t controlTypeId);
