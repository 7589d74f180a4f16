/*
 * Fills a plain list by running the report inside the dialog's constructor, so the rows are in
 * place before the dialog is shown. A null report or a run that does not start leaves the list
 * empty.
 */
#include "reports/qt/RWListPreview.h"

#include "reports/engine/XiRwReportConsumer.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

//! Adds a row of the column texts of every header, footer and detail line.
class ListConsumer : public XiRwReportConsumerImp {
public:
  ListConsumer(const XiRwReport& report, QListWidget* list) : XiRwReportConsumerImp(report), list_(list) {}
  XiClassId ClassId() const override {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  bool IsKindOf(XiClassId id) const override {
    return id.Equals(ClassId()) || XiRwReportConsumerImp::IsKindOf(id);
  }
  bool ConsumeLine(const XiRwOutputLine& line) override {
    // Relies on the header and footer kinds not being numbered above kDetail. Other lines are
    // skipped with true, since false would stop the run.
    if (!line || line->OutputLineKind() > XiRwOutputLineImp::kDetail)
      return true;
    QString text;
    // Columns are joined without a separator: "Total" and "12" give "Total12".
    for (int32_t index = 0; index < line->GetColumnCount(); ++index)
      text += line->GetColumnText(index).ToQString();
    list_->addItem(text);
    return true;
  }

private:
  QListWidget* list_;
};

} // namespace

RWListPreview::RWListPreview(const XiRwReport& report, QWidget* parent)
    : QDialog(parent), report_(report), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Report Preview"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  resize(640, 480);
  Fill();
}

RWListPreview::~RWListPreview() = default;

void RWListPreview::Fill() {
  if (!report_)
    return;
  const XiHandle<ListConsumer> consumer = XiRwReportConsumerImp::Make<ListConsumer>(report_, list_);
  if (!consumer->IsRunStarted())
    return;
  report_->RunAll(XiRwReportConsumer(consumer.Get()));
}
