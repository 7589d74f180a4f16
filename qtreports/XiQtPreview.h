// The preview consumer: turns each output line of a report run into a row of
// the preview's model (preview_model), nested under the report's preview
// header lines so that groups can be expanded and collapsed, and expands the
// groups named by the report's expand level.
//
// A header line (a detail line with a name) opens a group: the rows after it
// go under its row. A later header or footer line (a set footer flag) at the
// group's level or above closes it first; a group at level 0 is never closed,
// and an ordinary line never closes one. Each row keeps the texts its columns
// had when the line was taken, although the report's fields move on.
//
// Made with XiRwReportConsumerImp::Make, which prepares the report's run; only
// a run that started has a model. The consumer owns the model: releasing the
// consumer (the dialog that shows it) releases the model and ends the run.
#pragma once

#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <memory>

class QStandardItem;
class preview_model;

class XiQtPreviewImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(XiQtPreviewImp, XiRwReportConsumerImp)
public:
  explicit XiQtPreviewImp(const XiRwReport& report);
  ~XiQtPreviewImp() override;

  //! The view that shows the model; not owned.
  void SetView(QTreeView* view) { view_ = view; }
  //! Puts the row painter (RWPreviewDelegate, owned by the view) and the model
  //! on the view, shows its header and makes its column as wide as the
  //! report's line. Nothing when the run did not
  //! start or there is no view. The run's state is left as it is: a run that
  //! has finished fetches nothing more.
  void AttachView();
  //! Appends the line's row; every line is taken.
  bool ConsumeLine(const XiRwOutputLine& line) override;

  //! The model; null when the run did not start.
  preview_model* GetModel() const { return model_.get(); }
  //! The expand level copied from the report when the consumer was made.
  const QString& GetExpandLevel() const { return expandLevel_; }

protected:
  void OnRunStarted() override;

private:
  void AppendRow(QStandardItem* item);
  void CloseGroupsFor(const XiRwOutputLineImp& line);
  void ExpandIfNamed(QStandardItem* item, const QString& name);

  QPointer<QTreeView> view_;
  std::unique_ptr<preview_model> model_;
  //! The open group rows, the model's root first; their levels beside them.
  QList<QStandardItem*> parentStack_;
  QList<int> levelStack_;
  QString expandLevel_;
};

using XiQtPreview = XiHandle<XiQtPreviewImp>;
