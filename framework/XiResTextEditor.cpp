/*
 * Builds a text editor from a resource definition and decides whether it may close. The registered
 * maker calls Make, which creates an editor with a zero rectangle and passes the reader through
 * its properties; those the editor does not know go to the common control reader. CanClose is
 * separate from this and works on the unsaved file.
 */
#include "framework/XiResTextEditor.h"

#include "core/XiStringTableList.h"
#include "host/services/XinDialogs.h"

XI_DEFINE_IDENTITY(XiResTextEditorImp)

XiResTextEditorImp::XiResTextEditorImp() : XiTextEditorImp(XinRect{0, 0, 0, 0}) {}

XiHandle<XiResTextEditorImp, XiControl> XiResTextEditorImp::Make(XiResNodeReader& reader,
                                                                 const XiHandle<XiImp>& typedOwner) {
  // Read under the handle that the maker hands back: the handles given out
  // while reading cannot destroy the editor.
  const XiHandle<XiResTextEditorImp, XiControl> editor(new XiResTextEditorImp());
  editor->ReadDefinition(reader, typedOwner);
  return editor;
}

// A definition that is not composite leaves the editor with its defaults, and Make still returns
// it. An unknown property is reported and reading goes on with the next.
void XiResTextEditorImp::ReadDefinition(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader, typedOwner))
      (void)reader.ReportUnexpectedProperty();
  }
}

// The setter is passed in so that the four margins share one check: 0 is accepted, while -3 is
// reported and leaves the margin as it was.
void XiResTextEditorImp::ReadMargin(XiResNodeReader& reader, void (XiTextEditorImp::*set)(int32_t)) {
  const int32_t pixels = reader.GetShort();
  if (pixels < 0) {
    XiString message;
    GetString(message, kMessageNegativeMargin);
    (void)reader.ReportError(message);
    return;
  }
  (this->*set)(pixels);
}

bool XiResTextEditorImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>&) {
  switch (reader.GetPropertyId()) {
  case kTextBackColorId: SetTextBackColor(static_cast<XiColor>(reader.GetLong())); return true;
  case kFrameColorId: SetFrameColor(static_cast<XiColor>(reader.GetLong())); return true;
  case kWidthId: SetWidthInCharacters(reader.GetShort()); return true;
  case kHeightId: SetHeightInLines(reader.GetShort()); return true;
  case kFontId: {
    XiFont font;
    if (ReadResFont(reader, font))
      SetFont(font);
    return true;
  }
  case kMarginTopId: ReadMargin(reader, &XiTextEditorImp::SetMarginTop); return true;
  case kMarginLeftId: ReadMargin(reader, &XiTextEditorImp::SetMarginLeft); return true;
  case kMarginBottomId: ReadMargin(reader, &XiTextEditorImp::SetMarginBottom); return true;
  case kMarginRightId: ReadMargin(reader, &XiTextEditorImp::SetMarginRight); return true;
  case kBottomFollowsId: SetBottomFollowsWindow(reader.GetBool()); return true;
  case kRightFollowsId: SetRightFollowsWindow(reader.GetBool()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// True means the editor may close. With force the question is skipped and nothing is saved or
// reverted here.
bool XiResTextEditorImp::CanClose(bool force) {
  if (force)
    return true;
  const XiString name = UnsavedFileName();
  if (name.IsEmpty())
    return true;
  XiString question, save, discard, cancel;
  (void)GetStringDefault(question, kMessageSaveQuestion, "Save the changes to \"%s\"?", name.GetText());
  (void)GetStringDefault(save, kMessageSaveButton, "Save");
  (void)GetStringDefault(discard, kMessageDiscardButton, "Discard");
  (void)GetStringDefault(cancel, kMessageCancelButton, "Cancel");
  // The question may hold a per cent sign of the file name: shown as it is.
  switch (XinDialogAsk(save.GetText(), discard.GetText(), cancel.GetText(), "%s", question.GetText())) {
  // The result follows the button order: 0 saves, 1 discards, and anything else keeps the editor
  // open. A failed save also answers false, so the changes are not lost by closing.
  case 0: {
    if (SaveFile())
      return true;
    XiString failed;
    (void)GetStringDefault(failed, kMessageSaveFailed, "Could not save \"%s\".", name.GetText());
    XinDialogError("%s", failed.GetText());
    return false;
  }
  case 1: RevertFile(); return true;
  default: return false;
  }
}

XiControl& MakeResTextEditor(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& typedOwner) {
  // Make's temporary handle lives until the end of this statement, so the editor stays held until
  // result has taken it over.
  result = XiControl(XiResTextEditorImp::Make(reader, typedOwner).Get());
  return result;
}

void RegisterResTextEditor(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResTextEditor); }
