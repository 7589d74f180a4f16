#include "host/services/CAboutDlg.h"

#include "host/native/XinNativeWindows.h"
#include "host/services/XinModalDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 348, kPictureHeight = 100;

//! What the program names itself in the box; empty until it says.
QString& Product() {
  static QString product;
  return product;
}
QString& ProductVersion() {
  static QString version;
  return version;
}

QPixmap Picture(const QWidget* box) {
  QPixmap picture(kPictureWidth, kPictureHeight);
  picture.fill(box->palette().color(QPalette::Window));
  QPainter painter(&picture);
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull())
    icon.paint(&painter, QRect(0, 0, kPictureWidth, kPictureHeight));
  return picture;
}

} // namespace

CAboutDlg::CAboutDlg(bool is_modeless, QWidget* owner) : QDialog(owner), modeless(is_modeless ? 1 : 0) {
  QSettings settings;
  const QString fallback = ProductVersion().isEmpty() ? QCoreApplication::applicationVersion() : ProductVersion();
  const QString version = settings.value(QStringLiteral("About/Version"), fallback).toString();
  address_ = settings.value(QStringLiteral("About/Address")).toString();
  const QString product = Product().isEmpty() ? QCoreApplication::applicationName() : Product();
  setWindowTitle(QStringLiteral("About %1").arg(product));
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("2003"));
  picture->setFixedSize(kPictureWidth, kPictureHeight);
  picture->setPixmap(Picture(this));
  layout->addWidget(picture);
  auto* productText = new QLabel(QStringLiteral("<b>%1</b>").arg(product.toHtmlEscaped()), this);
  productText->setObjectName(QStringLiteral("product"));
  layout->addWidget(productText);
  auto* versionText = new QLabel(version, this);
  versionText->setObjectName(QStringLiteral("6699"));
  layout->addWidget(versionText);
  auto* row = new QHBoxLayout;
  auto* web = new QPushButton(QStringLiteral("&Web page"), this);
  web->setObjectName(QStringLiteral("1006"));
  connect(web, &QPushButton::clicked, this, [this] { (void)OpenWebPage(); });
  // Without an address the button could do nothing: it shows greyed.
  web->setEnabled(!address_.isEmpty());
  row->addWidget(web);
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(ok);
  layout->addLayout(row);
  if (modeless) {
    ok->hide();
    show();
  }
}

bool CAboutDlg::OpenWebPage() const {
  if (address_.isEmpty())
    return false;
  return QDesktopServices::openUrl(QUrl(address_));
}

void CAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred over the owner, or on the screen without one.
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : (screen() ? screen()->availableGeometry() : QRect());
  if (area.isValid())
    move(area.center() - rect().center());
}

void XinAboutBoxProductSet(const QString& product, const QString& version) {
  Product() = product;
  ProductVersion() = version;
}

void XinAboutBoxShow() {
  XinModalDialog<CAboutDlg> box(false, XinDialogOwnerGet());
  (void)box.Exec(); // the box's answer is not used
}
