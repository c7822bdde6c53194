#include "launcher/ClientProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dw::launcher {
namespace {

std::string systemError(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

ClientProcess::ClientProcess(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}

platform::Result<void> ClientProcess::start(const platform::Bytes& program, const std::string& name) {
  if (m_pid > 0) return platform::fail("a client is already running");
  // A script is run by its interpreter through /dev/fd/N, so its descriptor must stay open across exec.
  const bool script = program.size() >= 2 && program[0] == '#' && program[1] == '!';
  const int fd = ::memfd_create(name.c_str(), MFD_ALLOW_SEALING | (script ? 0u : unsigned(MFD_CLOEXEC)));
  if (fd < 0) return platform::fail(systemError("memfd_create", errno));
  if (!writeAll(fd, program.data(), program.size()) ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    const int error = errno;
    ::close(fd);
    return platform::fail(systemError("preparing the client", error));
  }

  std::vector<std::string> args;
  args.push_back(name);
  args.insert(args.end(), m_arguments.begin(), m_arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(fd);
    return platform::fail(systemError("pipe", error));
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(fd);
    ::close(report[0]);
    ::close(report[1]);
    return platform::fail(systemError("fork", error));
  }
  if (pid == 0) {
    ::close(report[0]);
    ::fexecve(fd, argv.data(), environ);
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  ::close(fd);
  int error = 0;
  ssize_t n;
  do { n = ::read(report[0], &error, sizeof error); } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return platform::fail(systemError("exec", error));
  }
  m_pid = pid;
  return {};
}

int ClientProcess::wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  pid_t r;
  do { r = ::waitpid(m_pid, &status, 0); } while (r < 0 && errno == EINTR);
  m_pid = -1;
  if (r < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace dw::launcher
