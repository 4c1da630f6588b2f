// A second user of the machine for tests that run as root: a user id without an account (nothing
// to add to or remove from the system), and a forked child that becomes it. Tests skip with a
// message where the process cannot change its user.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace zarvet::test {

// Why no second user can be had here, or empty when one can.
inline std::string WhyNoOtherUser() {
  return geteuid() == 0 ? std::string() : std::string("acting as a second user needs root");
}

// A user id with no account and no process, different per test process.
inline uid_t UnusedUserId() {
  for (uid_t uid = 61000 + static_cast<uid_t>(getpid() % 3000);; ++uid)
    if (!getpwuid(uid)) return uid;
}

// Runs `body` in a forked child that has become `uid` (group alike); its result is the child's
// exit status, -1 when it could not become that user or died by a signal.
inline int RunAsUser(uid_t uid, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(255);
    _exit(body() & 0xFF);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zarvet::test
