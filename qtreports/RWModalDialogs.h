// The standard dialogs of the designer and the preview, run over a window
// that may go while they are up.
//
// Qt's static dialog functions (QFileDialog::getSaveFileName and the like)
// keep their dialog on their own stack with the given parent: a parent deleted
// during the run deletes that dialog too, and the function's frame then frees
// it a second time. These run the same dialogs on the heap under the host's
// guard (XinModalDialog): a parent that goes ends the dialog, which then
// answers as its Cancel would. Main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace rwdialogs {

//! The existing file the user chooses, from the current folder; empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter);
//! The file name the user chooses to write, from the current folder; empty when cancelled.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter);
//! Shows an information box with one OK button.
void Inform(QWidget* parent, const QString& title, const QString& text);
//! The colour the user chooses; invalid when cancelled.
QColor Color(const QColor& initial, QWidget* parent);
//! The font the user chooses; none when cancelled.
std::optional<QFont> Font(const QFont& initial, QWidget* parent);

} // namespace rwdialogs
