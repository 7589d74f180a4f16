/*
 * Checks that the variable table writes through to the window's host and that the wizard page
 * appears inside the window; RowOf finds a row by the name in column 0.
 */
#include "installer/host/HostWindow.h"

#include <gtest/gtest.h>

namespace {

int RowOf(const QTableWidget& table, const QString& name) {
  for (int row = 0; row < table.rowCount(); ++row) {
    if (table.item(row, 0)->text() == name)
      return row;
  }
  return -1;
}

TEST(HostWindow, ValueCellsSetAndClearVariables) {
  HostWindow window;
  QTableWidget* table = window.VariableTable();
  int row = RowOf(*table, "<CopyDbFile>");
  // Stops here when the name is missing, since item(-1, 1) would give a null item.
  ASSERT_GE(row, 0);

  table->item(row, 1)->setText("/srv/corvel/app.db");
  EXPECT_EQ(window.Host().Variable("<CopyDbFile>"), "/srv/corvel/app.db");
  table->item(row, 1)->setText("");
  // Empty text removes the variable instead of storing an empty one.
  EXPECT_FALSE(window.Host().Variables().contains("<CopyDbFile>"));
}

TEST(HostWindow, ShowsTheWizardPageInsideTheWindow) {
  HostWindow window;
  window.Host().StartWizard();
  window.show();
  ASSERT_NE(window.Host().CurrentPage(), nullptr);
  EXPECT_TRUE(window.isAncestorOf(window.Host().CurrentPage()));
  EXPECT_TRUE(window.Host().CurrentPage()->isVisible());
}

} // namespace
