/*
 * Starts programs with posix_spawnp() and handles the process's quit signals and standard error.
 * Spawn() records each child's pid for ReapChildren() to collect later, whereas Capture() waits
 * for its own child and never lists it. Signals only set a flag, which is read through
 * QuitSignalled().
 */
#include "platform/backends/sdl/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace al::sdl {

namespace {

// The type a signal handler may write; volatile makes every check read it afresh.
volatile sig_atomic_t g_quitSignal = 0;

void NoteQuitSignal(int) { g_quitSignal = 1; }

std::vector<pid_t>& Children() {
  static std::vector<pid_t> c;
  return c;
}

// The pointers lead into the strings of args, which must stay alive and unchanged until the spawn
// returns. The closing null ends the list for the child.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> out;
  for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&fa_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa_); }
  posix_spawn_file_actions_t* get() { return &fa_; }

 private:
  posix_spawn_file_actions_t fa_;
};

}  // namespace

bool Spawn(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "nothing to start";
    return false;
  }
  FileActions fa;
  posix_spawn_file_actions_addopen(fa.get(), 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args = Argv(argv);
  pid_t pid = 0;
  // The error is the return value, not errno.
  int rc = posix_spawnp(&pid, args[0], fa.get(), nullptr, args.data(), environ);
  if (rc != 0) {
    error = rc == ENOENT ? argv[0] + " is not installed" : "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  Children().push_back(pid);
  return true;
}

void ReapChildren() {
  auto& c = Children();
  for (size_t i = 0; i < c.size();) {
    int status;
    pid_t r = waitpid(c[i], &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so its pid is dropped as well.
    if (r == c[i] || (r < 0 && errno == ECHILD)) {
      // The last pid takes this place, and i stays put so that it is checked too.
      c[i] = c.back();
      c.pop_back();
    } else {
      ++i;
    }
  }
}

bool Capture(const std::vector<std::string>& argv, std::string& out) {
  out.clear();
  if (argv.empty()) return false;
  int fds[2];
  // Both ends close by themselves in the child; the copy made as its standard output stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  FileActions fa;
  posix_spawn_file_actions_adddup2(fa.get(), fds[1], 1);
  posix_spawn_file_actions_addopen(fa.get(), 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(fa.get(), 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args = Argv(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], fa.get(), nullptr, args.data(), environ);
  // While the parent holds a write end, the read below would never see the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buf[4096];
  // Reading comes before waiting, because a child that fills the pipe would block and never exit.
  // A read interrupted by a signal is tried again.
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CatchQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = NoteQuitSignal;
  sigemptyset(&sa.sa_mask);
  // The handler is removed as it runs, so the next signal of the same number takes its default
  // action.
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

bool QuitSignalled() { return g_quitSignal != 0; }

QuietStderr::QuietStderr() {
  // Text buffered so far still belongs to the old target.
  std::fflush(stderr);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  // The copy is numbered 3 or higher, clear of the standard streams. If it fails, saved_ stays
  // negative and nothing is redirected.
  saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) dup2(null, 2);
  close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Flushed before the switch back, or text buffered during the quiet time would appear after all.
  std::fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
}

}  // namespace al::sdl
