/*
 * Converts preferences between a PrefValues map and JSON text. Reading goes through
 * ParseJsonWithin under a depth limit, then ToPref picks the variant alternative for each member.
 * Writing asks PrefProblem about each entry before it enters the document. Both directions catch
 * the JSON library's exceptions and turn them into false with a reason, leaving the output empty.
 * Nothing is kept between calls.
 */
#include "platform/core/prefs_format.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"
#include "platform/core/utf8.h"

namespace al {

namespace {

using json = nlohmann::json;

// The member's value as a preference; false when it is none.
bool ToPref(const json& v, PrefValue& out) {
  // Unsigned comes first because is_number_integer is also true for unsigned numbers:
  // 18446744073709551615 fetched as an int64_t would become -1 and pass the int range check below.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bound is checked on the double, since narrowing a value outside float's range is
    // undefined: 1e39 is refused here, while 0.1 passes and is rounded to a float.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
  } else if (v.is_string()) {
    out = v.get<std::string>();
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string PrefProblem(const std::string& key, const PrefValue& value) {
  if (!utf8::IsValid(key)) return "the key is not valid UTF-8";
  if (const auto* f = std::get_if<float>(&value); f && !std::isfinite(*f))
    return std::string("the float is ") + (std::isnan(*f) ? "NaN" : *f > 0 ? "infinite" : "minus infinite") +
           ", which the preferences file cannot hold";
  if (const auto* s = std::get_if<std::string>(&value); s && !utf8::IsValid(*s)) return "the text is not valid UTF-8";
  return {};
}

bool ParsePrefs(std::string_view text, PrefValues& out, std::vector<std::string>& skipped, std::string& error) {
  out.clear();
  skipped.clear();
  json doc;
  switch (ParseJsonWithin(std::string(text), doc, kMaxPrefsDepth)) {
    case JsonFailure::None:
      break;
    case JsonFailure::Depth:
      error = "nested deeper than " + std::to_string(kMaxPrefsDepth) + " levels";
      return false;
    case JsonFailure::Memory:
      error = "too large to read";
      return false;
    default:
      error = "not JSON";
      return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  try {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      PrefValue v;
      // One unusable member, such as a boolean, null or nested object, costs only itself: its key
      // is reported and the rest still load.
      if (ToPref(it.value(), v)) out.emplace(it.key(), std::move(v));
      else skipped.push_back(it.key());
    }
  } catch (const json::exception& e) {
    out.clear();
    skipped.clear();
    error = e.what();
    return false;
  }
  return true;
}

bool FormatPrefs(const PrefValues& values, std::string& out, std::string& error) {
  out.clear();
  try {
    json doc = json::object();
    for (const auto& entry : values) {
      if (std::string why = PrefProblem(entry.first, entry.second); !why.empty()) {
        error = "\"" + utf8::Printable(entry.first) + "\": " + why;
        return false;
      }
      json& member = doc[entry.first];
      // Widening a float to double is exact, so ToPref narrows it back to the same float: 0.1f is
      // written as 0.10000000149011612. A whole float such as 2 is written "2.0", which keeps it
      // from coming back as an int.
      if (const auto* i = std::get_if<int>(&entry.second)) member = *i;
      else if (const auto* f = std::get_if<float>(&entry.second)) member = static_cast<double>(*f);
      else member = std::get<std::string>(entry.second);
    }
    out = doc.dump(2) + "\n";
  } catch (const json::exception& e) {
    out.clear();
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace al
