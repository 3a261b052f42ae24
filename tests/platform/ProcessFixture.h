// Process ids for tests of leftover temporary files: one whose process has ended, and one
// whose process runs until the test ends.
#pragma once

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace processtest {

inline pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class TRunningProcess {
 public:
  TRunningProcess() : FPid(fork()) {
    if (FPid == 0) {
      pause();
      _exit(0);
    }
  }
  ~TRunningProcess() {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  TRunningProcess(const TRunningProcess&) = delete;
  TRunningProcess& operator=(const TRunningProcess&) = delete;
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid;
};

}  // namespace processtest
