// Ending a child ends what it started too: a test that gives up on run.sh
// must not leave its compilers running in the checkout.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Running or asleep; a zombie or a process that is gone counts as ended.
bool Alive(pid_t pid) {
  const std::vector<std::string> fields = support::ProcessStat(pid);
  return !fields.empty() && fields[support::kStatState] != "Z";
}

// The shell line behind `child` starts a long sleep and writes its pid to
// `mark`. Not on this process's output: a survivor holding it open would keep
// the test runner waiting.
void StartWithGrandchild(support::Child& child, const std::string& mark) {
  child.Start({"sh", "-c", "sleep 300 & echo $! > '" + mark + "'; wait"}, {}, -1, "/dev/null");
}

// The grandchild's pid once the shell has written it, or 0.
pid_t AwaitGrandchild(const std::string& mark) {
  pid_t grandchild = 0;
  for (int tries = 0; tries < 500 && grandchild == 0; ++tries) {
    std::this_thread::sleep_for(10ms);
    std::ifstream(mark) >> grandchild;
  }
  std::remove(mark.c_str());
  return grandchild;
}

bool EndsSoon(pid_t pid) {
  for (int tries = 0; tries < 300 && Alive(pid); ++tries) std::this_thread::sleep_for(10ms);
  return !Alive(pid);
}

TEST(Child, KillEndsWhatTheChildStarted) {
  const std::string mark = testing::TempDir() + "grandchild-" + std::to_string(getpid());
  support::Child child;
  StartWithGrandchild(child, mark);
  const pid_t grandchild = AwaitGrandchild(mark);
  ASSERT_NE(grandchild, 0) << "the child never started its own child";
  ASSERT_TRUE(Alive(grandchild));

  child.Kill();
  EXPECT_TRUE(EndsSoon(grandchild)) << "process " << grandchild << " outlived the child that started it";
  if (Alive(grandchild)) kill(grandchild, SIGKILL);
}

// Kill signals the child's group, also after WaitExit or Running has reaped
// the child. Until then a process of ours must hold that group, or its number
// could pass to a group of strangers.
TEST(Child, HoldsItsGroupUntilKilled) {
  support::Child child;
  child.Start({"sh", "-c", "exit 3"}, {}, -1, "/dev/null");
  // Not reaped yet, so its group can still be asked for.
  const pid_t group = getpgid(child.pid());
  ASSERT_GT(group, 0);
  ASSERT_NE(group, getpgrp()) << "the child shares this process's group";
  const auto status = child.WaitExit(10s);
  ASSERT_TRUE(status) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << "wait status " << *status;
  EXPECT_EQ(kill(-group, 0), 0) << "group " << group << " was let go before Kill";

  child.Kill();
  EXPECT_NE(kill(-group, 0), 0) << "Kill left a member of group " << group << " unreaped";
}

// A test runner's Ctrl+C, SIGTERM or time-out ends the test process without
// its destructors; what its children started must end with it all the same.
class InterruptedTest : public testing::TestWithParam<int> {};

TEST_P(InterruptedTest, LeavesNothingItStartedRunning) {
  const int signal = GetParam();
  const std::string mark = testing::TempDir() + "interrupted-" + std::to_string(getpid());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  (void)std::fflush(nullptr);
  const pid_t test_copy = fork();
  ASSERT_GE(test_copy, 0) << "fork failed";
  if (test_copy == 0) {
    // A copy of this test process with a child of its own; it never returns
    // into the test framework.
    close(fds[0]);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    std::signal(signal, SIG_DFL);
    try {
      support::Child child;
      StartWithGrandchild(child, mark);
      const pid_t grandchild = AwaitGrandchild(mark);
      if (write(fds[1], &grandchild, sizeof grandchild) != sizeof grandchild) _exit(1);
      for (;;) pause();
    } catch (const std::exception&) {
      _exit(1);
    }
  }
  close(fds[1]);
  pid_t grandchild = 0;
  if (read(fds[0], &grandchild, sizeof grandchild) != sizeof grandchild) grandchild = 0;
  close(fds[0]);

  kill(test_copy, signal);
  int status = 0;
  waitpid(test_copy, &status, 0);
  ASSERT_NE(grandchild, 0) << "the child never started its own child";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
  EXPECT_TRUE(EndsSoon(grandchild)) << "process " << grandchild << " outlived the test process that started it";
  if (Alive(grandchild)) kill(grandchild, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedTest, testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
