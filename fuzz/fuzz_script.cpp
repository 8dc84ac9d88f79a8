// The runner's input-script parser on any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/headless/script.h"

// The text is built with its explicit length, so zero bytes inside the input reach the parser
// instead of ending it early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<al::ScriptCommand> commands;
  std::string error;
  (void)al::ParseScript(std::string(reinterpret_cast<const char*>(data), size), commands, error);
  return 0;
}
