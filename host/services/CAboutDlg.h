// The host's about box: the product's name (as the program set it, else the
// application's name), the program's version ("6699"), its picture ("2003",
// 348 x 100 pixels: the application's window icon on the window colour, as
// the program carries no picture resource of its own), OK ("1") and a button
// that opens the maker's web page ("1006"). The version text and the web
// address are profile settings ("About/Version", by default the application's
// version the program set, else the application's version, and
// "About/Address", by default none: the button is then disabled).
// A modeless box hides its OK button. Main thread only.
#pragma once

#include <QDialog>

#include <cstdint>

class CAboutDlg : public QDialog {
public:
  //! The box over the owner; a modeless one is shown at once.
  CAboutDlg(bool modeless, QWidget* owner);

  int32_t modeless = 0;
  //! The web address the box opens (the setting, read at construction).
  const QString& Address() const { return address_; }
  //! Command 1006: opens the address with the system's handler; false without one.
  bool OpenWebPage() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QString address_;
};

//! The product's name and version that the boxes show from then on (the program's start sets them).
void XinAboutBoxProductSet(const QString& product, const QString& version);
//! Shows the about box modally (over the dialog owner).
void XinAboutBoxShow();
//! The command of the about box in the frame's menus.
inline constexpr int32_t kXinAboutCommand = 57664;
