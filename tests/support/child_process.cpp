#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace support {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Child::~Child() { Kill(); }

namespace {

// The guard, forked from a process that may have other threads, so only
// async-signal-safe calls. It leads the group the child joins, and kills that
// group once `owner_end` reads end-of-file: the owner has ended, however.
[[noreturn]] void Guard(int owner_end) {
  // Not a leader, kill(0, ...) would reach the owner's own group.
  if (setpgid(0, 0) != 0) _exit(1);
  // Kill's TERM and a Ctrl+C meant for the owner must not end the guard first.
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  // Anything else held open (the owner's output, an X connection) would keep
  // others waiting for it.
  dup2(owner_end, 0);
  close_range(1, ~0U, 0);
  char byte;
  while (read(0, &byte, 1) < 0 && errno == EINTR) {
  }
  kill(0, SIGKILL);
  _exit(0);
}

}  // namespace

void Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd,
                  const std::string& output) {
  Kill();
  pid_ = -1;
  status_.reset();
  // Only this process holds the write end; no child inherits it past exec.
  int guard_pipe[2];
  if (pipe2(guard_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  (void)std::fflush(nullptr);
  const pid_t group = fork();
  if (group < 0) {
    close(guard_pipe[0]);
    close(guard_pipe[1]);
    throw std::runtime_error("fork failed");
  }
  if (group == 0) Guard(guard_pipe[0]);
  close(guard_pipe[0]);
  // Also here, so that the group exists before the child joins it.
  setpgid(group, group);
  group_ = group;
  guard_fd_ = guard_pipe[1];

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    Kill();
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    // The guard's group, so that Kill reaches whatever the child starts
    // (run.sh's cmake and compilers, say), not the child alone.
    setpgid(0, group);
    // Die with the parent, also when a crash or a time-out kills it; the
    // guard takes what the child started.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (keep_fd >= 0) {
      if (keep_fd > 3) close_range(3, static_cast<unsigned>(keep_fd) - 1, 0);
      close_range(static_cast<unsigned>(keep_fd) + 1, ~0U, 0);
    } else {
      close_range(3, ~0U, 0);
    }
    if (!output.empty()) {
      const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (file < 0) _exit(127);
      dup2(file, 1);
      dup2(file, 2);
    }
    for (const auto& entry : env) {
      const auto eq = entry.find('=');
      if (eq == std::string::npos) {
        unsetenv(entry.c_str());
      } else {
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
      }
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Also here, so that the child is in the group before Kill could be called.
  setpgid(pid, group);
  pid_ = pid;
}

void Child::Poll() {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
}

bool Child::Running() {
  Poll();
  return pid_ > 0 && !status_;
}

std::optional<int> Child::WaitExit(Clock::duration deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    Poll();
    if (status_ || pid_ <= 0) return status_;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
}

void Child::Kill() {
  if (group_ <= 0) return;
  if (Running()) {
    kill(-group_, SIGTERM);
    (void)WaitExit(3s);
  }
  // Whatever the child started may outlive it. The guard goes too.
  kill(-group_, SIGKILL);
  // Only after the group's last signal: reaping the guard frees its number.
  close(guard_fd_);
  waitpid(group_, nullptr, 0);
  group_ = -1;
  guard_fd_ = -1;
  if (pid_ > 0 && !status_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
}

std::string StartXvfb(Child& server, int width, int height, int depth, const std::vector<std::string>& extra_args,
                      Clock::duration deadline) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The write end must survive exec in Xvfb; it is the only descriptor kept.
  const int write_fd = fcntl(fds[1], F_DUPFD, 3);
  close(fds[1]);
  std::vector<std::string> argv = {
      "Xvfb",      "-displayfd", std::to_string(write_fd),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
      "-nolisten", "tcp"};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  server.Start(argv, {}, write_fd, "/dev/null");
  close(write_fd);

  std::string number;
  const auto end = Clock::now() + deadline;
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n') throw std::runtime_error("Xvfb did not report a display");
  number.pop_back();
  return ":" + number;
}

std::vector<std::string> ProcessStat(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(file, line);
  const auto name_end = line.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream rest(line.substr(name_end + 1));
  return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

}  // namespace support
