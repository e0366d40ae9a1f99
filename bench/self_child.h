#pragma once
// A benchmark program run again as a child of itself, so that one call is timed alone in a fresh process:
// the child is started with "--child" and the caller's arguments, and what it prints is handed back.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

/// The path of the running program, read from /proc/self/exe ("/proc/self/exe" itself when unreadable).
inline std::string SelfPath() {
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  return len > 0 ? std::string(path, static_cast<size_t>(len)) : std::string("/proc/self/exe");
}

/// The peak resident size of this process in kB (VmHWM of /proc/self/status), 0 when unreadable. Unlike
/// getrusage's maxrss it starts afresh at exec, so a child does not inherit the peak of its parent.
inline long PeakResidentKb() {
  FILE* fp = std::fopen("/proc/self/status", "r");
  if (fp == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, fp) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(fp);
  return kb;
}

/// The minor page faults this process has taken so far (getrusage); the difference around a call is what
/// the call touched for the first time.
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

/// Runs `self` with "--child" followed by `args` (no shell in between) and collects its standard output in
/// `out`. \return false when the child could not be started or did not exit with status 0.
inline bool RunSelfChild(const std::string& self, const std::vector<std::string>& args, std::string& out) {
  out.clear();
  std::vector<std::string> words{self, "--child"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(self.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t got;
  while ((got = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
