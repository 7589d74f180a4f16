// The least Qt preview dialog of a report, shown when no fuller preview is
// installed (XiRwPreviewOpener): a modal dialog that runs the report and
// lists the texts of its page headers, detail lines and page footers, one
// row each, in the order the run produces them.
#pragma once

#include "reports/engine/XiRwReport.h"

#include <QDialog>

class QListWidget;

class RWListPreview : public QDialog {
public:
  explicit RWListPreview(const XiRwReport& report, QWidget* parent = nullptr);
  ~RWListPreview() override;

  QListWidget* GetList() const { return list_; }

private:
  void Fill();

  XiRwReport report_;
  QListWidget* list_;
};
