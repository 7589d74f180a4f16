/*
 * Shows a progress window that stays readable while the main thread is tied up by the work it
 * reports on. The setters store values as pending under data_lock_, then Notify either applies and
 * repaints at once or posts an event that ends in the same OnWaitUpdate. CXinWaitThread guards the
 * dialog's existence with ready_lock_ and buffers values given before InitInstance. Where both
 * locks are held, ready_lock_ is taken first.
 */
#include "host/services/CXinWaitDialog.h"

#include "host/native/XinPrivateEvent.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

CXinWaitDialog::CXinWaitDialog() : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Network Transfer In Progress"));
  auto* layout = new QVBoxLayout(this);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("1010"));
  const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  picture_->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(extent, extent));
  picture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("1004"));
  text_->setReadOnly(true);
  text_->setFocusPolicy(Qt::NoFocus);
  text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 8);
  layout->addWidget(text_);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("1011"));
  progress_->setVisible(false);
  layout->addWidget(progress_);
  amount_ = new QLabel(this);
  amount_->setObjectName(QStringLiteral("1012"));
  amount_->setVisible(false);
  layout->addWidget(amount_);
  setMinimumWidth(320);
  show();
  repaint();
}

CXinWaitDialog::~CXinWaitDialog() = default;

void CXinWaitDialog::SetText(const char* text) {
  {
    const std::lock_guard<std::mutex> lock(data_lock_);
    // Null becomes an empty text, which still counts as pending and so clears the message shown.
    pending_text_ = QString::fromLocal8Bit(text ? text : "");
  }
  Notify();
}

void CXinWaitDialog::SetProgress(int32_t done, int32_t total) {
  {
    const std::lock_guard<std::mutex> lock(data_lock_);
    pending_done_ = done;
    pending_total_ = total;
  }
  Notify();
}

// Must be called with data_lock_ released: OnWaitUpdate takes it again on this same thread, and
// std::mutex is not recursive.
void CXinWaitDialog::Notify() {
  if (QThread::currentThread() != thread()) {
    XinMessagePost(this, XinMessage::WaitUpdate);
    return;
  }
  // The main thread is the busy one: its loop may not run before the wait ends.
  OnWaitUpdate();
  repaint();
}

// Takes whatever is newest and resets it, so several events posted by quick calls collapse: the
// first applies the last values, the later ones find nothing pending.
void CXinWaitDialog::OnWaitUpdate() {
  const std::lock_guard<std::mutex> lock(data_lock_);
  if (pending_text_) {
    text_->setPlainText(*pending_text_);
    pending_text_.reset();
  }
  if (pending_done_ != -1) {
    // applied_total_ starts at -1, so the first total given reveals the bar and the amount line;
    // later calls with the same total just move the value.
    if (pending_total_ != applied_total_) {
      applied_total_ = pending_total_;
      progress_->setRange(0, pending_total_);
      progress_->setVisible(true);
      amount_->setVisible(true);
    }
    // Integer division drops the rest: 1536 of 10240 bytes reads "1 of 10 kilobytes".
    amount_->setText(QString::asprintf("%d of %d kilobytes", pending_done_ / 1024, pending_total_ / 1024));
    progress_->setValue(pending_done_);
    pending_done_ = -1;
    pending_total_ = -1;
  }
  update();
}

bool CXinWaitDialog::event(QEvent* event) {
  if (XinPrivateEvent::Is(event, XinMessage::WaitUpdate)) {
    OnWaitUpdate();
    return true;
  }
  return QDialog::event(event);
}

CXinWaitThread::~CXinWaitThread() {
  ExitInstance();
}

void CXinWaitThread::InitInstance() {
  const std::lock_guard<std::mutex> lock(ready_lock_);
  if (dialog_)
    return;
  dialog_ = std::make_unique<CXinWaitDialog>();
  // Buffered values go through the dialog's own setters, so on the main thread they are painted
  // before this call returns.
  if (early_text_) {
    const QByteArray text = early_text_->toLocal8Bit();
    dialog_->SetText(text.constData());
    early_text_.reset();
  }
  if (early_total_ != -1)
    dialog_->SetProgress(early_done_, early_total_);
}

void CXinWaitThread::ExitInstance() {
  // Under the ready lock, so no other thread posts to a dialog that is going.
  const std::lock_guard<std::mutex> lock(ready_lock_);
  dialog_.reset();
  early_text_.reset();
}

void CXinWaitThread::SetText(const char* text) {
  const std::lock_guard<std::mutex> lock(ready_lock_);
  if (dialog_) {
    dialog_->SetText(text);
    return;
  }
  early_text_ = QString::fromLocal8Bit(text ? text : "");
}

void CXinWaitThread::SetProgress(int32_t done, int32_t total) {
  const std::lock_guard<std::mutex> lock(ready_lock_);
  if (dialog_) {
    dialog_->SetProgress(done, total);
    return;
  }
  early_done_ = done;
  early_total_ = total;
}
