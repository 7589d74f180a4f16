/*
 * Binds the browser layer's run-time control classes to the resource type ids they are made for,
 * so that a control read from a resource definition becomes an object of this layer. One function
 * makes the registrations, and the startup initialiser at the end of the file hands it to the
 * client stage, so including code need not call it. Controls go in through their classes' own
 * registration calls, while list columns go into a separate set of makers that is asked first
 * whether the id is taken. The order against the framework's registrations matters because the
 * first record of an id wins.
 */
#include "client/browser/registration/XiBrControlKinds.h"

#include "client/browser/browse/XiBrBrowserList.h"
#include "client/browser/browse/XiBrFieldFilterField.h"
#include "client/browser/browse/XiBrMemberList.h"
#include "client/browser/browse/XiBrSortList.h"
#include "client/browser/controls/XiBrActiveX.h"
#include "client/browser/controls/XiBrBox.h"
#include "client/browser/controls/XiBrButton.h"
#include "client/browser/controls/XiBrButtonContainer.h"
#include "client/browser/controls/XiBrDetailButton.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/controls/XiBrFolderTabs.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/controls/XiBrGroup.h"
#include "client/browser/controls/XiBrImage.h"
#include "client/browser/controls/XiBrQueryField.h"
#include "client/browser/controls/XiBrRadioButton.h"
#include "client/browser/controls/XiBrRectangle.h"
#include "client/browser/controls/XiBrShortcutBar.h"
#include "client/browser/controls/XiBrSlider.h"
#include "client/browser/controls/XiBrText.h"
#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/files/XiBrFileList.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrColumnList.h"
#include "client/browser/lists/XiBrDynamicList.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/lists/XiBrListV2.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/browser/editor/XiBrResourceEditor.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "core/XiStartup.h"
#include "editor/XiTextEditorControl.h"
#include "framework/XiResControlRegistration.h"

// Takes no arguments and returns nothing, so a caller learns of no outcome. A new control kind
// needs its line here, and its header above, to be registered at the client stage.
void RegisterBrowserControlKinds() {
  // The form and the field take their ids from the shared kind constants; most of the classes
  // below carry their own kTypeId.
  XiBrFormImp::Register(xi_res_kinds::kForm);
  XiBrFieldImp::Register(xi_res_kinds::kField);
  XiBrQueryFieldImp::Register(XiBrQueryFieldImp::kTypeId);
  XiBrListImp::Register(XiBrListImp::kTypeId);
  XiBrMatrixListImp::Register(XiBrMatrixListImp::kTypeId);
  XiBrDynamicListImp::Register(XiBrDynamicListImp::kTypeId);
  XiBrListV2Imp::Register(XiBrListV2Imp::kTypeId);
  XiBrBrowserListImp::Register(XiBrBrowserListImp::kTypeId);
  XiBrBrowserColumnListImp::Register(XiBrBrowserColumnListImp::kTypeId);
  XiBrColumnListImp::Register(XiBrColumnListImp::kTypeId);
  XiBrMemberListImp::Register(XiBrMemberListImp::kTypeId);
  XiBrSortListImp::Register(XiBrSortListImp::kTypeId);
  XiBrFieldFilterImp::Register(XiBrFieldFilterImp::kTypeId);
  XiBrButtonContainerImp::Register(XiBrButtonContainerImp::kTypeId);
  XiBrButtonImp::Register(XiBrButtonImp::kTypeId);
  XiBrRadioButtonImp::Register(XiBrRadioButtonImp::kTypeId);
  XiBrCheckBoxImp::Register(XiBrCheckBoxImp::kTypeId);
  XiBrDetailButtonImp::Register(XiBrDetailButtonImp::kTypeId);
  XiBrTextImp::Register(XiBrTextImp::kTypeId);
  XiBrRectangleImp::Register(XiBrRectangleImp::kTypeId);
  XiBrSliderImp::Register(XiBrSliderImp::kTypeId);
  XiBrResourceEditorImp::Register(XiBrResourceEditorImp::kTypeId);
  XiBrFolderTabsImp::Register(XiBrFolderTabsImp::kTypeId);
  // One box class serves two kinds, set and clear, so it has a registration for each instead of a
  // single type id.
  XiBrBoxImp::RegisterSet();
  XiBrBoxImp::RegisterClear();
  XiBrLayeredBoxesImp::Register();
  XiBrGroupImp::Register(XiBrGroupImp::kTypeId);
  XiBrImageImp::Register(XiBrImageImp::kTypeId);
  XiBrShortcutBarImp::Register(XiBrShortcutBarImp::kTypeId);
  XiBrActiveXImp::Register(XiBrActiveXImp::kTypeId);
  XiBrGraphImp::Register(XiBrGraphImp::kTypeId);
  RegisterViewTree(XiRwViewTreeImp::kTypeId);
  XiBrTreeImp::Register();
  // The same tree class is entered under two ids, the keyword and the type, so a definition using
  // either one gets this class.
  XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
  XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeType);
  XiBrDirListImp::Register();
  XiBrDriveListImp::Register();
  XiBrFileListImp::Register();
  // A column maker already present under this id is kept. On a first run with none there, the test
  // is false and the maker is entered; on a second run it is found and the call is skipped.
  if (!HasListColumnMaker(XiBrColumnImp::kTypeId))
    XiBrColumnImp::RegisterMaker(XiBrColumnImp::kTypeId);
  XiBrEditingListImp::Register();
  // RegisterMaker takes no id here, so the guard holds only while it enters the class under the
  // kTypeId tested.
  if (!HasListColumnMaker(XiBrEditingImportColumnImp::kTypeId))
    XiBrEditingImportColumnImp::RegisterMaker();
  XiTextEditorControlImp::Register();
}

// The client's stage runs before the framework's.
XI_STARTUP_INITIALISER(XiStartupStage::Client, &RegisterBrowserControlKinds);
