#include "host/services/XinHelp.h"

#include "host/native/XinWindowRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace {

QByteArray g_helpFile;
bool g_helpInitialised = false;

struct Extracted {
  std::unique_ptr<QTemporaryDir> folder;
  QPointer<XinHelpViewer> viewer;
};
std::map<QString, Extracted> g_books;
QPointer<XinHelpViewer> g_lastViewer;

constexpr int kExtractMilliseconds = 30000;

QVector<QPair<QString, QString>> ReadSitemap(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return XinHelpSitemapParse(file.readAll());
}

} // namespace

QVector<QPair<QString, QString>> XinHelpSitemapParse(const QByteArray& bytes) {
  QVector<QPair<QString, QString>> entries;
  const QString text = QString::fromLatin1(bytes);
  static const QRegularExpression object(QStringLiteral("<object[^>]*text/sitemap[^>]*>(.*?)</object>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression param(
      QStringLiteral("<param\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\""),
      QRegularExpression::CaseInsensitiveOption);
  for (auto match = object.globalMatch(text); match.hasNext();) {
    const QString body = match.next().captured(1);
    QString name, local;
    for (auto p = param.globalMatch(body); p.hasNext();) {
      const auto found = p.next();
      const QString key = found.captured(1).toLower();
      if (key == QLatin1String("name") && name.isEmpty())
        name = found.captured(2);
      else if (key == QLatin1String("local") && local.isEmpty())
        local = found.captured(2);
    }
    if (!name.isEmpty())
      entries.push_back({name, local});
  }
  return entries;
}

namespace {

QString FirstWithSuffix(const QString& folder, const QStringList& suffixes) {
  QStringList found;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    for (const QString& suffix : suffixes)
      if (path.endsWith(suffix, Qt::CaseInsensitive))
        found << path;
  }
  found.sort();
  return found.isEmpty() ? QString() : found.first();
}

XinHelpViewer* ViewerFor(XinWindow* window, const QString& file) {
  auto found = g_books.find(file);
  if (found == g_books.end()) {
    Extracted extracted;
    extracted.folder = std::make_unique<QTemporaryDir>();
    if (!extracted.folder->isValid())
      return nullptr;
    QProcess extract;
    extract.start(QStringLiteral("extract_chmLib"), {file, extracted.folder->path()});
    // The extractor answers 0 also when it read nothing: the pages it wrote tell.
    if (!extract.waitForFinished(kExtractMilliseconds) || extract.exitStatus() != QProcess::NormalExit ||
        extract.exitCode() != 0 || QDir(extracted.folder->path()).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      return nullptr;
    found = g_books.emplace(file, std::move(extracted)).first;
  }
  Extracted& book = found->second;
  if (!book.viewer) {
    QWidget* owner = window && window->host ? window->host->window() : nullptr;
    book.viewer = new XinHelpViewer(owner, XinHelpBookRead(book.folder->path()));
    book.viewer->setWindowTitle(QFileInfo(file).completeBaseName());
  }
  book.viewer->show();
  book.viewer->raise();
  g_lastViewer = book.viewer;
  return book.viewer;
}

bool IsHost(XinWindow* window) {
  return window && window->host;
}

} // namespace

QString XinHelpBook::DefaultTopic() const {
  for (const auto& entry : contents)
    if (!entry.second.isEmpty())
      return entry.second;
  const QString page = FirstWithSuffix(folder, {QStringLiteral(".htm"), QStringLiteral(".html")});
  return page.isEmpty() ? QString() : QDir(folder).relativeFilePath(page);
}

QString XinHelpBook::TopicOf(const QString& keyword) const {
  for (const auto& entry : index)
    if (entry.first.compare(keyword, Qt::CaseInsensitive) == 0)
      return entry.second;
  return QString();
}

QString XinHelpBook::TopicOfContext(int32_t context) const {
  return contexts.value(context);
}

namespace {

uint32_t ReadLittleEndian32(const QByteArray& bytes, qsizetype offset) {
  uint32_t value = 0;
  for (int shift = 0; shift < 4; ++shift)
    value |= uint32_t(uint8_t(bytes[offset + shift])) << (8 * shift);
  return value;
}

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QHash<int32_t, QString> XinHelpContextMapParse(const QByteArray& ivb, const QByteArray& strings) {
  QHash<int32_t, QString> contexts;
  if (ivb.size() < 4)
    return contexts;
  // The length field is trusted only as far as the file goes.
  const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + qsizetype(ReadLittleEndian32(ivb, 0)));
  for (qsizetype at = 4; at + 8 <= end; at += 8) {
    const int32_t context = int32_t(ReadLittleEndian32(ivb, at));
    const uint32_t offset = ReadLittleEndian32(ivb, at + 4);
    if (offset >= uint32_t(strings.size()))
      continue;
    const qsizetype stop = strings.indexOf('\0', qsizetype(offset));
    const QByteArray name = strings.mid(qsizetype(offset), stop < 0 ? -1 : stop - qsizetype(offset));
    if (!name.isEmpty() && !contexts.contains(context))
      contexts.insert(context, QString::fromLatin1(name));
  }
  return contexts;
}

XinHelpBook XinHelpBookRead(const QString& folder) {
  XinHelpBook book;
  book.folder = folder;
  book.contents = ReadSitemap(FirstWithSuffix(folder, {QStringLiteral(".hhc")}));
  book.index = ReadSitemap(FirstWithSuffix(folder, {QStringLiteral(".hhk")}));
  const QDir root(folder);
  book.contexts = XinHelpContextMapParse(ReadWhole(root.filePath(QStringLiteral("#IVB"))),
                                         ReadWhole(root.filePath(QStringLiteral("#STRINGS"))));
  return book;
}

struct XinHelpViewer::Parts {
  QTabWidget* sides;
  QListWidget* contents;
  QLineEdit* keyword;
  QListWidget* index;
  QTextBrowser* page;
};

XinHelpViewer::XinHelpViewer(QWidget* owner, XinHelpBook book)
    : QWidget(owner, Qt::Window), book_(std::move(book)), parts_(std::make_shared<Parts>()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QHBoxLayout(this);
  parts_->sides = new QTabWidget(this);
  parts_->contents = new QListWidget;
  for (const auto& entry : book_.contents)
    parts_->contents->addItem(entry.first);
  auto* indexSide = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexSide);
  parts_->keyword = new QLineEdit;
  parts_->index = new QListWidget;
  for (const auto& entry : book_.index)
    parts_->index->addItem(entry.first);
  indexLayout->addWidget(parts_->keyword);
  indexLayout->addWidget(parts_->index);
  parts_->sides->addTab(parts_->contents, QStringLiteral("Contents"));
  parts_->sides->addTab(indexSide, QStringLiteral("Index"));
  parts_->page = new QTextBrowser;
  parts_->page->setSearchPaths({book_.folder});
  layout->addWidget(parts_->sides, 1);
  layout->addWidget(parts_->page, 3);
  resize(800, 560);
  connect(parts_->contents, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Open(book_.contents.value(parts_->contents->row(item)).second);
  });
  connect(parts_->index, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Open(book_.index.value(parts_->index->row(item)).second);
  });
  connect(parts_->keyword, &QLineEdit::textEdited, this, [this](const QString& text) { ShowIndex(text); });
  connect(parts_->keyword, &QLineEdit::returnPressed, this, [this] { KeywordLookup(parts_->keyword->text()); });
}

