/*
 * Feeds a person's edits in the variable table straight into the SetupHost, whose pages fill the
 * area on the right. The table's rows come from a fixed list of names. A change in the value
 * column sets or removes that variable, so the plug-in's next query sees it. The constructor
 * prepares the two halves, and pages appear once the caller starts the wizard.
 */
#include "installer/host/HostWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

//! The installation variables that the plug-in reads.
const char* const kVariableNames[] = {
    "<TessmoorExists>", "<MSDEExists>", "<CopyDB>",      "<InstallSQLServer>",
    "<ExistingSQLDriver>", "<CreateDB>", "<CreateNewDb>", "<CopyDbFile>",
    "<SESourcePath>",   "<Server>",      "<SUVersion>",  "<Client>",
};

} // namespace

HostWindow::HostWindow(QWidget* parent)
    : QWidget(parent), variableTable_(new QTableWidget(int(std::size(kVariableNames)), 2, this)),
      pageArea_(new QWidget(this)), host_(pageArea_) {
  setWindowTitle("Fenlathe setup host");
  variableTable_->setHorizontalHeaderLabels({"Variable", "Value"});
  variableTable_->verticalHeader()->hide();
  variableTable_->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < variableTable_->rowCount(); ++row) {
    auto* name = new QTableWidgetItem(QString::fromLatin1(kVariableNames[row]));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    variableTable_->setItem(row, 0, name);
    variableTable_->setItem(row, 1, new QTableWidgetItem());
  }
  variableTable_->resizeColumnToContents(0);
  // Connected after the rows are filled, so that filling them does not call OnCellChanged.
  QObject::connect(variableTable_, &QTableWidget::cellChanged, this,
                   [this](int row, int column) { OnCellChanged(row, column); });

  // The host adds a page to the area's layout only if there is one, so it is made before the
  // wizard starts.
  new QVBoxLayout(pageArea_);
  auto* row = new QHBoxLayout(this);
  row->addWidget(variableTable_);
  row->addWidget(pageArea_, 1);
  host_.SetFinishedHandler([this] { close(); });
}

void HostWindow::OnCellChanged(int row, int column) {
  QTableWidgetItem* name = variableTable_->item(row, 0);
  QTableWidgetItem* value = variableTable_->item(row, 1);
  if (column != 1 || !name || !value)
    return;
  QByteArray variable = name->text().toLatin1();
  QByteArray text = value->text().toUtf8();
  if (text.isEmpty())
    host_.RemoveVariable(variable);
  else
    host_.SetVariable(variable, text);
}
