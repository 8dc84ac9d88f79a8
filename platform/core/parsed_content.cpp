/*
 * Keeps one parsed JSON document per file name and reuses it while the whole text compares equal.
 */
#include "platform/core/parsed_content.h"

namespace al {

std::shared_ptr<const Json> ParsedContent::parse(const std::string& file, const std::string& text, std::string& error) {
  auto it = byFile_.find(file);
  if (it != byFile_.end() && it->second.text == text) return it->second.doc;
  auto doc = std::make_shared<Json>();
  if (!ParseJson(text, *doc, error)) return nullptr;
  Entry& entry = byFile_[file];
  entry.text = text;
  // Callers still holding the replaced document keep it alive through their own shared_ptr.
  entry.doc = std::move(doc);
  return entry.doc;
}

}  // namespace al
