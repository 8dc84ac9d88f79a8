#pragma once
// What the desktop gives the app: links opened by the desktop's own opener, and the
// folders that keep the preferences and what the app can make again.
#include <string>

namespace al::sdl {

// Hands the link to `xdg-open` as its one argument (no shell sees it) and returns at once.
// False with a reason for a link that the allow-list refuses (IsOpenableLink in
// platform/core/links.h) or when the opener cannot start.
bool OpenLink(const std::string& url, std::string& error, const std::string& opener = "xdg-open");

// The preferences file: `$XDG_DATA_HOME/alienlab/prefs.json`, or
// `~/.local/share/alienlab/prefs.json` when XDG_DATA_HOME is unset or not an absolute path;
// the folder is made when missing. Empty, with a reason, when there is no such folder and
// it cannot be made (the preferences then last as long as the run).
std::string PreferencesPath(std::string& error);

// `$XDG_CACHE_HOME/alienlab`, or `~/.cache/alienlab` when XDG_CACHE_HOME is unset or not an
// absolute path; made when missing. Empty, with a reason, when it cannot be made.
std::string CacheFolder(std::string& error);

}  // namespace al::sdl
