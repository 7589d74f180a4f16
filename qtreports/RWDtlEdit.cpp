#include "qtreports/RWDtlEdit.h"

#include "qtreports/RWColumnEditor.h"
#include "qtreports/RWEditorSupport.h"
#include "qtreports/RWModalDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextCursor>


namespace {

//! The designer window is six parents above a pane: splitter, row editor
//! frame, viewport, layout tree view, central widget, main window.
constexpr int kPaneToMainWindow = 6;

struct AlignmentEntry {
  const char* text;
  const char* shortcut;
  const char* statusTip;
  void (RWDtlEdit::*slot)();
  Qt::Alignment alignment;
};

} // namespace

RWDtlEdit::RWDtlEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptDrops(true);
  setUpdatesEnabled(true);
  setUndoRedoEnabled(true);
  setFocusPolicy(Qt::StrongFocus);
  setTextInteractionFlags(Qt::TextEditorInteraction);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

RWDtlEdit::~RWDtlEdit() = default;

void RWDtlEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (RWColumnEditor::editColumn(this, this))
    event->accept();
  else
    event->ignore();
}

void RWDtlEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu owns the actions made for it, so they go when it closes.
  QMenu* menu = createStandardContextMenu(event->globalPos());
  QMenu* alignMenu = menu->addMenu(tr("Alignment"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  const Qt::Alignment current = alignment();
  // The texts are marked for translation where they stand and translated here.
  static const AlignmentEntry kAlignments[] = {
      {QT_TR_NOOP("&Left Align"), QT_TR_NOOP("Ctrl+L"), QT_TR_NOOP("Left align the column text"),
       &RWDtlEdit::leftAlign, Qt::AlignLeft},
      {QT_TR_NOOP("&Right Align"), QT_TR_NOOP("Ctrl+R"), QT_TR_NOOP("Right align the column text"),
       &RWDtlEdit::rightAlign, Qt::AlignRight},
      {QT_TR_NOOP("&Wrap"), QT_TR_NOOP("Ctrl+W"), QT_TR_NOOP("Wrap the column text"), &RWDtlEdit::wrap,
       Qt::AlignJustify},
      {QT_TR_NOOP("&Center"), QT_TR_NOOP("Ctrl+E"), QT_TR_NOOP("Center the column text"), &RWDtlEdit::center,
       Qt::AlignCenter},
  };
  for (const AlignmentEntry& entry : kAlignments) {
    auto* action = new QAction(tr(entry.text), group);
    action->setShortcut(QKeySequence(tr(entry.shortcut)));
    action->setStatusTip(tr(entry.statusTip));
    action->setCheckable(true);
    action->setChecked(current == entry.alignment);
    connect(action, &QAction::triggered, this, entry.slot);
    alignMenu->addAction(action);
  }
  const auto add = [&](const QString& text, const QString& tip, void (RWDtlEdit::*slot)()) {
    QAction* action = menu->addAction(text);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, slot);
  };
  menu->addSeparator();
  add(tr("&Set Font"), tr("Set column font"), &RWDtlEdit::setSelFont);
  add(tr("&Set Text Color"), tr("Set text color"), &RWDtlEdit::setSelColor);
  menu->addSeparator();
  add(tr("&Insert Column"), tr("Insert Column"), &RWDtlEdit::insertColumn);
  add(tr("&Delete Column"), tr("Delete Column"), &RWDtlEdit::deleteColumn);
  add(tr("&Fields"), tr("Show table fields"), &RWDtlEdit::openTableFields);
  rweditor::ExecAndRelease(menu, event->globalPos());
}

void RWDtlEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QStringLiteral("text/plain")))
    event->acceptProposedAction();
}

void RWDtlEdit::insertField(const QString& name) {
  QTextCursor line = textCursor();
  line.select(QTextCursor::LineUnderCursor);
  if (line.selectedText().contains(QLatin1Char('{')))
    insertPlainText(name);
  else
    insertPlainText(QLatin1Char('{') + name + QLatin1Char('}'));
}

void RWDtlEdit::dropEvent(QDropEvent* event) {
  insertField(event->mimeData()->text());
  event->acceptProposedAction();
}

void RWDtlEdit::setSelFont() {
  // A pane that went during the run answers as cancelled: nothing of it is touched.
  const std::optional<QFont> font = rwdialogs::Font(currentFont(), this);
  if (!font)
    return;
  selectAll();
  setCurrentFont(*font);
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  setTextCursor(cursor);
}

void RWDtlEdit::setSelColor() {
  const QColor color = rwdialogs::Color(textColor(), this);
  if (!color.isValid())
    return;
  selectAll();
  setTextColor(color);
}

void RWDtlEdit::insertColumn() {
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  if (!splitter)
    return;
  auto* pane = new RWDtlEdit(splitter);
  pane->setCurrentFont(currentFont());
  splitter->insertWidget(splitter->indexOf(this) + 1, pane);
  pane->setFocus();
}

void RWDtlEdit::deleteColumn() {
  auto* splitter = qobject_cast<QSplitter*>(parentWidget());
  if (!splitter || splitter->count() < 2)
    return;
  const int at = splitter->indexOf(this);
  if (QWidget* neighbour = splitter->widget(at == 0 ? 1 : at - 1))
    neighbour->setFocus();
  setParent(nullptr);
  deleteLater();
}

void RWDtlEdit::openTableFields() { rweditor::OpenTableFieldsAbove(this, kPaneToMainWindow); }

void RWDtlEdit::leftAlign() { setAlignment(Qt::AlignLeft); }

void RWDtlEdit::rightAlign() { setAlignment(Qt::AlignRight); }

void RWDtlEdit::wrap() { setAlignment(Qt::AlignJustify); }

void RWDtlEdit::center() { setAlignment(Qt::AlignCenter); }
