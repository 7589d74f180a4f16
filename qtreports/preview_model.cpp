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
  // Only the root fetches: the consumer expands group rows while a fetch runs, and the view asks an
  // expanded row to fetch, which would start a run inside the one under way. A failed run has shown
  // its message once; fetching on would show it again at every scroll.
  return !parent.isValid() && !report_->IsRunFinished() && !report_->HasRunFailed();
}

void preview_model::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent))
    return;
  report_->RunSome(XiRwReportConsumer(consumer_));
}
