// The application's help: opening a help file at its contents, at a keyword or
// at a context number, and the help viewer that shows compiled HTML help.
//
// A ".chm" file is extracted once per process (through extract_chmLib of
// libchm) into a temporary folder and shown in the help viewer, a window owned
// by the asking native window's host, with its contents, its keyword index and
// the topic pages. The older Windows Help format (".hlp") cannot be shown on
// this platform: every call on such a file answers as a failed help call (0).
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

//! Help commands (the Windows Help numbers).
inline constexpr int32_t kXinHelpContext = 1;
inline constexpr int32_t kXinHelpContents = 11;
inline constexpr int32_t kXinHelpKey = 257;
inline constexpr int32_t kXinHelpPartialKey = 258;
inline constexpr int32_t kXinHelpMultiKey = 261;

void XinHelpInit();
void XinHelpExit();
//! Replaces the application help file ("\" becomes "/").
void XinHelpFileSet(const char* path);
const char* XinHelpFileGet();
//! Opens the application help file at its contents, or at the keyword; 0 without file or window.
int32_t XinHelpShow(XinWindow* window, const char* keyword);
//! The general help call; data is the keyword text for the keyword commands, else a number.
int32_t XinHelpCommand(XinWindow* window, int32_t command, intptr_t data, const char* file);
//! Opens a help file at a keyword; 0 (also when an argument is missing).
int32_t XinHelpFileShow(XinWindow* window, const char* keyword, const char* file);
//! True when the path is longer than 4 characters and ends in ".chm", ignoring case.
int16_t XinHelpFileIsChm(const char* path);

//! One extracted help book: its folder, contents, keyword index (name, topic page) and
//! context map (context number, topic page).
struct XinHelpBook {
  QString folder;
  QVector<QPair<QString, QString>> contents;
  QVector<QPair<QString, QString>> index;
  QHash<int32_t, QString> contexts;
  //! The first topic: the first contents entry, else the first page of the folder.
  QString DefaultTopic() const;
  //! The topic of a keyword (ignoring case), or an empty text.
  QString TopicOf(const QString& keyword) const;
  //! The topic of a context number, or an empty text when the book maps no such number.
  QString TopicOfContext(int32_t context) const;
};

//! The entries of a sitemap file (contents or index): name and topic page of each object.
QVector<QPair<QString, QString>> XinHelpSitemapParse(const QByteArray& bytes);
//! The context map of a compiled book: its "#IVB" file, after a 32-bit length, holds pairs of
//! 32-bit little-endian numbers (context number, offset of the topic's page name in "#STRINGS",
//! a run of zero-ended names). A pair whose offset lies outside the names is left out.
QHash<int32_t, QString> XinHelpContextMapParse(const QByteArray& ivb, const QByteArray& strings);
//! Reads the contents (.hhc), index (.hhk) and context map of an extracted book.
XinHelpBook XinHelpBookRead(const QString& folder);

//! The help viewer: contents and index beside the topic page.
class XinHelpViewer : public QWidget {
public:
  XinHelpViewer(QWidget* owner, XinHelpBook book);
  void ShowContents();
  //! Shows the index positioned at the keyword (the first entry that starts with it).
  void ShowIndex(const QString& keyword);
  //! Shows the keyword's topic; without one the viewer stays in the index. True when found.
  bool KeywordLookup(const QString& keyword);
  //! Shows the contents side at the topic of the context number. False, nothing changed, when the
  //! book maps no such number.
  bool ShowContext(int32_t context);
  //! The page shown (a path in the book's folder), or empty.
  QString Page() const;
  //! The index entry chosen now, or empty; whether the index is the side shown.
  QString IndexEntry() const;
  bool IndexShown() const;

private:
  struct Parts;
  void Open(const QString& page);
  XinHelpBook book_;
  std::shared_ptr<Parts> parts_;
};

//! The viewer of the last help file shown, or null.
XinHelpViewer* XinHelpViewerGet();