void XinHelpViewer::Open(const QString& page) {
  if (page.isEmpty())
    return;
  parts_->page->setSource(QUrl::fromLocalFile(QDir(book_.folder).filePath(page)));
}

void XinHelpViewer::ShowContents() {
  parts_->sides->setCurrentIndex(0);
  Open(book_.DefaultTopic());
}

void XinHelpViewer::ShowIndex(const QString& keyword) {
  parts_->sides->setCurrentIndex(1);
  if (parts_->keyword->text() != keyword)
    parts_->keyword->setText(keyword);
  for (int row = 0; row < parts_->index->count(); ++row)
    if (parts_->index->item(row)->text().startsWith(keyword, Qt::CaseInsensitive)) {
      parts_->index->setCurrentRow(row);
      parts_->index->scrollToItem(parts_->index->item(row));
      return;
    }
  parts_->index->setCurrentRow(-1);
}

bool XinHelpViewer::KeywordLookup(const QString& keyword) {
  const QString topic = book_.TopicOf(keyword);
  if (topic.isEmpty()) {
    ShowIndex(keyword);
    return false;
  }
  Open(topic);
  return true;
}

bool XinHelpViewer::ShowContext(int32_t context) {
  QString topic = book_.TopicOfContext(context);
  while (topic.startsWith(QLatin1Char('/')))
    topic.remove(0, 1);
  if (topic.isEmpty())
    return false;
  parts_->sides->setCurrentIndex(0);
  Open(topic);
  return true;
}

