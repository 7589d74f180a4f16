// A database removed from a browser context through the database context's
// own interface (as the conversion definitions do with a schema of another
// version): the browser context drops its link to the database too, so the
// database may go before the context does.
#include "client/browser/XiBrContext.h"

#include "database/model/XiDbDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(XiBrContextRemoveDatabaseTest, ARemovalThroughTheDatabaseContextDropsTheBrowserContextsLink) {
  XiBrContext context(new XiBrContextImp());
  {
    XiDbDatabase database(new XiDbDatabaseImp());
    database->ConstructBase(XiString("Schema"), context.Get(), 0);
    ASSERT_TRUE(context->FindDatabase(XiString("Schema")));
    XiDbContextImp& databases = *context.Get();
    EXPECT_TRUE(databases.RemoveDatabase(database.Get()));
    EXPECT_FALSE(context->FindDatabase(XiString("Schema")));
  } // the database goes here, before the context
  context.Clear(); // the context's end would read the database it still linked
}

} // namespace
