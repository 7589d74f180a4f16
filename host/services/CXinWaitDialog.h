// The window shown while a long operation runs (a network transfer, a
// database operation): a picture ("1010"), the message ("1004", a read-only
// multi-line control), and a progress bar ("1011") with its "%d of %d
// kilobytes" line ("1012"), both hidden until the first amount arrives.
//
// Widgets live on the main thread only, and that thread is the one that is
// busy while the dialog shows. So the dialog is a main-thread window that
// applies what it is given at once and repaints itself there and then; calls
// from other threads store their values under the data lock and post the
// update event, which the main thread applies when its loop runs. The picture
// is still: the wait clip of the original is no resource of this program and
// nothing could animate it while the main thread works.
//
// CXinWaitThread is the owner the wait functions keep: it holds the dialog
// once started, and before that keeps the latest text and progress it was
// given, which it hands to the dialog when the dialog is made.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

class CXinWaitDialog : public QDialog {
public:
  //! Makes the dialog (no owner, on top) and shows it.
  CXinWaitDialog();
  ~CXinWaitDialog() override;

  //! Any thread: the message to show.
  void SetText(const char* text);
  //! Any thread: the amount done and the total, in bytes; a done of -1 shows nothing.
  void SetProgress(int32_t done, int32_t total);
  //! Applies what is pending (the update event's handler); main thread.
  void OnWaitUpdate();

protected:
  bool event(QEvent* event) override;

private:
  //! After a store: applied and painted at once on the main thread, else posted.
  void Notify();

  QLabel* picture_;
  QPlainTextEdit* text_;
  QProgressBar* progress_;
  QLabel* amount_;
  std::mutex data_lock_;
  std::optional<QString> pending_text_;
  int32_t pending_done_ = -1, pending_total_ = -1;
  int32_t applied_total_ = -1;
};

class CXinWaitThread {
public:
  CXinWaitThread() = default;
  ~CXinWaitThread();
  CXinWaitThread(const CXinWaitThread&) = delete;
  CXinWaitThread& operator=(const CXinWaitThread&) = delete;

  //! Makes and shows the dialog and hands it the values given before; main thread.
  void InitInstance();
  //! Destroys the dialog; main thread.
  void ExitInstance();
  void SetText(const char* text);
  void SetProgress(int32_t done, int32_t total);
  CXinWaitDialog* Dialog() const { return dialog_.get(); }

private:
  std::mutex ready_lock_;
  std::unique_ptr<CXinWaitDialog> dialog_;
  std::optional<QString> early_text_;
  int32_t early_done_ = -1, early_total_ = -1;
};
