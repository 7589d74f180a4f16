/*
 * Builds the preview dialog's window in code: setupUi creates the widgets and layouts under the
 * dialog, keeps them in the public pointers, and then has retranslateUi put in the texts. The
 * dialog owns the widgets through Qt's parent links, so the pointers are good only while it lives.
 * setupUi has to run first, because retranslateUi writes through pointers that are null until
 * then.
 */
#include "qtreports/RWPreviewForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

//! The icon file in the current folder, matched without regard to case; the
//! name as it stands when there is none.
QString IconFile() {
  // QDir matches name filters without regard to case unless told otherwise, so a file called
  // krlogo.ico is found even where file names are case-sensitive. If several spellings exist, the
  // first one listed is taken; filePath puts the folder back in front of the bare name.
  const QString name = QString::fromLatin1(Ui_RWPreview::kIconFile);
  const QStringList found = QDir::current().entryList(QStringList{name}, QDir::Files);
  return found.isEmpty() ? name : QDir::current().filePath(found.first());
}

QSizePolicy Policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, int horizontalStretch,
                   int verticalStretch, const QWidget* widget) {
  QSizePolicy policy(horizontal, vertical);
  policy.setHorizontalStretch(horizontalStretch);
  policy.setVerticalStretch(verticalStretch);
  // setSizePolicy replaces a widget's whole policy, and a fresh QSizePolicy has height-for-width
  // off, so the widget's own flag is carried over.
  policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
  return policy;
}

} // namespace

void Ui_RWPreview::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("RWPreview"));
  dialog->resize(938, 847);
  dialog->setSizePolicy(Policy(QSizePolicy::Expanding, QSizePolicy::Expanding, 13, 0, dialog));
  QIcon icon;
  icon.addFile(IconFile(), QSize(), QIcon::Normal, QIcon::Off);
  dialog->setWindowIcon(icon);
  dialog->setSizeGripEnabled(true);

  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  horizontalLayout_3 = new QHBoxLayout();
  horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
  horizontalLayout_3->setSizeConstraint(QLayout::SetDefaultConstraint);
  ExpandLabel = new QLabel(dialog);
  ExpandLabel->setObjectName(QStringLiteral("ExpandLabel"));
  horizontalLayout_3->addWidget(ExpandLabel);
  expand_select = new QComboBox(dialog);
  expand_select->setObjectName(QStringLiteral("expand_select"));
  expand_select->setSizePolicy(Policy(QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0, expand_select));
  expand_select->setMaximumSize(QSize(361, 16777215));
  horizontalLayout_3->addWidget(expand_select);
  horizontalSpacer = new QSpacerItem(398, 56, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  horizontalLayout_3->addItem(horizontalSpacer);
  layoutButton = new QPushButton(dialog);
  layoutButton->setObjectName(QStringLiteral("layoutButton"));
  horizontalLayout_3->addWidget(layoutButton);
  // The row layout was made without a parent; addLayout hands it to verticalLayout, and the order
  // of these calls is the order of the rows on screen.
  verticalLayout->addLayout(horizontalLayout_3);

  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  rpt_view = new QTreeView(dialog);
  rpt_view->setObjectName(QStringLiteral("rpt_view"));
  rpt_view->setSizePolicy(Policy(QSizePolicy::Expanding, QSizePolicy::Preferred, 1, 1, rpt_view));
  rpt_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  rpt_view->setAutoExpandDelay(-1);
  rpt_view->setIndentation(10);
  rpt_view->setWordWrap(false);
  rpt_view->setHeaderHidden(true);
  // The last column keeps its own width instead of being stretched to the view, so a wide row is
  // reached with the horizontal scroll bar.
  rpt_view->header()->setStretchLastSection(false);
  horizontalLayout_2->addWidget(rpt_view);
  verticalLayout->addLayout(horizontalLayout_2);

  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Close);
  horizontalLayout->addWidget(buttonBox);
  verticalLayout->addLayout(horizontalLayout);

  ExpandLabel->setBuddy(expand_select);
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  // The Close button has the reject role, so it arrives here. QDialog::reject is virtual, so the
  // override in RWPreview runs.
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Connects slots by the pattern on_layoutButton_clicked, so it needs the child widgets to exist
  // with their object names set.
  QMetaObject::connectSlotsByName(dialog);
}

void Ui_RWPreview::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("RWPreview", "Report Preview"));
  dialog->setToolTip(QCoreApplication::translate("RWPreview", "Preview reports"));
  ExpandLabel->setText(QCoreApplication::translate("RWPreview", "Expand Level"));
  layoutButton->setText(QCoreApplication::translate("RWPreview", "Report Layout"));
}
