// The setup host: our stand-in for the setup program that loads the installer plug-in.
//
// It holds the installation variables (name, angle brackets included, to text), answers the two
// variable entries of its interface table from them, loads the plug-in and hands it the table,
// and walks the wizard's pages: each page shown is a new dialog that gets WM_INITDIALOG, each
// button click a WM_COMMAND, "Next >" and "< Back" then move to the neighbouring page.
//
// A variable has a value when its text is not empty; its integer value is the text read as a
// decimal number, 0 when it has no value or is no number. The table's entries take no context,
// so they answer from the one SetupHost alive at the time, and with none they answer 0.
#pragma once

#include "installer/SetupInterface.h"
#include "installer/host/FenlatheLibrary.h"
#include "installer/host/HostWindows.h"
#include "installer/host/WizardPage.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>

#include <functional>
#include <vector>

class SetupHost {
public:
  //! Becomes the host that the interface table answers from until it is destroyed. Pages go
  //! into `pageArea`'s layout when it has one; without an area they stay top-level and unshown.
  explicit SetupHost(QWidget* pageArea = nullptr);
  ~SetupHost();
  SetupHost(const SetupHost&) = delete;
  SetupHost& operator=(const SetupHost&) = delete;

  static SetupHost* Current();
  //! The interface table: `kUsedSlotCount` pointer-sized slots, all null but the two used ones.
  //! It lives as long as the process, so a plug-in may keep it after any host is gone.
  static const SetupFunction* InterfaceTable();

  void SetVariable(const QByteArray& name, const QByteArray& value);
  void RemoveVariable(const QByteArray& name);
  QByteArray Variable(const QByteArray& name) const { return variables_.value(name); }
  const QMap<QByteArray, QByteArray>& Variables() const { return variables_; }

  //! Loads the plug-in and calls its AdvancedEntry with the interface table; false with the
  //! reason in `error` when the library cannot be used or refuses the table.
  [[nodiscard]] bool LoadPlugin(const QString& path, QString* error);
  bool HasPlugin() const { return library_.IsLoaded(); }

  HostWindows& Windows() { return windows_; }

  //! Replaces the current page with a new one made from `layout`, outside the wizard's order,
  //! and sends it WM_INITDIALOG.
  WizardPage* ShowPage(const PageLayout& layout);
  WizardPage* CurrentPage() const { return page_; }
  HWND PageHandle() { return windows_.HandleOf(page_); }

  //! Sends one message of the current page to the plug-in: its result, or 0 without a plug-in
  //! or page.
  int32_t SendMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
  //! What the page does when the user clicks its button `controlId`: the plug-in gets the
  //! command, then on a standard page the navigation buttons move through the wizard. An id the
  //! page does not have is no click and does nothing.
  void Click(int controlId);

  //! Shows the first of the standard pages.
  void StartWizard();
  //! Called when "Next >" is clicked on the last standard page.
  void SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

private:
  static int32_t WINAPI VariableHasValue(const char* name);
  static int32_t WINAPI VariableValue(const char* name);
  void ShowStandardPage(size_t index);
  void ReplacePage(const PageLayout& layout);

  QPointer<QWidget> pageArea_;
  QMap<QByteArray, QByteArray> variables_;
  HostWindows windows_;
  FenlatheLibrary library_;
  QPointer<WizardPage> page_;
  //! The page left last, hidden: deleted only at the next change, since the click that leaves a
  //! page comes from one of its own buttons, which must outlive its signal.
  QPointer<WizardPage> leftPage_;
  bool onWizard_ = false;  //!< Whether the current page is the standard page at wizardIndex_.
  std::vector<PageLayout> wizard_ = StandardPageLayouts();
  size_t wizardIndex_ = 0;
  std::function<void()> finished_;
};
