#pragma once
// Sets an engine up for the app from the command-line options: content folder, device,
// language, screen, settings, random seed, preferences. Shared by the headless runner and
// the windowed app, so both run exactly the same app.
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/script.h"

namespace al {

class Engine;

// The content folder to use: the option, else the one the build was made from.
std::string ContentDir(const AppOptions& o);
// The engine's system language name from the environment (LC_ALL, LC_MESSAGES, LANG).
std::string LanguageFromEnvironment();
// Returns false with a reason (exit status 2: a bad argument such as an unreadable --config,
// or a --prefs that names a folder or a place that cannot be written).
bool SetupEngine(Engine& engine, const AppOptions& o, std::string& error);
// The run's script (empty without --script). False with a reason (exit status 2) when it
// cannot be read, a line is bad, or the frame times it sets would make --frames run longer
// than a day of game time.
bool LoadRunScript(const AppOptions& o, std::vector<ScriptCommand>& script, std::string& error);
// The game time at which a run without --frames ends: --seconds, else the script's last
// time + 1 s, else 10 s.
double RunEndTime(const AppOptions& o, const std::vector<ScriptCommand>& script);
// Every problem of every scene (and other content) file; empty when all are sound.
std::vector<std::string> CheckContent(Engine& engine, const std::string& contentDir);

// Content checks registered by engine modules (sprites, clips, sounds).
using ContentCheck = std::vector<std::string> (*)(const std::string& contentDir);
bool RegisterContentCheck(ContentCheck check);

}  // namespace al
