// The setup host's main window: the installation variables beside the wizard's current page.
//
// A person sets the variables in the table (an empty value is no value) and clicks through the
// wizard's pages, on which the loaded plug-in acts; "Next >" on the last page closes the window.
#pragma once

#include "installer/host/SetupHost.h"

#include <QTableWidget>
#include <QWidget>

class HostWindow : public QWidget {
public:
  explicit HostWindow(QWidget* parent = nullptr);

  SetupHost& Host() { return host_; }
  QTableWidget* VariableTable() const { return variableTable_; }

private:
  void OnCellChanged(int row, int column);

  QTableWidget* variableTable_;
  QWidget* pageArea_;
  SetupHost host_;  //!< Declared after the page area it fills, and destroyed before it.
};
