// The setup host's wizard pages: a dialog widget whose controls carry the setup program's ids.
//
// A page is made from a layout: its id and, in order, its controls with their kinds, texts and
// initial states. Every control is a direct child of the page with its id in the "controlId"
// property, which is how the host's GetDlgItem finds it. The three standard layouts stand for
// the setup program's database page (54), source page (9) and setup-type page (7); which id
// names which control there is the setup program's choice, and the texts are the host's own.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

enum class ControlKind { Label, Edit, PushButton, RadioButton, CheckBox };

struct ControlLayout {
  int id;
  ControlKind kind;
  QString text;
  bool enabled = true;
  bool visible = true;
  int radioGroup = 0;  //!< Radio buttons of one nonzero group exclude each other.
};

struct PageLayout {
  int pageId;
  QString title;
  std::vector<ControlLayout> controls;
};

//! Ids of the navigation buttons that every standard page has.
constexpr int kNextControl = 1;
constexpr int kBackControl = 12;

PageLayout DatabasePageLayout();
PageLayout SourcePageLayout();
PageLayout SetupTypePageLayout();
//! The standard pages in wizard order.
std::vector<PageLayout> StandardPageLayouts();

class WizardPage : public QWidget {
public:
  //! Builds the page; `onClick` receives the id of each button the user clicks.
  WizardPage(const PageLayout& layout, std::function<void(int)> onClick, QWidget* parent = nullptr);

  int PageId() const { return pageId_; }
  //! The control with `id`, or null.
  QWidget* Control(int id) const;
  //! Ids of all controls, in layout order.
  const std::vector<int>& ControlIds() const { return controlIds_; }
  //! A control's own enabled and visible flags, as the window functions set them; false for an
  //! id the page does not have.
  bool IsControlEnabled(int id) const;
  bool IsControlVisible(int id) const;

private:
  QWidget* MakeControl(const ControlLayout& control);

  int pageId_;
  std::vector<int> controlIds_;
  std::function<void(int)> onClick_;
};
