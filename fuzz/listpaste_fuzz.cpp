// Reads its input as clipboard text pasted over a run-time list: the text is
// split into lines and cells, checked against the selection and written into
// the records of a file database (a key, a text and a number column), each
// cell read by its field's type. The list's window is built once; every input
// pastes over all of its rows, then over its first row, and copies them back.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/lists/XiBrList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSchema.h"
#include "script/XiResClassRegistration.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Must match the Id( 20 ) in the window text of BuildList, since the list is looked up by this
// number.
constexpr int32_t kListId = 20;
constexpr int32_t kRecords = 4;

// Makes a property and attaches it to its owner at once, so a caller that needs nothing more from
// it can drop the result.
XiResProperty Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty property(new XiResPropertyImp(name, id, kind));
  property->SetMultiple(true);
  (void)owner->AddChild(property, true);
  return property;
}

// Works like Value but for a node with children; the caller keeps the returned handle to hang them
// on.
XiResCompositeProperty Composite(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty composite(new XiResCompositePropertyImp(name, id));
  composite->SetMultiple(true);
  (void)owner->AddChild(composite, true);
  return composite;
}

//! Window (4000) { List (3121) { Column (3123) } }.
const XiResCompositeProperty& Schema() {
  // Built on the first call and kept for the whole process, which is what makes returning a
  // reference to it valid.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    const XiResCompositeProperty list = Composite(window, "List", 3121);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                   {"Right", 1516}})
      (void)Value(list, name, id, XiResKind::Short);
    (void)Value(list, "Table", 3008, XiResKind::Name);
    const XiResCompositeProperty column = Composite(list, "Column", 3123);
    (void)Value(column, "Value", 3022, XiResKind::Expression);
    (void)Value(column, "EmptyIsNull", 3330, XiResKind::Bool);
    return top;
  }();
  return root;
}

XiDbField TypedField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The file database "Shop" with Items (Id, the key; Name; Qty) and a few records.
bool MakeShop(XiBrApplication& application, const QString& folder) {
  // The keep handle holds the database through each return below, and the raw pointer serves only
  // for calls in this function.
  auto* shop = new XiDbCDM2DatabaseImp(XiString("Shop"), application.GetContext().Get());
  const XiHandle<XiDbCDM2DatabaseImp> keep(shop);
  const XiHandle<XiDbCDM2TableImp> items(new XiDbCDM2TableImp("Items", shop));
  // Kept in a handle because the key must refer to the very field object that was added to the
  // table.
  const XiDbField id = TypedField("Id", XiTypeCode::LongInt);
  (void)items->AddField(id, true);
  (void)items->AddField(TypedField("Name", XiTypeCode::VarString), true);
  (void)items->AddField(TypedField("Qty", XiTypeCode::LongInt), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(id, false)));
  (void)items->AddKey(key);
  (void)shop->AddTable(XiDbTable(items.Get()));
  // Fields, key and table are in place before the files are created, so that the new database
  // already has its definition. A failure here or in a transaction ends the setup, and no list is
  // built.
  if (!shop->Create(XiString((folder + "/shop").toUtf8().constData()), "", "", ""))
    return false;
  if (!shop->BeginTransaction(false))
    return false;
  // The records get Ids 1 to 4 and Qty 10 to 40, all named "Item", so a pasted number can meet an
  // existing key.
  for (int32_t record = 1; record <= kRecords; ++record) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*items);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(record));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString("Item")));
    row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(record * 10));
    (void)items->InsertRow(*row, false);
  }
  return shop->CommitTransaction(true);
}

// Does not own the list: the static window in BuildList keeps it alive. It stays null when the
// setup fails, and inputs then return at once.
XiBrListImp* g_list = nullptr;

// Parses the window text against Schema, builds and opens the window, and finds the list in it.
// Any step that fails gives null. It is meant for a single call, since its static window is built
// only the first time.
XiBrListImp* BuildList() {
  // Static like the window, so that whatever the window still refers to outlives this function.
  static const XiError sink(new XiErrorImp());
  static const XiResVariableContext scope(new XiResVariableContextImp());
  // The names must agree with MakeShop and the element words with Schema. Columns stand in field
  // order: Id, Name, Qty.
  const std::string text = "Window { List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) "
                           "Table( Shop.Items ) Column { Value( Items.Id ) } Column { Value( Items.Name ) } "
                           "Column { Value( Items.Qty ) EmptyIsNull( FALSE ) } } }";
  const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, Schema(), scope, sink, nullptr, true, true));
  // The first resource reads the text into a tree and this second one walks that tree, so parsed
  // has to stay alive while reader is used. Next then steps onto the Window element.
  const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
  if (!reader->Next())
    return nullptr;
  static XiResWindow window = XiBrInterfaceImp::BuildWindow(*reader);
  if (!window || !XiBrInterfaceImp::OpenWindow(window))
    return nullptr;
  const XiControl control = window->GetInterface()->FindControl(kListId);
  // The kind is checked before the cast because FindControl goes by number alone and returns a
  // general control.
  return control && control->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(control.Get())
                                                                      : nullptr;
}

} // namespace

// libFuzzer calls this before the first input. The order matters: the host and the script layer
// come before the application, the database before the window whose list shows its table.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::StartOffscreenHost("KrListPasteFuzz");
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  InstallScriptLayer();
  auto* application = new XiBrApplication();
  application->SetErrorSink(XiError(new XiErrorImp())); // the reports are not shown
  // Clears the factories before the kinds are registered; done afterwards, it would wipe out those
  // registrations.
  ClearResClassFactories();
  RegisterBrowserControlKinds();
  RegisterControlKinds();
  RegisterValidateKinds();
  // Static because the directory is deleted with this object, while the database files in it are
  // used by every input.
  static QTemporaryDir folder;
  if (!folder.isValid() || !MakeShop(*application, folder.path()))
    return 1;
  g_list = BuildList();
  return g_list ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_list)
    return 0;
  // The host's text block ends at its first zero byte.
  const XiString text(std::string(reinterpret_cast<const char*>(data), size).c_str());
  std::vector<XiString> lines;
  const int32_t cells = XiBrListImp::SplitLines(text, lines);
  // Guards the call to front(), which needs at least one line, and skips texts for which
  // SplitLines gives no positive cell count.
  if (cells > 0 && !lines.empty()) {
    std::vector<XiString> first;
    XiBrListImp::SplitCells(lines.front(), first);
    if (int32_t(first.size()) != cells)
      __builtin_trap(); // the cells of a line must be the count the lines agree on
  }
  const int32_t rows = g_list->GetRowCount();
  // Selects all rows for the first paste, whatever selection the previous input left behind.
  for (int32_t row = 0; row < rows; ++row)
    g_list->SetRowSelected(row, true);
  g_list->PasteText(text);
  // Starts at 1 so that row 0 stays selected. The same text is then checked against a selection of
  // one row, where its line count may fit differently than before.
  for (int32_t row = 1; row < rows; ++row)
    g_list->SetRowSelected(row, false);
  g_list->PasteText(text);
  (void)g_list->CopySelectionAsText(XiBrListImp::CopyMode::All);
  if (const XiHandle<XiInterfaceImp> itf = g_list->GetInterface())
    itf->ClearChanges(); // the undo steps of the pastes would pile up over the run
  return 0;
}
