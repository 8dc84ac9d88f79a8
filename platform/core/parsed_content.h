#pragma once
// The parsed documents of the content files an engine has built from, kept for the engine's
// life: a scene or prefab read again with the same text is not parsed again (parsing is most
// of a scene's build). A file whose text has changed since is parsed anew.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/json_read.h"

namespace al {

class ParsedContent {
 public:
  // The document of `text`, read from the file `file`: the one kept for that file when its
  // text was the same, else parsed now and kept in its place. Null, with the parse's message in
  // `error`, when the text is no JSON (nothing is kept then).
  std::shared_ptr<const Json> parse(const std::string& file, const std::string& text, std::string& error);

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const Json> doc;
  };
  std::unordered_map<std::string, Entry> byFile_;
};

}  // namespace al