QString XinHelpViewer::Page() const {
  const QUrl source = parts_->page->source();
  return source.isEmpty() ? QString() : source.toLocalFile();
}

QString XinHelpViewer::IndexEntry() const {
  const QListWidgetItem* item = parts_->index->currentItem();
  return item && parts_->index->currentRow() >= 0 ? item->text() : QString();
}

bool XinHelpViewer::IndexShown() const {
  return parts_->sides->currentIndex() == 1;
}

XinHelpViewer* XinHelpViewerGet() {
  return g_lastViewer.data();
}

void XinHelpInit() {
  g_helpInitialised = true;
}

void XinHelpExit() {
  g_helpInitialised = false;
  for (auto& entry : g_books)
    delete entry.second.viewer.data();
  g_books.clear();
}

void XinHelpFileSet(const char* path) {
  g_helpFile = QByteArray(path ? path : "");
  g_helpFile.replace('\\', '/');
}

const char* XinHelpFileGet() {
  return g_helpFile.constData();
}

int16_t XinHelpFileIsChm(const char* path) {
  if (!path)
    return 0;
  const QByteArray text(path);
  return text.size() > 4 && text.right(4).toLower() == ".chm" ? 1 : 0;
}

int32_t XinHelpShow(XinWindow* window, const char* keyword) {
  if (g_helpFile.isEmpty() || !window)
    return 0;
  if (!keyword)
    return XinHelpCommand(window, kXinHelpContents, 0, g_helpFile.constData());
  return XinHelpCommand(window, kXinHelpKey, intptr_t(keyword), g_helpFile.constData());
}

int32_t XinHelpCommand(XinWindow* window, int32_t command, intptr_t data, const char* file) {
  if (!file || !*file || !window)
    return 0;
  if (!XinHelpFileIsChm(file))
    return 0; // Windows Help files cannot be shown here: the help call fails
  if (command == kXinHelpKey || command == kXinHelpPartialKey || command == kXinHelpMultiKey)
    return XinHelpFileShow(window, reinterpret_cast<const char*>(data), file);
  XinHelpViewer* viewer = IsHost(window) ? ViewerFor(window, QString::fromLocal8Bit(file)) : nullptr;
  if (!viewer)
    return 0;
  // A context number the book does not map, like every other command, shows the default topic.
  if (command != kXinHelpContext || !viewer->ShowContext(int32_t(data)))
    viewer->ShowContents();
  return 0;
}

int32_t XinHelpFileShow(XinWindow* window, const char* keyword, const char* file) {
  if (!window || !keyword || !file || !*file)
    return 0;
  if (!XinHelpFileIsChm(file))
    return 0;
  XinHelpViewer* viewer = IsHost(window) ? ViewerFor(window, QString::fromLocal8Bit(file)) : nullptr;
  if (!viewer)
    return 0;
  const QString word = QString::fromLocal8Bit(keyword);
  viewer->ShowIndex(word);
  viewer->KeywordLookup(word);
  return 0;
}
