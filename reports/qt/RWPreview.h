// The Qt preview dialog of a report: a modal dialog that runs the report and
// lists the texts of its page headers, detail lines and page
// footers, one row each, in the order the run produces them.
#pragma once

#include "reports/engine/XiRwReport.h"

#include <QDialog>

class QListWidget;

class RWPreview : public QDialog {
public:
  explicit RWPreview(const XiRwReport& report, QWidget* parent = nullptr);
  ~RWPreview() override;

  QListWidget* GetList() const { return list_; }

private:
  void Fill();

  XiRwReport report_;
  QListWidget* list_;
};
