// Processes that the window tests and the benchmarks start: a child that is
// killed and reaped when its owner goes, however the owner goes, and a private
// Xvfb.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace support {

// One child process in a process group of its own, killed with everything it
// started and reaped when the object goes. The group is led by a small guard
// process that kills it when this process ends without Kill (a signal, a
// crash), and whose pid keeps the group's number ours until Kill reaps it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts argv (a path, or a name looked up along PATH). Each env entry
  // "NAME=value" is set in the child, a bare "NAME" is removed. keep_fd stays
  // open in the child; every other descriptor above stderr is closed. A
  // non-empty output names the file (/dev/null, say) that takes the child's
  // stdout and stderr in place of this process's own.
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, int keep_fd = -1,
             const std::string& output = {});
  pid_t pid() const { return pid_; }
  bool Running();
  // The wait status once it has ended, or nothing if it is still running
  // when the deadline passes.
  std::optional<int> WaitExit(std::chrono::steady_clock::duration deadline);
  // TERM to the whole group first, so that Xvfb removes its lock file and SDL
  // quits; then KILL.
  void Kill();

 private:
  void Poll();
  pid_t pid_ = -1;
  std::optional<int> status_;
  // The guard's pid, which is the group's; -1 once Kill has reaped it.
  pid_t group_ = -1;
  // The guard sees end-of-file here once this process has ended.
  int guard_fd_ = -1;
};

// Starts Xvfb in `server` on a display it picks itself, and returns that
// display's name (":N"). Throws std::runtime_error on failure. Pixel-exact
// captures want depth 24.
std::string StartXvfb(Child& server, int width, int height, int depth, const std::vector<std::string>& extra_args,
                      std::chrono::steady_clock::duration deadline);

// The fields of /proc/<pid>/stat after the command name, which may hold
// spaces and parentheses; empty once the process has been reaped.
std::vector<std::string> ProcessStat(pid_t pid);
// Where ProcessStat puts the state, the parent's pid and the start time.
inline constexpr std::size_t kStatState = 0, kStatParent = 1, kStatStartTime = 19;

}  // namespace support
