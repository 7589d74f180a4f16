// A row-select list made from its definition, the keys of a row-select list
// whose search column is not among its columns, and a row-select list whose
// interface goes while a double click on it is handled.
#include "xi/lm/LmKeys.h"

#include "xi/XiListCalls.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QTest>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using lmtest::kFirstColumn;
using lmtest::ListFixture;

//! Sorted names in the first column.
std::vector<std::vector<std::string>> RowSelectNames() {
  std::vector<std::vector<std::string>> texts;
  for (const char* name : {"ALPHA", "BAKER", "BANANA", "CHARLIE", "DELTA", "ECHO", "FOX", "GOLF", "HOTEL", "INDIA"})
    texts.push_back({name, std::to_string(texts.size() + 1), ""});
  return texts;
}

class LmRowSelectDefinitionTest : public ListFixture {
protected:
  //! A row-select list (asked for by its definition, or set on its list manager) that names the search
  //! column.
  void BuildRowSelect(int32_t search_column, bool by_definition) {
    lmtest::Source::Get().texts = RowSelectNames();
    list_def_ = [search_column, by_definition](XI_OBJ_DEF* list) {
      auto* def = static_cast<XI_LIST_DEF*>(list->v);
      def->list_flags_3[0] = by_definition ? 1 : 0;
      def->list_value_6 = search_column;
    };
    Build();
    if (!by_definition)
      Lm()->row_select_mode = 1;
    ASSERT_TRUE(xi_focus_set(itf_, 0));
  }
  int32_t Press(int32_t key) {
    XinEvent event{};
    event.type = XinEventChar;
    event.key.key = int16_t(key);
    return lm_event(itf_, Lm(), &event);
  }
  int32_t SelectedRecord() {
    const int32_t row = lm_first_selected_row(Lm());
    return row < 0 ? 0 : lm_get_rec(Lm(), row);
  }
};

// Arrows move the one selected row and letters search it, as the definition asked.
TEST_F(LmRowSelectDefinitionTest, TheDefinitionsRowSelectModeMovesTheSelectedRow) {
  BuildRowSelect(kFirstColumn, true);
  ASSERT_EQ(Lm()->row_select_mode, 1);
  EXPECT_EQ(Press(302), 1);
  EXPECT_EQ(SelectedRecord(), 1);
  EXPECT_EQ(Press(302), 1);
  EXPECT_EQ(SelectedRecord(), 2);
  xi_set_search_by_app(List(), 0);
  for (const char key : std::string("ban"))
    EXPECT_EQ(Press(key), 1);
  EXPECT_EQ(SelectedRecord(), 3);
  EXPECT_STREQ(lm_search_text(Lm()), "BAN");
}

struct MissingColumnCase {
  const char* name;
  int16_t list_searches;  //!< the list manager searches itself
  int32_t key;
  int32_t result;         //!< of the key event
  const char* text;       //!< the search text afterwards
  int32_t reports;        //!< search texts reported to the application
  int32_t double_clicks;  //!< select notices with the double-click flag
};

// The list names a search column that none of its columns has: the keys still go to the search, which
// ignores them when the list searches itself and reports them when the application does.
const MissingColumnCase kMissingColumnCases[] = {
    {"ALetterTheListSearchesIsIgnored", 1, 'b', 0, "", 0, 0},
    {"ASpaceTheListSearchesIsNoDoubleClick", 1, ' ', 0, "", 0, 0},
    {"ALetterTheApplicationSearchesIsReported", 0, 'b', 1, "B", 1, 0},
    {"ASpaceTheApplicationSearchesIsReported", 0, ' ', 1, " ", 1, 0},
    {"ReturnStillActsAsADoubleClick", 1, 13, 1, "", 0, 1},
};

class LmRowSelectMissingColumnTest : public LmRowSelectDefinitionTest,
                                     public ::testing::WithParamInterface<MissingColumnCase> {};

TEST_P(LmRowSelectMissingColumnTest, KeysGoToTheSearchOfTheNamedColumn) {
  const MissingColumnCase& c = GetParam();
  BuildRowSelect(999, false);
  xi_set_search_by_app(List(), c.list_searches ? 0 : 1);
  ASSERT_EQ(Press(302), 1);
  ASSERT_EQ(SelectedRecord(), 1);
  int32_t reports = 0, doubles = 0;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type == XIE_LIST_SEARCH && event->object.list.callback->v.search.flag == 0)
      ++reports;
    if (event->type == XIE_SELECT && event->object.list.callback->v.select.dbl_click)
      ++doubles;
  };
  EXPECT_EQ(Press(c.key), c.result);
  EXPECT_STREQ(lm_search_text(Lm()), c.text);
  EXPECT_EQ(reports, c.reports);
  EXPECT_EQ(doubles, c.double_clicks);
  EXPECT_EQ(SelectedRecord(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, LmRowSelectMissingColumnTest, ::testing::ValuesIn(kMissingColumnCases),
                         [](const ::testing::TestParamInfo<MissingColumnCase>& info) {
                           return std::string(info.param.name);
                         });

// Down on the last record finds nothing to scroll to: the row stays selected and the application hears
// no select notice for it again.
TEST_F(LmRowSelectDefinitionTest, DownOnTheLastRecordSelectsNothingAnew) {
  BuildRowSelect(kFirstColumn, true);
  ASSERT_EQ(Press(308), 1); // end
  ASSERT_EQ(SelectedRecord(), 10);
  int32_t notices = 0;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type == XIE_SELECT)
      ++notices;
  };
  EXPECT_EQ(Press(302), 1);
  EXPECT_EQ(SelectedRecord(), 10);
  EXPECT_EQ(notices, 0);
}

// The application deletes the interface on the double click's select notice: the window goes while the
// button is still down, and the release that the host makes up as the window loses the focus reaches no
// list any more (it would select the row once more, inside the first notice's handling).
TEST_F(LmRowSelectDefinitionTest, ADoubleClickThatDeletesTheInterfaceSelectsNoMore) {
  BuildRowSelect(kFirstColumn, true);
  Lm()->columns[0]->attrib |= 0x4000; // a selection column: a press selects the row
  XiTestHost::Pump();
  XinRect rect{};
  ASSERT_NE(lm_get_cell_rect(&rect, Lm(), 1, 0, 0, 1), nullptr);
  std::vector<int32_t> notices; //!< the double-click flag of each select notice
  XI_OBJ* itf = itf_;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type != XIE_SELECT)
      return;
    notices.push_back(event->object.list.callback->v.select.dbl_click);
    if (event->object.list.callback->v.select.dbl_click)
      (void)xi_delete(itf);
  };
  QTest::mouseDClick(Input(), Qt::LeftButton, {}, QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  XiTestHost::Pump();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), 1) << "no notice after the one that deleted the interface";
  EXPECT_EQ(std::count(notices.begin(), notices.end(), 1), 1);
  EXPECT_FALSE(xi_itf_is_registered(itf));
}

} // namespace
