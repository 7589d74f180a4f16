// What every writer of files needs to fail cleanly: a write past the process's
// file-size limit fails with EFBIG instead of ending the process with SIGXFSZ,
// and a full disk is told apart from other write failures.
#pragma once

//! Makes SIGXFSZ ignored in this process, once, so that writing past the
//! file-size limit fails as a write (EFBIG) and is reported like one.
void IgnoreFileSizeSignal();

//! Whether the system's error number says the disk (or the quota, or the
//! process's file-size limit) has no room for the write.
bool IsDiskFull(int error);
