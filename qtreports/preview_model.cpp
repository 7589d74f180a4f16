#include "qtreports/preview_model.h"

#include "qtreports/XiQtPreview.h"
#include "reports/engine/XiRwReport.h"

#include <QStringList>

preview_model::preview_model(XiRwReportImp* report, XiQtPreviewImp* consumer, QObject* parent)
    : QStandardItemModel(parent), report_(report), consumer_(consumer) {
  setHorizontalHeaderLabels(QStringList{report_->GetFullPath().ToQString()});
}

preview_model::~preview_model() = default;

bool preview_model::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !report_->IsRunFinished() && !report_->HasRunFailed();
}

void preview_model::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent))
    return;
  report_->RunSome(XiRwReportConsumer(consumer_));
}
