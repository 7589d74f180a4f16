// The list of the import definition editor (control kind 3422), its editing
// import columns (3424) and their cells. The editor works on an editing
// import definition, which only the interface of an editor window carries
// (client/browser/windows/XiBrEditingWindow.h): an editing list built there
// holds that definition and the record whose items it shows, so the editor's
// record actions run on it; an editing list in any other window reports that
// its window carries no definition (3059) while it is built. Either way it is
// read and shown as a browser list. Its own properties are kept: the editing
// columns, two numbers each with a flag that it was given, and a font.
#pragma once

#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/windows/XiBrEditingWindow.h"
#include "framework/lists/XiColumn.h"

#include <cstdint>

class XiBrEditingListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrEditingListImp, XiBrListImp)
public:
  static constexpr int32_t kKindId = 3422;
  static constexpr int32_t kFirstNumberId = 3425;
  static constexpr int32_t kSecondNumberId = 3426;
  static constexpr int32_t kFontId = 3427;
  //! The window carries no editing import definition (code 101, on the reader).
  static constexpr int32_t kMsgNoDefinition = 3059;

  using XiBrListImp::XiBrListImp;
  ~XiBrEditingListImp() override = default;

  //! Enters the maker under the kind among the resource classes.
  static void Register();
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  bool HasFirstNumber() const { return hasFirstNumber_ != 0; }
  int32_t GetFirstNumber() const { return firstNumber_; }
  bool HasSecondNumber() const { return hasSecondNumber_ != 0; }
  int32_t GetSecondNumber() const { return secondNumber_; }
  const XiFont& GetEditingFont() const { return font_; }
  //! The record whose items the list shows: the editor interface's; null in any other window.
  XiBrEditorRecordImp* GetImportRecord() const { return record_.Get(); }

private:
  //! The list's own properties; false leaves the element to the browser list's reader.
  bool ReadEditingProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

  int32_t firstNumber_ = 0;
  int32_t secondNumber_ = 0;
  uint8_t hasFirstNumber_ = 0;
  uint8_t hasSecondNumber_ = 0;
  XiFont font_;
  XiHandle<XiBrEditingImportDefinitionImp> definition_;
  XiHandle<XiBrEditorRecordImp> record_; //!< released before its definition
};

class XiBrEditingImportColumnImp : public XiBrColumnImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportColumnImp, XiBrColumnImp)
public:
  //! The column's resource type among the column kinds of the lists.
  static constexpr int32_t kTypeId = 3424;

  XiBrEditingImportColumnImp() = default;
  ~XiBrEditingImportColumnImp() override = default;

  static void RegisterMaker();
  //! Read as a browser column.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                         const XiHandle<XiImp>& itf);
  XiBrColumnImp* MakeEmpty() const override { return new XiBrEditingImportColumnImp(); }
  //! An editing import cell whose events the list hears.
  void MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) override;
};

class XiBrEditingImportCellImp : public XiCellImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportCellImp, XiCellImp)
public:
  using XiCellImp::XiCellImp;
  ~XiBrEditingImportCellImp() override = default;
};
