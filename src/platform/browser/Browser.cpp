/*
 * Opens web addresses through one replaceable, process-wide Browser. SystemBrowser starts an
 * outside program, while RecordingBrowser just notes the address; both ask isWebAddress first, so
 * they refuse the same ones.
 */
#include "platform/browser/Browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::shared_ptr<Browser>& installed() {
  static std::shared_ptr<Browser> browser = std::make_shared<SystemBrowser>();
  return browser;
}

// The prefix must be lower case, as only the text is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

Browser& Browser::current() { return *installed(); }

void Browser::setCurrent(std::shared_ptr<Browser> browser) {
  // Null puts a fresh SystemBrowser back.
  installed() = browser ? std::move(browser) : std::make_shared<SystemBrowser>();
}

bool isWebAddress(std::string_view url) {
  size_t rest;
  if (startsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (startsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  // A host must follow: not empty, not starting with a path, query or fragment.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

// True means the second fork worked, not that a page opened: a failed execvp ends the grandchild
// with 127, which is not waited for.
bool SystemBrowser::open(const std::string& url) {
  if (!isWebAddress(url)) {
    Log::warning("browser: refused to open a non-web address");
    return false;
  }
  // Two forks: the middle child exits at once so the opener never becomes our zombie, and waiting for the middle
  // child takes no time.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      // The address is one argument with no shell between, so characters such as & keep no special
      // meaning.
      const char* argv[] = { m_opener.c_str(), url.c_str(), nullptr };
      execvp(argv[0], const_cast<char* const*>(argv));
      // _exit skips the exit handlers and stdio buffers copied from the parent.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RecordingBrowser::open(const std::string& url) {
  if (!isWebAddress(url)) {
    m_refused.push_back(url);
    return false;
  }
  m_opened.push_back(url);
  return true;
}

}  // namespace platform
