// The text control of a list cell: the cell's text and selection, the list's
// cell-text-modified flag and the column's read-only attribute, and a
// validator that reads and checks the cell's text through it.
#include "client/browser/lists/XiBrCellText.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "dbrules/XiDbValidateDefString.h"
#include "database/model/XiDbValidate.h"

namespace XiBrCellTextTest {

class XiBrCellTextTest : public listtest::ListTest {
protected:
  //! The cell of the first column in the row, over a record the list owns.
  XiHandle<XiCellImp> Cell(int32_t row) {
    XI_OBJ record{};
    record.type = XIT_CELL;
    record.itf = window_->GetInterface()->GetXiObject();
    record.parent = List().GetXiObject();
    record.v.cell.row = row;
    record.v.cell.column = 0;
    XiHandle<XiCellImp> made;
    static_cast<XiColumnImp&>(*List().GetChild(0)).MakeCellControl(made, &record);
    EXPECT_TRUE(made);
    return made;
  }
  void OpenTwoCustomers() {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  }
};

TEST_F(XiBrCellTextTest, TheTextIsTheCellsAndSetModifiedIsTheListsFlag) {
  OpenTwoCustomers();
  const XiHandle<XiBrCellTextImp> text(new XiBrCellTextImp(Cell(1)));
  XiString shown;
  text->GetText(shown);
  EXPECT_EQ(shown, "Blaise");
  EXPECT_FALSE(text->IsAutoSkip());
  List().SetCellTextModified(false);
  text->SetModified(true);
  EXPECT_TRUE(List().IsCellTextModified());
  text->SetModified(false);
  EXPECT_FALSE(List().IsCellTextModified());
}

TEST_F(XiBrCellTextTest, TheEditFlagFollowsTheColumnsReadOnlyAttribute) {
  OpenTwoCustomers();
  const XiHandle<XiBrCellTextImp> text(new XiBrCellTextImp(Cell(0)));
  EXPECT_TRUE(text->GetEditFlag());
  static_cast<XiBrAbstractColumnImp&>(*List().GetChild(0)).SetReadOnly(true);
  EXPECT_FALSE(text->GetEditFlag());
}

TEST_F(XiBrCellTextTest, AValidatorReadsAndChecksTheCellsText) {
  OpenTwoCustomers();
  const XiDbTextControl control(new XiBrCellTextImp(Cell(1)));
  const XiHandle<XiDbValidateDefStringImp> names(new XiDbValidateDefStringImp());
  names->AddText("Ada");
  names->AddText("Blaise");
  XiDbValidate validator;
  names->CreateValidator(validator, control);
  ASSERT_TRUE(validator);
  EXPECT_TRUE(validator->ValidateText());
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  validator->ReadValue(value);
  EXPECT_EQ(value.AsString(), "Blaise");
  const XiHandle<XiDbValidateDefStringImp> others(new XiDbValidateDefStringImp());
  others->AddText("Ada");
  XiDbValidate refusing;
  others->CreateValidator(refusing, control);
  EXPECT_FALSE(refusing->ValidateText()) << "a text the list does not hold";
}

TEST_F(XiBrCellTextTest, TheSelectionIsTheFocusCellsAndNoneElsewhere) {
  OpenTwoCustomers();
  const XiHandle<XiBrCellTextImp> first(new XiBrCellTextImp(Cell(0)));
  const XiHandle<XiBrCellTextImp> second(new XiBrCellTextImp(Cell(1)));
  first->SetSelection(1, 2);
  int32_t start = 7, end = 7;
  first->GetSelection(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
  second->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

} // namespace XiBrCellTextTest
