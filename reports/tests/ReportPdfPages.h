// What the print tests of both report consumers share: reading a printed
// report back from its PDF page by page (pdftotext -bbox) and checking that
// numbered body lines run over the pages in order, each once, between the
// page header and the page footer of every page, and the cases of a pass
// taller than a page.
#pragma once

#include "framework/print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace rwtest {

//! A word of a page and its top and bottom in points.
struct PdfWord {
  std::string text;
  double top = 0;
  double bottom = 0;
};

//! The words of every page of the file, page by page, from the top down
//! (a page's words as its lines stand, whatever order they were drawn in).
inline std::vector<std::vector<PdfWord>> PdfPageWords(const QString& file) {
  const QString box = QString::fromStdString(
      print_test::Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}));
  static const QRegularExpression item(QStringLiteral(
      "<page [^>]*>|<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
  std::vector<std::vector<PdfWord>> pages;
  for (QRegularExpressionMatchIterator it = item.globalMatch(box); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(0).startsWith(QStringLiteral("<page"))) {
      pages.emplace_back();
      continue;
    }
    if (!pages.empty())
      pages.back().push_back(
          {match.captured(3).toStdString(), match.captured(1).toDouble(), match.captured(2).toDouble()});
  }
  for (std::vector<PdfWord>& words : pages)
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
  return pages;
}

//! The label of body line number (from 1): "Line0001".
inline std::string BodyLabel(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "Line%04d", number);
  return text;
}

//! Whether the pages of the file hold the body lines 1 to count in order,
//! each once and nothing else, every page headed by the header word and
//! closed by the footer word with no line reaching into either; the lines
//! each page holds go to perPage.
inline ::testing::AssertionResult EveryLineBetweenHeaderAndFooter(const QString& file, int count,
                                                                   const std::string& header,
                                                                   const std::string& footer,
                                                                   std::vector<int>& perPage) {
  perPage.clear();
  const std::vector<std::vector<PdfWord>> pages = PdfPageWords(file);
  int next = 1;
  for (size_t page = 0; page < pages.size(); ++page) {
    const std::vector<PdfWord>& words = pages[page];
    const std::string where = " on page " + std::to_string(page + 1);
    if (words.size() < 3 || words.front().text != header || words.back().text != footer) {
      std::string shown;
      for (const PdfWord& word : words)
        shown += " " + word.text + "@" + std::to_string(word.top);
      return ::testing::AssertionFailure() << "no header first and footer last" << where << ":" << shown;
    }
    for (size_t at = 1; at + 1 < words.size(); ++at, ++next) {
      if (words[at].text != BodyLabel(next))
        return ::testing::AssertionFailure() << words[at].text << " where " << BodyLabel(next) << " belongs" << where;
      if (words[at].top < words.front().bottom || words[at].bottom > words.back().top)
        return ::testing::AssertionFailure() << words[at].text << " reaches into the header or footer" << where;
    }
    perPage.push_back(static_cast<int>(words.size()) - 2);
  }
  if (next != count + 1)
    return ::testing::AssertionFailure() << "the pages end at " << BodyLabel(next - 1) << " of " << count;
  return ::testing::AssertionSuccess();
}

//! Body lines outside any query between a page header and a page footer:
//! all of them one pass, which waits for the end of the report.
struct TallPassCase {
  const char* name;
  int lines;
  size_t fewestPages;
};

inline constexpr TallPassCase kTallPasses[] = {
    {"OneLineTakesOnePage", 1, 1},
    {"AHundredAndTwentyLinesGoOnOverTheNextPage", 120, 2},
    {"TwoHundredAndFiftyLinesTakeThreePagesOrMore", 250, 3},
};

//! Checks the file of a printed tall pass (header "PageHeader", footer "PageFooter"): every line
//! once in order between them on every page, over at least the case's fewest pages, every page
//! but the last full, and no page of the file beyond those.
inline void ExpectTallPassPages(const QString& file, const TallPassCase& tall) {
  std::vector<int> perPage;
  ASSERT_TRUE(EveryLineBetweenHeaderAndFooter(file, tall.lines, "PageHeader", "PageFooter", perPage));
  EXPECT_GE(perPage.size(), tall.fewestPages);
  const int full = perPage.front();
  EXPECT_EQ(perPage.size(), static_cast<size_t>((tall.lines + full - 1) / full)) << "no page left half empty";
  for (size_t page = 0; page + 1 < perPage.size(); ++page)
    EXPECT_EQ(perPage[page], full) << "page " << page + 1;
  EXPECT_EQ(print_test::PdfPages(file), static_cast<int>(perPage.size()));
}

} // namespace rwtest
