// What the tests of the report writer's Qt side share: the application on the
// report tests' pinned screen and fonts, output lines written as short texts,
// and a preview's tree read back as text.
//
// A line is written as its kind's letter, its level, ":name" for a preview
// header line, "!" for a set footer flag and "=text|text" for its columns'
// texts. Kind letters: P page header, F page footer, D detail, C clear
// headers, B page break, E end of pass, R end of report, X a kind no line has.
// A tree is its rows in order, separated by blanks, each row followed by its
// children in brackets; "+" after a row marks it expanded in the view.
#pragma once

#include "host/tests/XinTestScreen.h"
#include "reports/qt/XiRwOutputLineMetaType.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwTokenList.h"

#include <QApplication>
#include <QFont>
#include <QStandardItemModel>
#include <QTreeView>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace qtrwtest {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "qtreports_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                         ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                         : XinTestScreenApplication(KR_REPORTS_TEST_DATA_DIR, argc, argv);
  return *application;
}

inline const char kKindLetters[] = "PFDCBER";
//! The kind of no output line.
inline constexpr int32_t kUnknownKind = 9;

inline QFont LineFont() { return QFont(QStringLiteral("Arial"), 10); }

//! A token list of one literal piece.
inline XiRwTokenList Literal(const std::string& text) {
  const XiRwTokenList list(new XiRwTokenListImp());
  list->Append(XiRwToken(new XiRwTokenStringImp(XiString(text.c_str()), 0)));
  return list;
}

//! A column of the width showing the text, left-aligned, in the line font.
inline XiRwOutputColumn TextColumn(const std::string& text, uint16_t width = 100) {
  return XiRwOutputColumn(new XiRwOutputColumnImp(width, Literal(text), 0, LineFont(), QColor()));
}

//! The line a token such as "D1:Total!=a|b" writes.
inline XiRwOutputLine ParseLine(const std::string& token) {
  const char* letter = std::strchr(kKindLetters, token[0]);
  const int32_t kind = letter && *letter ? static_cast<int32_t>(letter - kKindLetters) : kUnknownKind;
  size_t at = 1;
  int16_t level = 0;
  while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])))
    level = static_cast<int16_t>(level * 10 + (token[at++] - '0'));
  const XiRwOutputLine line(new XiRwOutputLineImp(kind, level, LineFont(), QBrush(Qt::white)));
  const size_t texts = token.find('=');
  std::string marks = token.substr(at, texts == std::string::npos ? std::string::npos : texts - at);
  if (!marks.empty() && marks.back() == '!') {
    line->SetFooter(true);
    marks.pop_back();
  }
  if (!marks.empty() && marks[0] == ':')
    line->SetHeaderName(QString::fromStdString(marks.substr(1)));
  if (texts != std::string::npos) {
    std::stringstream columns(token.substr(texts + 1));
    for (std::string text; std::getline(columns, text, '|');)
      line->AppendColumn(TextColumn(text));
  }
  return line;
}

//! The lines of a script of blank-separated line tokens.
inline std::vector<XiRwOutputLine> ParseLines(const std::string& script) {
  std::vector<XiRwOutputLine> lines;
  std::stringstream tokens(script);
  for (std::string token; tokens >> token;)
    lines.push_back(ParseLine(token));
  return lines;
}

//! The token of a row's line, with the texts its columns show.
inline std::string RowText(const QModelIndex& index) {
  const XiRwOutputLine line = XiRwOutputLineFromVariant(index.data(Qt::DisplayRole));
  if (!line)
    return "?";
  const int32_t kind = line->OutputLineKind();
  std::string text(1, kind >= 0 && kind < 7 ? kKindLetters[kind] : 'X');
  text += std::to_string(line->NestingLevel());
  if (!line->GetHeaderName().isEmpty())
    text += ":" + line->GetHeaderName().toStdString();
  if (line->IsFooter())
    text += "!";
  for (int32_t column = 0; column < line->GetColumnCount(); ++column)
    text += (column ? "|" : "=") + std::string(line->GetColumn(column)->GetDisplayText().GetText());
  return text;
}

//! The rows under the parent as a tree text; expansion marks when a view is given.
inline std::string TreeText(const QAbstractItemModel& model, const QTreeView* view = nullptr,
                            const QModelIndex& parent = QModelIndex()) {
  std::string text;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    text += (row ? " " : "") + RowText(index);
    if (view && view->isExpanded(index))
      text += "+";
    if (model.rowCount(index) > 0)
      text += "[" + TreeText(model, view, index) + "]";
  }
  return text;
}

} // namespace qtrwtest
