#pragma once
// Reading JSON text, the one way every reader of content, settings and preference files does
// it. Nothing here throws: a failure of the JSON library (bad syntax, a number beyond a
// double's range, nesting too deep for the readers that walk the document, a value of another
// type or beyond the range of the C++ type it is read into) is a false result and a message
// naming the place, so that each reader reports it like any other mistake in its file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace al {

using Json = nlohmann::json;

// The deepest nesting of lists and objects a document may have. Readers and the JSON library
// itself (copies, comparisons, output) walk documents recursively; this bounds their stack.
constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`. On failure `out` is null and `error` says what and where:
// "syntax error at line 2, column 5", "number out of range at line 1, column 2", "lists and
// objects nest deeper than 256 levels at line 1, column 257".
bool ParseJson(const std::string& text, Json& out, std::string& error);

// The same parse with lists and objects nested at most `maxDepth` deep, for readers with
// messages of their own: None when `out` holds the document, else why it is null (Memory: the
// text is too large to read). `position` (if given) is the byte offset of a syntax or number
// failure.
enum class JsonFailure { None, Syntax, Number, Depth, Memory };
JsonFailure ParseJsonWithin(const std::string& text, Json& out, int maxDepth, size_t* position = nullptr);

// "line L, column C" of a byte offset in a text.
std::string LineAndColumn(const std::string& text, size_t byte);

// Values of a given kind. Each returns false and leaves `out` alone when `j` is of another
// kind or its value does not fit the type asked for.
bool GetBool(const Json& j, bool& out);
bool GetText(const Json& j, std::string& out);
bool GetInt(const Json& j, int& out);        // a JSON integer within int's range
bool GetInt64(const Json& j, int64_t& out);  // a JSON integer within int64_t's range
bool GetDouble(const Json& j, double& out);  // any JSON number
bool GetFloat(const Json& j, float& out);    // a JSON number within float's range
// A list of `minN` to `maxN` (at most 4) numbers within float's range; `n` is their count.
bool GetFloats(const Json& j, size_t minN, size_t maxN, float* out, size_t& n);
// "#rrggbb" or "#rrggbbaa"; false for any other text.
bool ParseHexColor(const std::string& s, Color& c);

// "FILE: PLACE: what is wrong", or "FILE: what is wrong" for the file as a whole.
std::string Problem(const std::string& file, const std::string& place, const std::string& what);

// The problems found in one file, appended to a list shared with other files.
class FileProblems {
 public:
  FileProblems(std::string file, std::vector<std::string>& out) : file_(std::move(file)), out_(&out) {}

  void error(const std::string& place, const std::string& what) const {
    out_->push_back(Problem(file_, place, what));
    ++count_;
  }
  // Problems reported through this object (others may share the list).
  size_t count() const { return count_; }
  const std::string& file() const { return file_; }
  // Parses the file's text; a failure is reported as a problem of the whole file.
  bool parse(const std::string& text, Json& doc) const;

 private:
  std::string file_;
  std::vector<std::string>* out_;
  mutable size_t count_ = 0;
};

}  // namespace al
