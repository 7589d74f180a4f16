#include "host/services/CXinGenDialog.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinHostState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kScrollLines = 8;
//! The text's width in pixels: at least that of the short messages, at most what reads well.
constexpr int kMinTextWidth = 320;
constexpr int kMaxTextWidth = 560;
//! Room for the caret at a line's end, so that a line as wide as the control does not wrap.
constexpr int kCaretRoom = 4;
//! Room below the last line: the control scrolls when its last line touches the bottom margin.
constexpr int kBottomRoom = 4;

//! The lines a paragraph takes when wrapped at the width (an empty one takes one).
int WrappedLines(const QString& paragraph, const QFont& font, const QTextOption& wrapping, int width) {
  QTextLayout layout(paragraph, font);
  layout.setTextOption(wrapping);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return std::max(lines, 1);
}

QStyle::StandardPixmap IconOf(XinMessageKind kind) {
  switch (kind) {
  case XinMessageKind::Question:
    return QStyle::SP_MessageBoxQuestion;
  case XinMessageKind::Note:
    return QStyle::SP_MessageBoxInformation;
  case XinMessageKind::Error:
    return QStyle::SP_MessageBoxWarning;
  case XinMessageKind::Fatal:
    return QStyle::SP_MessageBoxCritical;
  }
  return QStyle::SP_MessageBoxInformation;
}

} // namespace

QString XinDialogCaption() {
  const XinSystemSetup* setup = XinHost().setup;
  if (setup && setup->title && *setup->title)
    return QString::fromLocal8Bit(setup->title);
  if (CMainFrame* frame = XinHost().main_frame.data())
    return frame->windowTitle();
  return QString();
}

CXinGenDialog::CXinGenDialog(XinMessageKind kind, QWidget* owner) : QDialog(owner), kind_(kind) {
  setWindowTitle(XinDialogCaption());
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(style()->standardIcon(IconOf(kind)).pixmap(extent, extent));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("1002"));
  text_->setReadOnly(true);
  top->addWidget(text_, 1);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  const char* names[3] = {"1", "1003", "1000"};
  for (int index = 0; index < 3; ++index) {
    buttons_[index] = new QPushButton(this);
    buttons_[index]->setObjectName(QString::fromLatin1(names[index]));
    row->addWidget(buttons_[index]);
    connect(buttons_[index], &QPushButton::clicked, this, [this, index] { done(index == 0 ? OkCode() : index + 1); });
  }
  layout->addLayout(row);
  buttons_[0]->setText(QStringLiteral("OK"));
  buttons_[0]->setDefault(true);
  buttons_[0]->setFocus();
  if (kind_ != XinMessageKind::Question) {
    buttons_[1]->hide();
    buttons_[2]->hide();
  }
}

void CXinGenDialog::SetText(const QString& message) {
  // The message comes with carriage return and line feed pairs; the control breaks lines at line feeds.
  QString text = message;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text_->setPlainText(text);
  // The control is as wide as its longest line, within bounds; longer lines wrap as the control wraps
  // them, and the lines counted are the ones shown.
  const QFontMetrics metrics = text_->fontMetrics();
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  int widest = 0;
  for (const QString& paragraph : paragraphs)
    widest = std::max(widest, metrics.horizontalAdvance(paragraph));
  const int width = std::clamp(widest + kCaretRoom, kMinTextWidth, kMaxTextWidth);
  int lines = 0;
  QTextOption wrapping;
  wrapping.setWrapMode(text_->wordWrapMode());
  for (const QString& paragraph : paragraphs)
    lines += WrappedLines(paragraph, text_->font(), wrapping, width);
  const QMargins margins = text_->contentsMargins();
  const int frame = int(2 * text_->document()->documentMargin());
  const bool scrolls = lines >= kScrollLines;
  // From 8 lines on the control shows 8 of them and scrolls; below, it fits its text.
  text_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int scrollBar = scrolls ? text_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_) : 0;
  text_->setFixedWidth(width + frame + margins.left() + margins.right() + scrollBar);
  text_->setFixedHeight(metrics.lineSpacing() * std::min(lines, kScrollLines) + frame + kBottomRoom + margins.top() +
                        margins.bottom());
}

void CXinGenDialog::SetLabels(const char* first, const char* second, const char* third, XinLabelRule rule) {
  if (kind_ != XinMessageKind::Question)
    return;
  const char* labels[3] = {first, second, third};
  for (int index = 0; index < 3; ++index) {
    const bool shown = labels[index] && *labels[index];
    buttons_[index]->setText(shown ? QString::fromLocal8Bit(labels[index]) : QString());
    buttons_[index]->setVisible(shown);
    // By default only the first label takes part in the OK and cancel rules once the buttons show.
    if (index == 0 || rule == XinLabelRule::EveryLabel)
      labels_[index] = shown ? QString::fromLocal8Bit(labels[index]) : QString();
  }
}

int CXinGenDialog::OkCode() const {
  for (int index = 0; index < 3; ++index)
    if (!labels_[index].isEmpty())
      return index + 1;
  return 1;
}

int CXinGenDialog::CancelCode() const {
  for (int index = 2; index >= 0; --index)
    if (!labels_[index].isEmpty())
      return index + 1;
  return 0;
}

void CXinGenDialog::reject() {
  if (const int code = CancelCode())
    done(code);
}

void CXinGenDialog::keyPressEvent(QKeyEvent* event) {
  // Enter ends with the OK rule also when button 1 is hidden (an ask without a first label).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    done(OkCode());
    return;
  }
  QDialog::keyPressEvent(event);
}

CXinPromptDialog::CXinPromptDialog(QWidget* owner) : QDialog(owner) {
  // Without an application title or a main frame the prompt keeps its own caption.
  const XinSystemSetup* setup = XinHost().setup;
  const bool captioned = (setup && setup->title && *setup->title) || XinHost().main_frame;
  setWindowTitle(captioned ? XinDialogCaption() : QStringLiteral("Dialog"));
  auto* layout = new QVBoxLayout(this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("1002"));
  message_->setWordWrap(true);
  layout->addWidget(message_);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("1004"));
  layout->addWidget(edit_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CXinPromptDialog::Setup(const char* message, char* buffer, size_t size) {
  message_->setText(QString::fromLocal8Bit(message ? message : ""));
  buffer_ = buffer;
  size_ = size;
  const QString start = buffer && size ? QString::fromLocal8Bit(buffer, qsizetype(::strnlen(buffer, size))) : QString();
  edit_->setMaxLength(size > 1 ? int(size - 1) : 0);
  edit_->setText(start);
  edit_->selectAll();
  edit_->setFocus();
}

void CXinPromptDialog::accept() {
  if (buffer_ && size_) {
    QByteArray text = edit_->text().toLocal8Bit();
    // The edit counts characters, the buffer bytes: cut at the buffer, never inside its zero.
    const size_t length = std::min(size_t(text.size()), size_ - 1);
    std::memcpy(buffer_, text.constData(), length);
    buffer_[length] = '\0';
  }
  QDialog::accept();
}
