// A child process that reports to the test through a pipe, for the tests
// that kill a process at a chosen point of its work: the child runs a body
// that never returns (it ends with _exit or waits to be killed) and writes
// its reports to the pipe; the parent reads them and kills the child by its
// pid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace cdmtest {

struct Child {
  pid_t pid = -1;
  int reports = -1; //!< the reading end of the child's pipe
};

//! Forks; the child runs body with the writing end of the pipe, the parent
//! gets the child's pid and the reading end.
template <class Body> Child StartChild(Body body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
  }
  ::close(fds[1]);
  EXPECT_GT(pid, 0);
  return Child{pid, fds[0]};
}

//! Sent by a child that waits at its kill point.
constexpr int32_t kStopped = -1;

//! The writing end of the child's pipe: its body sets it first.
inline int reportPipe = -1;

//! In the child: reports a message to the parent.
inline void Send(int32_t message) { (void)!::write(reportPipe, &message, sizeof message); }

//! In the child: tells the parent it stands at its kill point and waits for the kill.
[[noreturn]] inline void WaitForKill() {
  Send(kStopped);
  for (;;) ::pause();
}

//! In the parent: every whole message left in the pipe, up to its end.
inline std::vector<int32_t> ReadMessages(int fd) {
  std::vector<int32_t> messages;
  int32_t message = 0;
  while (::read(fd, &message, sizeof message) == static_cast<ssize_t>(sizeof message)) messages.push_back(message);
  return messages;
}

} // namespace cdmtest
