/*
 * Runs the file and folder choosers over a caller's XinFileSpec and converts filter texts between
 * the "|" form and the name filters of Qt. Each chooser reads its starting values from the record,
 * runs a modal dialog, and writes the record back only after an accepted choice. XinDialogFile
 * builds or takes a filter and passes it through XinFileFilterNames, while XinDialogFolder relies
 * on XinFolderDialog to hold the choice to the root. XinImageFileFilterGet works the other way,
 * making a "|" text from the formats Qt reports.
 */
#include "host/services/XinFileDialogs.h"

#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinModalDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kLongestPath = 256;

QWidget* Prepare() {
  if (CROVEDOApp* application = XinHost().application)
    application->WaitCursorOff();
  XinActiveWindowSwitch(nullptr);
  return XinDialogOwnerGet();
}

QString Text(const char* text) {
  return QString::fromLocal8Bit(text ? text : "");
}

//! The folder chooser: a folder outside the root is refused on acceptance.
class XinFolderDialog : public QFileDialog {
public:
  // The root is kept as an absolute path because Below compares plain text, and accept() makes the
  // chosen path absolute in the same way.
  XinFolderDialog(QWidget* owner, const QString& title, const QString& root)
      : QFileDialog(owner, title, root), root_(root.isEmpty() ? QString() : QDir(root).absolutePath()) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
  }
  // Returning without calling the base leaves the dialog open, so the user can pick again. With an
  // empty root_ the check is skipped.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!root_.isEmpty() && (chosen.isEmpty() || !Below(QDir(chosen.first()).absolutePath())))
      return;
    QFileDialog::accept();
  }

private:
  // The separator is appended so that the root "/data" admits "/data/x" but not "/database". A
  // root that already ends in "/", such as "/" itself, is used as it stands, since "//" would
  // match nothing below it.
  bool Below(const QString& path) const {
    return path == root_ || path.startsWith(root_.endsWith(QLatin1Char('/')) ? root_ : root_ + QLatin1Char('/'));
  }
  QString root_;
};

} // namespace

// Walks the "|" parts two at a time. "Text|*.txt;*.log|All|*.*||" splits into six parts and gives
// "Text (*.txt *.log)" and "All (*.*)"; the third pair is empty and ends the loop. An empty filter
// gives one part, no pair and so an empty list.
QStringList XinFileFilterNames(const char* filter) {
  QStringList names;
  const QStringList parts = Text(filter).split(QLatin1Char('|'));
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    // The filter ends at the first pair without a pattern.
    if (parts[index + 1].isEmpty())
      break;
    QString patterns = parts[index + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that names its patterns in parentheses at its end ("Project files (*.krb)") shows
    // them once: the dialog filters by the last parenthesised group, which becomes the patterns.
    QString description = parts[index];
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // The group is cut only when some text stands before it: a description that is just "(*.krb)"
    // stays whole, as cutting it would leave no description.
    if (description.endsWith(QLatin1Char(')')) && open > 0 && !description.left(open).trimmed().isEmpty())
      description = description.left(open).trimmed();
    // Both values go into one arg call, so a "%1" or "%2" inside a description is not replaced in
    // turn.
    names << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
  }
  return names;
}

