#include "core/XiFileSafety.h"

#include <cerrno>
#include <csignal>
#include <mutex>

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { (void)std::signal(SIGXFSZ, SIG_IGN); });
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }
