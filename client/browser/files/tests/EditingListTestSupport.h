// What the tests of the import editor's list share: the window resource's
// definition, a Window with an EditingList of editing and plain columns, its
// numbers, font and a stray property, and a plain List beside it.
#pragma once

#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace editingtest {

// Builds the tree of property definitions that the texts of the editing list's tests are read
// against. The tree is made inside a static local's initialiser, so the first call builds it and
// later calls return the same object by reference. Each definition is hung on the composite it is
// added to, so a parent has to exist before its children: root, window, list, then font and
// columns.
inline const XiResCompositeProperty& WindowDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "EditingList", XiBrEditingListImp::kKindId);
    listtest::AddPlacement(list);
    value(list, "Table", 3008, XiResKind::Name);
    value(list, "First", XiBrEditingListImp::kFirstNumberId, XiResKind::Long);
    value(list, "Second", XiBrEditingListImp::kSecondNumberId, XiResKind::Long);
    value(list, "Stray", 3999, XiResKind::Short);
    const XiResCompositeProperty font = composite(list, "Font", XiBrEditingListImp::kFontId);
    value(font, "Size", kResFontSizeId, XiResKind::Short);
    value(font, "Bold", kResFontBoldId, XiResKind::Bool);
    // EditColumn and Column differ only in their type id and take the same two children, so a test
    // can swap one element name for the other and keep the body.
    for (const auto& [name, id] : {std::pair{"EditColumn", XiBrEditingImportColumnImp::kTypeId},
                                   std::pair{"Column", XiBrColumnImp::kTypeId}}) {
      const XiResCompositeProperty column = composite(list, name, id);
      value(column, "Id", 1050, XiResKind::Short);
      value(column, "Value", 3022, XiResKind::Expression);
    }
    const XiResCompositeProperty plain = composite(window, "List", 3121);
    listtest::AddPlacement(plain);
    value(plain, "Table", 3008, XiResKind::Name);
    value(plain, "RecordName", 3350, XiResKind::Name);
    // A definition holds only under its own parent, so the plain list needs a Column of its own
    // although the type id is the one used above.
    const XiResCompositeProperty plainColumn = composite(plain, "Column", XiBrColumnImp::kTypeId);
    value(plainColumn, "Id", 1050, XiResKind::Short);
    value(plainColumn, "Value", 3022, XiResKind::Expression);
    return top;
  }();
  return root;
}

} // namespace editingtest
