// The row attributes the list hands out with a record: the selected bit
// follows the record (set for the preselected one, cleared for another, even
// when the request came with it set) and leaves the marked bit alone; a list
// that marks its rows marks every record it hands out, selected or not.
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListRowAttributesTest {

namespace {

struct AttributeCase {
  const char* name;
  const char* list;
  int32_t first; //!< the attributes of the first (preselected) record
  int32_t next;  //!< of the second, asked for with the selected bit set
};

constexpr int32_t kSelected = 0x1000;
constexpr int32_t kMarked = XiBrListImp::kMarkedRow;

const AttributeCase kAttributeCases[] = {
    {"APlainListSetsAndClearsOnlyTheSelectedBit", "", kSelected, 0},
    {"AMarkingListKeepsTheMarkedBitBesideTheSelectedOne", "RowDrop { First( Customers ) } ", kSelected | kMarked,
     kMarked},
};

class ListRowAttributesTest : public listtest::ListTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(ListRowAttributesTest, AttributesOfTheFirstTwoRecords) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  AddVariable("Wanted", XiValue::InitFromLong(1));
  Open(std::string("Table( Shop.Customers ) ") + GetParam().list +
       "Preselection { Key( Wanted ) } Column { Value( Customers.Name ) }");
  const XiControl none;
  XiRowRequest first;
  List().OnListFirst(none, first);
  ASSERT_FALSE(first.refused);
  EXPECT_EQ(first.data & (kSelected | kMarked), GetParam().first);
  XiRowRequest next;
  next.referenceRow = first.row;
  next.data = kSelected;
  List().OnListNext(none, next);
  ASSERT_FALSE(next.refused);
  EXPECT_EQ(next.data & (kSelected | kMarked), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRowAttributesTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace XiBrListRowAttributesTest
