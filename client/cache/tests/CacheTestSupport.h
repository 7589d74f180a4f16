// What the cache tests against the application server share: a project folder
// and a cache folder made for each test, the expressions installed and the
// string tables cleared around it.
#pragma once

#include "client/link/tests/LinkTestSupport.h"
#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cachetest {

class ServedProjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    linktest::InstallExpressions();
    ClearStringTables();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(cache.isValid());
  }
  void TearDown() override { ClearStringTables(); }

  QTemporaryDir folder;
  QTemporaryDir cache;
  KRAppServerOptions options;
  XiError errors{new XiErrorImp()};
};

} // namespace cachetest
