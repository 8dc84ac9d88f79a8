#pragma once
// What the content fuzz targets share: one engine whose content reader serves the fuzzer's
// input under one file name and the shipped content for every other name, so a fuzzed file
// can name real prefabs, sprites and clips.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"

namespace fuzz {

struct ContentEngine {
  std::unique_ptr<al::Engine> engine;
  std::string name;   // the relative path the input is served under
  std::string input;  // this run's input

  explicit ContentEngine(std::string path) : name(std::move(path)) {
    al::Debug::SetEnabled(false);
    engine = std::make_unique<al::Engine>();
    engine->setContentReader([this](const std::string& rel, std::string& text, std::string& err) {
      if (rel == name) {
        text = input;
        return true;
      }
      return al::ReadFile(std::string(ALIEN_CONTENT_DIR) + "/" + rel, text, err);
    });
  }
};

// The engine lives for the whole process and is never destroyed: the engine's registries are
// statics of their own, and their order of destruction at exit is not the engine's concern.
inline ContentEngine& Shared(const char* path) { return *new ContentEngine(path); }

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
