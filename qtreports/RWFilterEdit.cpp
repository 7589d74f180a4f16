/*
 * Turns the double click, context menu and drops on a text edit into edits of its text. A double
 * click hands the edit to RWFilterEditor, which writes its result straight back into it, while the
 * menu's extra entry reaches the designer window by counting parents.
 */
#include "qtreports/RWFilterEdit.h"

#include "qtreports/RWEditorSupport.h"
#include "qtreports/RWFilterEditor.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>


namespace {

//! The designer window is five parents above the edit: row editor frame,
//! viewport, layout tree view, central widget, main window.
constexpr int kEditToMainWindow = 5;

} // namespace

RWFilterEdit::RWFilterEdit(QWidget* parent) : QTextEdit(parent) { setAcceptDrops(true); }

RWFilterEdit::~RWFilterEdit() = default;

void RWFilterEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The edit is both the text's source and the dialog's parent, and that parentage is what
  // kDialogToMainWindow counts on.
  if (RWFilterEditor::editFilter(this, this))
    event->accept();
}

void RWFilterEdit::contextMenuEvent(QContextMenuEvent* event) {
  rweditor::ExecWithFieldsEntry(createStandardContextMenu(event->globalPos()), tr("&Fields"), QString(), this,
                                &RWFilterEdit::openTableFields, event->globalPos());
}

void RWFilterEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QStringLiteral("text/plain")))
    event->acceptProposedAction();
}

void RWFilterEdit::dropEvent(QDropEvent* event) {
  insertPlainText(event->mimeData()->text());
  event->acceptProposedAction();
}

void RWFilterEdit::openTableFields() { rweditor::OpenTableFieldsAbove(this, kEditToMainWindow); }
