#pragma once
// A fresh engine per test, with scenes taken from in-memory texts (falling back to the
// app's content folder in the app's tests; the engine's own tests have no app content) and
// the trace captured in a string.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace test {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    al::Input::Clear();
    al::Random::InitState(1);
    engine = std::make_unique<al::Engine>();
    traceFile = std::tmpfile();
    engine->setTrace(traceFile);
    engine->setContentReader([this](const std::string& rel, std::string& text, std::string& err) {
      auto it = files.find(rel);
      if (it != files.end()) {
        text = it->second;
        return true;
      }
#ifdef ALIEN_CONTENT_DIR
      if (useAppContent) {
        std::ifstream in(std::string(ALIEN_CONTENT_DIR) + "/" + rel, std::ios::binary);
        if (in) {
          std::stringstream ss;
          ss << in.rdbuf();
          text = ss.str();
          return true;
        }
      }
#endif
      err = "no such file";
      return false;
    });
  }
  void TearDown() override {
    engine.reset();
    if (traceFile) std::fclose(traceFile);
    al::Input::Clear();
  }

  // Runs n frames of dt.
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine->step(dt);
  }
  // Runs frames until game time reaches t.
  void until(double t, float dt = 1.0f / 60) {
    while (engine->frameCount() < 0 || engine->time() + 1e-9 < t) engine->step(dt);
  }
  std::string trace() {
    std::fflush(traceFile);
    std::rewind(traceFile);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, traceFile)) > 0) out.append(buf, n);
    std::fseek(traceFile, 0, SEEK_END);  // the engine goes on writing at the end
    return out;
  }
  // Trace lines containing `needle`.
  std::vector<std::string> traceLines(const std::string& needle) {
    std::vector<std::string> out;
    std::istringstream in(trace());
    std::string line;
    while (std::getline(in, line))
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }

  std::unique_ptr<al::Engine> engine;
  std::FILE* traceFile = nullptr;
  std::map<std::string, std::string> files;  // "scenes/Name.json" -> text
  bool useAppContent = true;
};

}  // namespace test
