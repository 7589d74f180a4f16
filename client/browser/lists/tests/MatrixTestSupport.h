// The fixture of the matrix list tests: beside the list tests' Customers, a Months table and a
// Sales table keyed by all of its fields but the last (the amount), linked to both as "Buyer"
// and "Period"; changes written in their own transactions; the window's matrix list, id 20.
#pragma once

#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "framework/control/XiEventRecords.h"
#include "resources/project/XiResProject.h"
#include "xi/XiListCalls.h"

#include <utility>
#include <vector>

namespace matrixtest {

class MatrixTest : public listtest::ListTest {
protected:
  //! The fields of Sales, all long integers: the key's first, the amount last.
  explicit MatrixTest(std::vector<const char*> saleFields) : saleFields_(std::move(saleFields)) {}

  void AddTables() override {
    months_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Months", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
    sales_ = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Sales", shop_.Get()));
    for (const char* field : saleFields_)
      EXPECT_TRUE(sales_->AddField(dbtest::TypedField({field, XiTypeCode::LongInt}), true));
    EXPECT_TRUE(sales_->AddKey(dbtest::PrimaryKey(*sales_, {saleFields_.begin(), saleFields_.end() - 1})));
    (void)dbtest::Link(*sales_, {"Customer"}, *customers_, "Buyer");
    (void)dbtest::Link(*sales_, {"Month"}, *months_, "Period");
    EXPECT_TRUE(shop_->AddTable(XiDbTable(sales_.Get())));
  }
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    window_.Clear();
    months_.Clear();
    sales_.Clear();
    ListTest::TearDown();
  }
  template <class Change>
  void Write(Change change) {
    ASSERT_TRUE(shop_->BeginTransaction(false));
    ASSERT_TRUE(change()) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
    browsertest::Pump();
  }
  XiBrMatrixListImp& Matrix() const {
    const XiControl control = window_->GetInterface()->FindControl(20);
    EXPECT_TRUE(control && control->IsKindOf(XiBrMatrixListImp::StaticClassId())) << "no matrix list";
    return static_cast<XiBrMatrixListImp&>(*control);
  }

  XiHandle<XiDbCDM2TableImp> months_;
  XiHandle<XiDbCDM2TableImp> sales_;

private:
  std::vector<const char*> saleFields_;
};

//! A point event at the middle of the rectangle.
inline XiPointEvent EventAtMiddle(const XinRect& rect) {
  XiPointEvent event;
  event.point.h = int16_t((rect.left + rect.right) / 2);
  event.point.v = int16_t((rect.top + rect.bottom) / 2);
  return event;
}

//! A point event at the middle of a data column's heading.
inline XiPointEvent AtHeading(XiBrMatrixColumnImp& column) {
  XinRect heading{};
  xi_column_heading_rect(column.GetXiObject(), &heading);
  return EventAtMiddle(heading);
}

//! A placed window (4000) under the root with a placed Matrix (3620), which it returns.
inline XiResCompositeProperty AddPlacedMatrix(const XiResCompositeProperty& top) {
  const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
  const XiResCompositeProperty matrix = browsertest::AddCompositeProperty(window, "Matrix", 3620);
  listtest::AddPlacement(matrix);
  return matrix;
}

//! A project in memory that holds no resource and counts the pop-up menus asked of it.
class MenuCountingProject : public XiResProjectImp {
public:
  explicit MenuCountingProject(const XiError& sink)
      : XiResProjectImp(XiString("memory/menus"), sink, XiString(), XiString(), XiString(), XiString()) {}
  XiResource GetResource(const XiString&, int32_t typeId, const XiString&, bool) override {
    if (typeId == kPopupMenuKind) {
      ++menusAsked;
      if (refreshes)
        refreshesAtMenu = *refreshes;
    }
    return XiResource();
  }
  static constexpr int32_t kPopupMenuKind = 3627;
  int32_t menusAsked = 0;
  const int32_t* refreshes = nullptr; //!< the application's count of pending work done
  int32_t refreshesAtMenu = -1;
};

} // namespace matrixtest
