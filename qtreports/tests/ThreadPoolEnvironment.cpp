// The widgets under test hand work to Qt's global thread pool, whose idle threads
// would still be parked when the program ends. The leak checker stops every thread
// at exit to read its stack, and a pooled thread that expires or is joined in
// that moment brings the checker down. After the last test the pool's threads
// are joined, so the program ends with none of them.
#include <QThreadPool>

#include <gtest/gtest.h>

namespace ThreadPoolEnvironment {

class JoinPooledThreads : public ::testing::Environment {
public:
  void TearDown() override { (void)QThreadPool::globalInstance()->waitForDone(); }
};

const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new JoinPooledThreads());

} // namespace ThreadPoolEnvironment
