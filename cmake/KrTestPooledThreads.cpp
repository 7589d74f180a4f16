// Part of every test program. The code under test hands work to Qt's global thread
// pool (widgets, printing, file dialogs), whose idle threads would still be parked
// when the program ends. The leak checker stops every thread at exit to read its
// stack, and a pooled thread that expires or is joined in that moment brings the
// checker down. After the last test the pool's threads are joined, so the program
// ends with none of them; a task that never ends holds the exit for ten seconds at
// most.
#include <QThreadPool>

#include <gtest/gtest.h>

namespace KrTestPooledThreads {

class JoinPooledThreads : public ::testing::Environment {
public:
  void TearDown() override { (void)QThreadPool::globalInstance()->waitForDone(10000); }
};

const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new JoinPooledThreads());

} // namespace KrTestPooledThreads
