// The model of a report preview: one column of output rows, filled lazily.
// The view asks for more rows only when it needs them; each request runs the
// report for at most 150 steps, whose output lines reach the preview consumer
// and become rows. Only the top of the tree fetches: expanding a group row
// shows the rows it already holds and runs nothing.
#pragma once

#include <QStandardItemModel>

class XiQtPreviewImp;
class XiRwReportImp;

class preview_model : public QStandardItemModel {
  Q_OBJECT
public:
  //! The model of the consumer's run over the report, headed by the report's
  //! full path. Neither is counted: the consumer owns the model, and the
  //! report outlives its consumer.
  preview_model(XiRwReportImp* report, XiQtPreviewImp* consumer, QObject* parent = nullptr);
  ~preview_model() override;

  //! Runs the next steps of the report into the consumer; only for the root.
  void fetchMore(const QModelIndex& parent) override;
  //! True for the root while the run has neither finished nor failed.
  bool canFetchMore(const QModelIndex& parent) const override;

private:
  XiRwReportImp* report_;
  XiQtPreviewImp* consumer_;
};
