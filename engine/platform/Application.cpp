/*
 * Forwards the static Application calls to state held in the engine's ApplicationModule. OpenURL
 * records the address, then may start xdg-open and keep its process id in children. Ended
 * processes are collected at the next OpenURL or when the module is destroyed.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/Files.h"

extern char** environ;

namespace engine {
namespace {

bool IsWebAddress(const std::string& url) {
  auto lower = url.substr(0, 8);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

ApplicationModule::~ApplicationModule() { ReapChildren(); }

// WNOHANG keeps this from blocking: a result of 0 means still running, so that pid stays listed.
// Ended children and failed lookups drop out.
void ApplicationModule::ReapChildren() {
  std::vector<int> left;
  for (int pid : children) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) left.push_back(pid);
  }
  children.swap(left);
}

ApplicationModule& Application::State() { return Engine::Get().Module<ApplicationModule>(); }

void Application::Quit() { State().quitRequested = true; }
bool Application::QuitRequested() { return State().quitRequested; }

void Application::OpenURL(const std::string& url) {
  auto& s = State();
  s.ReapChildren();
  // Recorded before the checks, so refused addresses are listed too.
  s.openedUrls.push_back(url);
  if (!s.desktopRun || !Settings::Get().GetBool(kOpenUrlInBrowserSetting, true)) {
    Debug::Log("Application: OpenURL " + url);
    return;
  }
  if (!IsWebAddress(url)) {
    Debug::LogWarning("Application: OpenURL refused an address that is not http or https: " + url);
    return;
  }
  // argv needs writable char pointers, hence the string instead of a literal.
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error code, so rc goes to strerror, not errno.
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Debug::LogError(std::string("Application: OpenURL could not start xdg-open: ") + std::strerror(rc));
    return;
  }
  s.children.push_back(pid);
}

const std::vector<std::string>& Application::OpenedUrls() { return State().openedUrls; }

void Application::SetPaused(bool paused) {
  auto& s = State();
  if (s.paused == paused) return;
  // Stored before firing, so handlers that ask isPaused see the new value.
  s.paused = paused;
  s.pauseChanged.Fire(paused);
}

bool Application::isPaused() { return State().paused; }
Event<bool>& Application::pauseChanged() { return State().pauseChanged; }
void Application::SetDesktopRun(bool desktop) { State().desktopRun = desktop; }
bool Application::isDesktopRun() { return State().desktopRun; }
std::string Application::platform() { return "LinuxPlayer"; }
std::string Application::persistentDataPath() { return PersistentDataPath().string(); }
std::string Application::version() { return SystemInfo::versionName(); }

}  // namespace engine
