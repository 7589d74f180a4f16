// The import definition editor as its record actions meet it: a window that
// holds the edited definition, and a list in it that shows the items of one
// record of that definition. The editor works through sample records one at a
// time: a sample's values are copied into the edited record, the record's
// items are checked, and (when importing) the record is stored in the
// definition's table: updated when its key is stored already, else inserted,
// in a transaction of the table's database unless one is running. Aborting
// marks the definition aborted and tells the window that holds it.
// The editor's record is an editing import record; the editor's list is the
// editing list (client/browser/files/XiBrEditingList.h) read from the
// window's resource, which holds the record that the editor's interface
// carries.
#pragma once

#include "client/browser/XiBrInterface.h"
#include "client/browser/windows/XiBrEditingImportItems.h"
#include "framework/resdef/XiResWindow.h"
#include "impexp/XiDbImportGroup.h"
#include "impexp/XiDbImportRecord.h"

#include <cstdint>

class XiBrEditingWindowImp;

class XiBrEditingImportDefinitionImp : public XiDbImportDefinitionImp {
  XI_CHAINED_IDENTITY(XiBrEditingImportDefinitionImp, XiDbImportDefinitionImp)
public:
  static constexpr int32_t kStateAborted = 4;

  //! An empty definition over the table (may be empty).
  explicit XiBrEditingImportDefinitionImp(const XiDbTable& table);
  ~XiBrEditingImportDefinitionImp() override = default;

  //! The state becomes aborted; the holding window is told.
  void Abort();
  int32_t GetState() const { return state_; }
  //! The window that holds the definition (not counted); null when none.
  void SetHolder(XiBrEditingWindowImp* holder) { holder_ = holder; }

private:
  int32_t state_ = 0;
  XiBrEditingWindowImp* holder_ = nullptr;
};

class XiBrEditorRecordImp : public XiBrEditingImportRecordImp {
  XI_CHAINED_IDENTITY(XiBrEditorRecordImp, XiBrEditingImportRecordImp)
public:
  //! A record of the definition over its table, reporting into the sink; a child of the definition.
  XiBrEditorRecordImp(XiBrEditingImportDefinitionImp& definition, const XiError& sink);
  ~XiBrEditorRecordImp() override = default;

  //! The sample (the rows' first access row) taken, the items checked, the record stored;
  //! true when it was stored. Refusals go to the record's sink.
  virtual bool ImportRows(const XiDbRowGroupImp& rows);
  //! The sample taken and the items checked in the mode, nothing stored; whether every check held.
  virtual bool CheckRows(const XiDbRowGroupImp& rows, int32_t mode);

private:
  //! The sample's values into the record's main row; false without a sample or a row.
  bool TakeSample(const XiDbRowGroupImp& rows);
  bool StoreRecord();
  void ReportRefusal(const XiDbTableImp& table);
};

//! The interface of an editor window: it carries the edited definition and the record whose items
//! the window's editing list shows, so that the list built in it holds them.
class XiBrEditingInterfaceImp : public XiBrInterfaceImp {
  XI_CHAINED_IDENTITY(XiBrEditingInterfaceImp, XiBrInterfaceImp)
public:
  XiBrEditingInterfaceImp(const XiHandle<XiBrEditingImportDefinitionImp>& definition,
                          const XiHandle<XiBrEditorRecordImp>& record)
      : definition_(definition), record_(record) {}
  ~XiBrEditingInterfaceImp() override = default;

  const XiHandle<XiBrEditingImportDefinitionImp>& GetDefinition() const { return definition_; }
  const XiHandle<XiBrEditorRecordImp>& GetRecord() const { return record_; }
  //! The editing interface that the interface is when it carries a definition; null else.
  static const XiBrEditingInterfaceImp* Carrying(const XiHandle<XiImp>& itf);

private:
  XiHandle<XiBrEditingImportDefinitionImp> definition_;
  XiHandle<XiBrEditorRecordImp> record_; //!< released before its definition
};

//! The window of the editor: its interface and the edited definition.
class XiBrEditingWindowImp : public XiResWindowImp {
  XI_CHAINED_IDENTITY(XiBrEditingWindowImp, XiResWindowImp)
public:
  XiBrEditingWindowImp(const XiResInterface& itf, const XiHandle<XiBrEditingImportDefinitionImp>& definition);
  ~XiBrEditingWindowImp() override;

  //! An editor window read from the window element the reader stands on, over an editing interface that
  //! carries the definition and the record: its editing list holds them. Not yet created (opened through
  //! XiBrInterfaceImp::OpenWindow).
  static XiHandle<XiBrEditingWindowImp, XiWindow> Read(XiResNodeReader& reader,
                                                       const XiHandle<XiBrEditingImportDefinitionImp>& definition,
                                                       const XiHandle<XiBrEditorRecordImp>& record);
  //! Reads the window element the reader stands on into the window's browser interface, as a browser
  //! window reads its resource: the controls, then the hook tree's context, then the context.
  void ReadWindow(XiResNodeReader& reader);

  XiBrEditingImportDefinitionImp* GetDefinition() const { return definition_.Get(); }
  //! The edited definition was aborted: the editor keeps nothing of it.
  virtual void OnDefinitionAborted() {}

private:
  XiHandle<XiBrEditingImportDefinitionImp> definition_;
};
