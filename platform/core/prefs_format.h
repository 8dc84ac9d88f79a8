#pragma once
// The text of the preferences file: one JSON object whose members are the stored values, an
// int as a JSON integer, a float as a JSON number with a fraction or an exponent ("2.0",
// "1e-07"), a text as a JSON string. Every value that PrefProblem accepts reads back exactly
// as it was stored.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace al {

using PrefValue = std::variant<int, float, std::string>;
using PrefValues = std::map<std::string, PrefValue>;

// Why `value` cannot be kept under `key`, or empty when it can: the file holds no NaN or
// infinity, and keys and texts must be valid UTF-8.
std::string PrefProblem(const std::string& key, const PrefValue& value);

// Reads the text of a preferences file into `out`. False, with the reason, when the text is
// not a JSON object, or when the JSON library fails on it in any way (a syntax error, a number
// beyond a double, nesting deeper than kMaxPrefsDepth): the reader never throws. A member that
// is not an int in the int range, a float in the float range or a text is left out and its key
// added to `skipped`.
constexpr int kMaxPrefsDepth = 64;
bool ParsePrefs(std::string_view text, PrefValues& out, std::vector<std::string>& skipped, std::string& error);

// The file's text for `values` (indented, one member a line, with a line break at the end).
// False, with the reason, for a value PrefProblem refuses; never throws.
bool FormatPrefs(const PrefValues& values, std::string& out, std::string& error);

}  // namespace al