int16_t XinDialogFile(const char* title, XinFileSpec* file, int16_t save) {
  if (!file)
    return kXinDialogFailed;
  // Guarded because the owner may be destroyed while the dialog's loop runs; it is tested again
  // before it is raised.
  const QPointer<QWidget> owner = Prepare();
  QByteArray filter;
  if (file->filter && *file->filter)
    filter = file->filter;
  else if (file->extension && *file->extension)
    filter = QByteArray("*.") + file->extension + "|*." + file->extension + "||";
  // The length is bounded by the field size, so a directory field without a terminator is not read
  // past its end.
  QString start = QString::fromLocal8Bit(file->directory, qsizetype(::strnlen(file->directory, sizeof file->directory)));
  start.replace(QLatin1Char('\\'), QLatin1Char('/'));
  XinModalDialog<QFileDialog> dialog(owner.data(), Text(title), start);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setOption(QFileDialog::ReadOnly, false);
  // Overwriting is confirmed only when saving with keep_without_asking at 0.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !save || file->keep_without_asking != 0);
  const QStringList names = XinFileFilterNames(filter.constData());
  if (!names.isEmpty())
    dialog->setNameFilters(names);
  if (file->default_extension && *file->default_extension)
    dialog->setDefaultSuffix(Text(file->default_extension));
  const QString proposed = QString::fromLocal8Bit(file->name, qsizetype(::strnlen(file->name, sizeof file->name)));
  if (!proposed.isEmpty())
    dialog->selectFile(proposed);
  const bool confirmed = dialog.Exec() == QDialog::Accepted;
  // A pop-up owner comes back to the front.
  const XinWindow* ownerRecord = owner ? XinWindowRecordOf(owner) : nullptr;
  if (ownerRecord && ownerRecord->kind == XinNativeKind::Popup && owner->isVisible()) {
    owner->raise();
    owner->activateWindow();
    owner->setFocus(Qt::OtherFocusReason);
  }
  if (!confirmed)
    return kXinDialogCancelled;
  const QStringList chosen = dialog->selectedFiles();
  const QString path = chosen.isEmpty() ? QString() : chosen.first();
  if (path.isEmpty())
    return kXinDialogFailed;
  const QByteArray bytes = path.toLocal8Bit();
  // Both limits are needed: the first counts characters, the second the encoded bytes that must
  // fit in name with their terminator. In UTF-8, 200 two-byte characters pass the first but make
  // 400 bytes and are refused. The record is still unchanged here.
  if (path.size() > kLongestPath || size_t(bytes.size()) >= sizeof file->name)
    return kXinDialogCancelled;
  std::memcpy(file->name, bytes.constData(), size_t(bytes.size()) + 1);
  // The file name is measured after encoding because the cut below is made in bytes. For
  // "/home/a/b.txt", 13 bytes less 5 leave "/home/a/", which keeps the trailing separator.
  const qsizetype fileName = QFileInfo(path).fileName().toLocal8Bit().size();
  QByteArray folder = bytes.left(bytes.size() - fileName);
  folder.replace('\\', '/');
  std::memcpy(file->directory, folder.constData(), size_t(folder.size()) + 1);
  return kXinDialogChosen;
}

int16_t XinDialogFolder(const char* title, XinFileSpec* file) {
  if (!file)
    return kXinDialogCancelled;
  // Only the owner is fetched here; Prepare, with its changes to the wait cursor and the active
  // window, is not called.
  QWidget* owner = XinDialogOwnerGet();
  const QString root =
      QString::fromLocal8Bit(file->directory, qsizetype(::strnlen(file->directory, sizeof file->directory)));
  // Without a starting folder the home folder becomes the root, so the choice is then limited to
  // it and the folders below it.
  XinModalDialog<XinFolderDialog> dialog(owner, Text(title), root.isEmpty() ? QDir::homePath() : root);
  if (dialog.Exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return kXinDialogCancelled;
  const QByteArray path = QDir::toNativeSeparators(dialog->selectedFiles().first()).toLocal8Bit();
  // A path longer than 256 bytes is cut to fit the field and still reported as chosen. No trailing
  // separator is added, unlike in XinDialogFile.
  const size_t length = std::min(size_t(path.size()), sizeof file->directory - 1);
  std::memcpy(file->directory, path.constData(), length);
  file->directory[length] = '\0';
  return kXinDialogChosen;
}

char* XinImageFileFilterGet(int16_t for_loading) {
  const QList<QByteArray> formats =
      for_loading ? QImageReader::supportedImageFormats() : QImageWriter::supportedImageFormats();
  QStringList all;
  QString pairs;
  for (const QByteArray& format : formats) {
    const QString name = QString::fromLatin1(format).toLower();
    // Saving leaves out icons and metafiles, as the image class does.
    if (!for_loading && (name == QLatin1String("ico") || name == QLatin1String("cur") ||
                         name == QLatin1String("emf") || name == QLatin1String("wmf")))
      continue;
    const QString pattern = QStringLiteral("*.") + name;
    all << pattern;
    // Each pair closes with its own "|", and the last one added below ends the list: png and bmp
    // give "All Image Files|*.png;*.bmp|PNG|*.png|BMP|*.bmp||".
    pairs += name.toUpper() + QLatin1Char('|') + pattern + QLatin1Char('|');
  }
  const QByteArray filter =
      (QStringLiteral("All Image Files|") + all.join(QLatin1Char(';')) + QLatin1Char('|') + pairs + QLatin1Char('|'))
          .toLocal8Bit();
  // The caller owns this copy, and gets null when the allocation fails.
  auto* copy = static_cast<char*>(XinMemoryAlloc(size_t(filter.size()) + 1));
  if (copy)
    std::memcpy(copy, filter.constData(), size_t(filter.size()) + 1);
  return copy;
}
