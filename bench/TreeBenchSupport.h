// What the benchmarks of browser trees over a file database share: the schema of a
// window holding one tree, the record levels of the tree's nodes, a file database of
// its own with Parts (Id, the key; Parent) filled with parents and their children or
// with top-level rows, and the window of a tree's resource text built and opened.
#pragma once

#include "bench/GraphBenchSupport.h"

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>

namespace treebench {

using graphbench::Composite;
using graphbench::Value;

//! Root { Window { S1513..S1516 Tree { Id S1513..S1516 } } } with a tree of the kind `treeKind`;
//! `addToTree` adds the tree's own properties.
inline XiResCompositeProperty WindowWithTreeSchema(int32_t treeKind,
                                                   const std::function<void(const XiResCompositeProperty&)>& addToTree) {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty window = Composite(top, "Window", 4000);
  const XiResCompositeProperty tree = Composite(window, "Tree", treeKind);
  for (int32_t id = 1513; id <= 1516; ++id) {
    Value(window, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
    Value(tree, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
  }
  Value(tree, "Id", 1050, XiResKind::Short);
  addToTree(tree);
  return top;
}

//! Records { Text View { Name Table [Condition] [SortOrder { Field }] } } under the holder.
inline XiResCompositeProperty AddRecords(const XiResCompositeProperty& holder, bool condition, bool sortOrder) {
  const XiResCompositeProperty records = Composite(holder, "Records", 3608);
  Value(records, "Text", 3000, XiResKind::Expression);
  const XiResCompositeProperty view = Composite(records, "View", 3152);
  Value(view, "Name", 2011, XiResKind::Name);
  Value(view, "Table", 2033, XiResKind::Name);
  if (condition)
    Value(view, "Condition", 2076, XiResKind::Expression);
  if (sortOrder)
    Value(Composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
  return records;
}

//! The self-drawn tree's window: Records { ... Records { ... } }, each with its condition, sorted or not.
inline XiResCompositeProperty FamilyTreeSchema(bool sortOrder) {
  return WindowWithTreeSchema(3621, [sortOrder](const XiResCompositeProperty& tree) {
    (void)AddRecords(AddRecords(tree, true, sortOrder), true, sortOrder);
  });
}

//! The text of a self-drawn tree (id 30) of the parents P (Parent 0) of `database`.Parts with their
//! children C below them, each level sorted by Id when `sorted`.
inline std::string FamilyTreeText(const std::string& database, bool sorted) {
  const std::string order = sorted ? " SortOrder { Field( Id ) }" : "";
  return "Window { S1513( 0 ) S1514( 0 ) S1515( 400 ) S1516( 300 ) Tree { Id( 30 ) S1513( 0 ) S1514( 0 ) "
         "S1515( 350 ) S1516( 250 ) Records { View { Name( P ) Table( " +
         database + ".Parts ) Condition( P.Parent == 0 )" + order +
         " } Text( P.Id ) Records { View { Name( C ) Table( " + database +
         ".Parts ) Condition( C.Parent == P.Id )" + order + " } Text( C.Id ) } } } }";
}

//! The browser started and a file database of its own, named `databaseName` (the window finds its table by
//! the database's name), with Parts (Id, the key; Parent) created in a temporary folder; the window of
//! a tree over it once opened.
struct PartsTree {
  //! With `byParent`, Parts has an index on Parent, which serves each group's query of its children.
  explicit PartsTree(const std::string& databaseName, bool byParent = false) : database(databaseName) {
    XiBrApplication& application = graphbench::StartBrowser();
    shop = XiHandle<XiDbCDM2DatabaseImp>(
        new XiDbCDM2DatabaseImp(XiString(database.c_str()), application.GetContext().Get()));
    parts = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Parts", shop.Get()));
    for (const char* field : {"Id", "Parent"})
      (void)parts->AddField(graphbench::LongField(field), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(parts->FindField("Id"), false)));
    (void)parts->AddKey(key);
    if (byParent) {
      XiDbIndex index(new XiDbIndexImp("ByParent", false));
      index->AddField(XiDbIndexField(new XiDbIndexFieldImp(parts->FindField("Parent"), false)));
      (void)parts->AddIndex(index);
    }
    (void)shop->AddTable(XiDbTable(parts.Get()));
    created = shop->Create(XiString((folder.path() + "/shop").toUtf8().constData()), "", "", "");
  }

  //! In one transaction: the parents 1..parents below 0, the children of each after all the parents, below it.
  void FillFamilies(int32_t parents, int32_t children) {
    if (!created)
      return;
    (void)shop->BeginTransaction(false);
    for (int32_t parent = 1; parent <= parents; ++parent) {
      Write(parent, 0);
      for (int32_t child = 0; child < children; ++child)
        Write(parents + (parent - 1) * children + child + 1, parent);
    }
    (void)shop->CommitTransaction(false);
  }
  //! In one transaction: the rows 0, 2, 4 .. of `rows` rows below 0.
  void FillTopLevel(int32_t rows) {
    if (!created)
      return;
    (void)shop->BeginTransaction(false);
    for (int32_t id = 0; id < rows; ++id)
      Write(id * 2, 0);
    (void)shop->CommitTransaction(false);
  }
  void Write(int32_t id, int32_t parent) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*parts);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(parent));
    (void)parts->InsertRow(*row, false);
  }
  //! Inserts or deletes the row in a transaction of its own, committed as the file database does it.
  void Change(int32_t id, int32_t parent, bool insert) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*parts);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(parent));
    (void)shop->BeginTransaction(false);
    if (insert)
      (void)parts->InsertRow(*row, false);
    else
      (void)parts->DeleteRow(*row, XiHandleBase());
    (void)shop->CommitTransaction(false);
  }

  //! A new window of the text (an open one is closed first), read through the schema, built and opened;
  //! its tree (id 30) of the class `Tree`, or null.
  template <class Tree>
  Tree* Open(const XiResCompositeProperty& schema, const std::string& text) {
    CloseWindow();
    const XiResource reader = graphbench::ReadText(schema, text);
    if (!reader)
      return nullptr;
    window = XiBrInterfaceImp::BuildWindow(*reader);
    if (!window || !XiBrInterfaceImp::OpenWindow(window))
      return nullptr;
    widgetbench::Pump();
    const XiControl control = window->GetInterface()->FindControl(30);
    if (!control || !control->IsKindOf(Tree::StaticClassId()))
      return nullptr;
    return static_cast<Tree*>(control.Get());
  }
  void CloseWindow() {
    if (window)
      (void)window->Close(true);
    window.Clear();
  }

  std::string database;
  QTemporaryDir folder;
  XiHandle<XiDbCDM2DatabaseImp> shop;
  XiHandle<XiDbCDM2TableImp> parts;
  XiResWindow window;
  bool created = false;
};

} // namespace treebench
