// Ending a child ends what it started too: a test that gives up on run.sh
// must not leave its compilers running in the checkout.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Running or asleep; a zombie or a process that is gone counts as ended.
bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const auto name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.compare(name_end + 2, 1, "Z") != 0;
}

TEST(Child, KillEndsWhatTheChildStarted) {
  const std::string mark = testing::TempDir() + "grandchild-" + std::to_string(getpid());
  support::Child child;
  // Not on this process's output: a survivor holding it open would keep the
  // test runner waiting.
  child.Start({"sh", "-c", "sleep 300 & echo $! > '" + mark + "'; wait"}, {}, -1, "/dev/null");
  pid_t grandchild = 0;
  for (int tries = 0; tries < 500 && grandchild == 0; ++tries) {
    std::this_thread::sleep_for(10ms);
    std::ifstream(mark) >> grandchild;
  }
  std::remove(mark.c_str());
  ASSERT_NE(grandchild, 0) << "the child never started its own child";
  ASSERT_TRUE(Alive(grandchild));

  child.Kill();
  for (int tries = 0; tries < 300 && Alive(grandchild); ++tries) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(Alive(grandchild)) << "process " << grandchild << " outlived the child that started it";
  if (Alive(grandchild)) kill(grandchild, SIGKILL);
}

}  // namespace
