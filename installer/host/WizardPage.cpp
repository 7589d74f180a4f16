/*
 * Turns a page description into live Qt widgets and answers questions about their state by id. The
 * layout functions list the controls, the constructor makes each one through MakeControl and
 * places it, and a button's click comes back as an id through the callback given to the
 * constructor. An id has meaning within one page only: 63 is "Browse..." on the database page and
 * a check box on the setup-type page.
 */
#include "installer/host/WizardPage.h"

#include "installer/SetupInterface.h"
#include "installer/host/HostWindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>

namespace {

ControlLayout Label(int id, const QString& text) { return {id, ControlKind::Label, text}; }
ControlLayout Edit(int id) { return {id, ControlKind::Edit, QString()}; }
ControlLayout Button(int id, const QString& text) { return {id, ControlKind::PushButton, text}; }
ControlLayout Check(int id, const QString& text) { return {id, ControlKind::CheckBox, text}; }
// The fields are filled in order, so enabled and visible are spelled out to reach radioGroup.
ControlLayout Radio(int id, const QString& text, int group) {
  return {id, ControlKind::RadioButton, text, true, true, group};
}

void AddNavigation(PageLayout& page) {
  page.controls.push_back(Button(kBackControl, "< Back"));
  page.controls.push_back(Button(kNextControl, "Next >"));
}

} // namespace

PageLayout DatabasePageLayout() {
  PageLayout page{kDatabasePage, "Database", {}};
  page.controls = {
      Radio(64, "Create a new database", 1),
      Radio(65, "Copy or attach an existing database file", 1),
      Label(67, "Database file:"),
      Edit(68),
      Button(63, "Browse..."),
      Radio(61, "Install MSDE", 2),
      Radio(73, "Use an existing SQL Server", 2),
      Label(60, "Server:"),
      Edit(62),
      Label(69, "User:"),
      Edit(70),
      Label(71, "Password:"),
      Edit(72),
      Button(66, "Test connection"),
  };
  AddNavigation(page);
  return page;
}

PageLayout SourcePageLayout() {
  PageLayout page{kSourcePage, "Source", {}};
  ControlLayout fromSource = Check(58, "Install from the source folder");
  // Starts disabled, so that the plug-in's enabling it for a known source path at WM_INITDIALOG
  // makes a difference.
  fromSource.enabled = false;
  page.controls = {fromSource};
  AddNavigation(page);
  return page;
}

PageLayout SetupTypePageLayout() {
  PageLayout page{kSetupTypePage, "Setup type", {}};
  page.controls = {
      Check(63, "Client programs"),
      Check(61, "Help files"),
      Check(65, "Sample application"),
  };
  AddNavigation(page);
  return page;
}

std::vector<PageLayout> StandardPageLayouts() {
  return {DatabasePageLayout(), SourcePageLayout(), SetupTypePageLayout()};
}

WizardPage::WizardPage(const PageLayout& layout, std::function<void(int)> onClick, QWidget* parent)
    : QWidget(parent), pageId_(layout.pageId), onClick_(std::move(onClick)) {
  setWindowTitle(layout.title);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(layout.title), this));
  // The navigation buttons go in a row at the foot; like every control they stay direct
  // children of the page, since a layout does not reparent widgets.
  auto* navigation = new QHBoxLayout;
  navigation->addStretch();
  std::map<int, QButtonGroup*> radioGroups;
  for (const ControlLayout& control : layout.controls) {
    QWidget* widget = MakeControl(control);
    // Qt makes ungrouped radio buttons with one parent exclude each other. The groups keep the
    // database page's two choices apart: picking 61 or 73 leaves the choice between 64 and 65 as
    // it was.
    if (control.kind == ControlKind::RadioButton && control.radioGroup != 0) {
      QButtonGroup*& group = radioGroups[control.radioGroup];
      if (!group)
        group = new QButtonGroup(this);
      group->addButton(static_cast<QRadioButton*>(widget));
    }
    bool navigates = control.id == kBackControl || control.id == kNextControl;
    (navigates ? static_cast<QBoxLayout*>(navigation) : column)->addWidget(widget);
  }
  column->addStretch();
  column->addLayout(navigation);
}

QWidget* WizardPage::MakeControl(const ControlLayout& control) {
  QWidget* widget = nullptr;
  QAbstractButton* button = nullptr;
  switch (control.kind) {
  case ControlKind::Label:
    widget = new QLabel(control.text, this);
    break;
  case ControlKind::Edit:
    widget = new QLineEdit(this);
    break;
  case ControlKind::PushButton:
    widget = button = new QPushButton(control.text, this);
    break;
  case ControlKind::RadioButton:
    widget = button = new QRadioButton(control.text, this);
    break;
  case ControlKind::CheckBox:
    widget = button = new QCheckBox(control.text, this);
    break;
  }
  widget->setProperty(HostWindows::kControlIdProperty, control.id);
  widget->setEnabled(control.enabled);
  // An explicit setVisible(true) clears the new widget's hidden flag even while the page itself is
  // not shown, which IsControlVisible relies on.
  widget->setVisible(control.visible);
  // Radio buttons and check boxes report clicks just as push buttons do; labels and edits report
  // none. The id is copied into the handler because the layout may be gone by the time of a click.
  if (button)
    QObject::connect(button, &QAbstractButton::clicked, this, [this, id = control.id] {
      if (onClick_)
        onClick_(id);
    });
  controlIds_.push_back(control.id);
  return widget;
}

QWidget* WizardPage::Control(int id) const {
  const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    bool ok = false;
    // The title label has no id, and a missing property reads as 0 with ok false. Without the
    // second test the label would be found for id 0.
    if (child->property(HostWindows::kControlIdProperty).toInt(&ok) == id && ok)
      return child;
  }
  return nullptr;
}

bool WizardPage::IsControlEnabled(int id) const {
  QWidget* control = Control(id);
  return control && !control->testAttribute(Qt::WA_Disabled);
}

bool WizardPage::IsControlVisible(int id) const {
  QWidget* control = Control(id);
  // isVisible would be false for every control of a page that is not on screen, so the control's
  // own hidden flag is asked instead.
  return control && !control->isHidden();
}
