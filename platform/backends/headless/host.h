#pragma once
// Sets an engine up for the app from the command-line options: content folder, device,
// language, screen, settings, random seed, preferences. Shared by the headless runner and
// the windowed app, so both run exactly the same app.
#include <string>

#include "platform/backends/headless/options.h"

namespace al {

class Engine;

// The content folder to use: the option, else the one the build was made from.
std::string ContentDir(const AppOptions& o);
// The engine's system language name from the environment (LC_ALL, LC_MESSAGES, LANG).
std::string LanguageFromEnvironment();
// Returns false with a reason (exit status 2: a bad argument such as an unreadable --config).
bool SetupEngine(Engine& engine, const AppOptions& o, std::string& error);
// Every problem of every scene (and other content) file; empty when all are sound.
std::vector<std::string> CheckContent(Engine& engine, const std::string& contentDir);

// Content checks registered by engine modules (sprites, clips, sounds).
using ContentCheck = std::vector<std::string> (*)(const std::string& contentDir);
bool RegisterContentCheck(ContentCheck check);

}  // namespace al
