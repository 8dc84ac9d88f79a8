// The functions the page's script calls. Texts cross as UTF-8 in the module's memory; the
// draw list is read in place by the script (see DrawLayout).
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/refs.h"
#include "platform/host/script_player.h"
#include "platform/backends/headless/script.h"
#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/core/value.h"
#include "platform/audio/mixer.h"
#include "platform/backends/web/memory_files.h"
#include "platform/backends/web/web_app.h"
#include "platform/render/draw_list.h"
#include "platform/render/draw_system.h"

using al::web::App;

namespace {

std::string g_text;  // the last text handed out
al::AppOptions g_options;  // the options the page has given so far
std::vector<al::ScriptCommand> g_script;  // the run's script, once read
std::string g_message;  // why the last step of the start refused

const al::DrawList* List() {
  al::DrawSystem* d = al::DrawSystem::current();
  return d ? &d->list() : nullptr;
}

}  // namespace

extern "C" {

// The page starts the app in three steps: each option on its own (alien_option), then the
// script's bytes (alien_script), then the start (alien_start). Each step gives 0, or 2 (the
// runner's status for a bad option or script, or a setup it cannot use) with the reason in
// alien_message.

// One of the runner's options and its value, as bytes with their lengths, so that a value
// keeps every byte the page's address gave it and stays one value whatever it holds. Checked
// by the runner's own rules; only the options that a page's parameters stand for are taken.
EMSCRIPTEN_KEEPALIVE int alien_option(const char* name, int nameSize, const char* value, int valueSize) {
  const std::string option(name, static_cast<size_t>(nameSize));
  static const char* const kPageOptions[] = {"--seed",   "--lang",   "--device", "--screen", "--dt",
                                             "--seconds", "--frames", "--script", "--store"};
  bool known = false;
  for (const char* o : kPageOptions) known = known || option == o;
  if (!known) {
    g_message = "the page sets no option " + al::QuoteText(option);
    return 2;
  }
  if (!al::ParseOptions({option, std::string(value, static_cast<size_t>(valueSize))}, g_options, g_message)) return 2;
  return 0;
}

// The script's bytes as the page fetched them, read by the runner's own reader against the
// options given so far (so after them all).
EMSCRIPTEN_KEEPALIVE int alien_script(const unsigned char* bytes, int size) {
  const std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  return al::ReadRunScript(g_options, text, g_script, g_message) ? 0 : 2;
}

EMSCRIPTEN_KEEPALIVE int alien_start(int replay) {
  al::AppOptions options = g_options;
  options.content = "/content";
  if (!App().start(options, std::move(g_script), replay != 0, g_message)) return 2;
  return 0;
}

// The reason the last step refused, as UTF-8 (alien_text_length long).
EMSCRIPTEN_KEEPALIVE const char* alien_message() {
  g_text = g_message;
  return g_text.data();
}

// 1 while running, 0 when the run has ended, -1 when the app failed (the reason is written).
EMSCRIPTEN_KEEPALIVE int alien_frame(double wallSeconds) {
  auto r = App().frame(wallSeconds);
  if (r == al::web::WebApp::FrameResult::Failed) {
    static bool told = false;
    if (!told && App().engine()) std::fprintf(stderr, "alienlab: %s\n", App().engine()->failure().c_str());
    told = true;
    return -1;
  }
  return r == al::web::WebApp::FrameResult::Running ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int alien_frames() { return static_cast<int>(App().frames()); }
// 1 when the last frame left a scene change under way, whose next frames the page runs at once.
EMSCRIPTEN_KEEPALIVE int alien_scene_changing() { return App().sceneChanging() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void alien_pointer(int phase, int id, float x, float y) {
  App().pointer(static_cast<al::PointerInput::Phase>(phase), id, x, y);
}
EMSCRIPTEN_KEEPALIVE void alien_screen(int w, int h, float dpi) { App().setScreen(w, h, dpi); }
EMSCRIPTEN_KEEPALIVE void alien_hidden(int hidden) { App().setHidden(hidden != 0); }
EMSCRIPTEN_KEEPALIVE void alien_quit() { App().quit(); }
// The player's session is recorded from the next frame on; alien_recording gives it so far as
// a runner script (empty when not recording).
EMSCRIPTEN_KEEPALIVE void alien_record() { App().record(); }
EMSCRIPTEN_KEEPALIVE const char* alien_recording() {
  g_text = App().recordingText();
  return g_text.data();
}
EMSCRIPTEN_KEEPALIVE int alien_prefs_changed() { return App().prefsChanged() ? 1 : 0; }

// The game time of the last frame, in seconds.
EMSCRIPTEN_KEEPALIVE double alien_time() { return App().time(); }

// Texts: a pointer to UTF-8 bytes and their length (alien_text_length) until the next call.
EMSCRIPTEN_KEEPALIVE const char* alien_trace() {
  g_text = App().trace();
  return g_text.data();
}
// The trace keeps at least its last `bytes` (0: the player's page's share) from now on; the
// bytes written since the start, kept or not; the kept trace after the `from`th of them.
EMSCRIPTEN_KEEPALIVE void alien_trace_limit(int bytes) { App().limitTrace(bytes > 0 ? static_cast<size_t>(bytes) : 0); }
EMSCRIPTEN_KEEPALIVE double alien_trace_written() { return static_cast<double>(App().traceKeeper().written()); }
EMSCRIPTEN_KEEPALIVE const char* alien_trace_since(double from) {
  g_text = App().traceKeeper().since(from > 0 ? static_cast<uint64_t>(from) : 0);
  return g_text.data();
}
EMSCRIPTEN_KEEPALIVE const char* alien_snapshot() {
  g_text = App().snapshot();
  return g_text.data();
}
EMSCRIPTEN_KEEPALIVE int alien_text_length() { return static_cast<int>(g_text.size()); }

// Where the script finds the draw list's parts: [command size, offsets of kind, transform,
// x, radius, color, stroke, strokeWidth, first, count, firstIndex, text, fontSize, align, shape].
EMSCRIPTEN_KEEPALIVE const int* alien_draw_layout() {
  using C = al::DrawCommand;
  static const int layout[] = {
      sizeof(C), offsetof(C, kind), offsetof(C, transform), offsetof(C, x), offsetof(C, radius),
      offsetof(C, color), offsetof(C, stroke), offsetof(C, strokeWidth), offsetof(C, first), offsetof(C, count),
      offsetof(C, firstIndex), offsetof(C, text), offsetof(C, fontSize), offsetof(C, align), offsetof(C, shape)};
  return layout;
}
// [commands, command count, points, indices, screen width, screen height, clear colour, texts,
// text count, text stamps, stamp count] of the last frame, or zeros before there is one.
// `texts` is a table of [UTF-8 bytes, length] per text of the list, so that the script reads
// them all in place with no call per text; a text whose stamp it knows it need not read.
EMSCRIPTEN_KEEPALIVE const uintptr_t* alien_draw_list() {
  static uintptr_t out[11];
  static std::vector<uintptr_t> texts;
  const al::DrawList* l = List();
  if (!l) {
    for (auto& v : out) v = 0;
    return out;
  }
  texts.clear();
  for (const std::string& s : l->texts) {
    texts.push_back(reinterpret_cast<uintptr_t>(s.data()));
    texts.push_back(s.size());
  }
  out[0] = reinterpret_cast<uintptr_t>(l->commands.data());
  out[1] = l->commands.size();
  out[2] = reinterpret_cast<uintptr_t>(l->points.data());
  out[3] = reinterpret_cast<uintptr_t>(l->indices.data());
  out[4] = static_cast<uintptr_t>(l->screenWidth);
  out[5] = static_cast<uintptr_t>(l->screenHeight);
  out[6] = reinterpret_cast<uintptr_t>(&l->clearColor);
  out[7] = reinterpret_cast<uintptr_t>(texts.data());
  out[8] = l->texts.size();
  out[9] = reinterpret_cast<uintptr_t>(l->textStamps.data());
  out[10] = l->textStamps.size();
  return out;
}
// Test questions about a reference of the runner's kind (`Type.field`, `path:PATH`): 0 its
// value as `print` gives it, 1 whether its object is active ("1", "0"), 2 its object's point
// on the screen in pixels ("X Y"); "none" when there is no such thing.
EMSCRIPTEN_KEEPALIVE const char* alien_query(int what, const char* ref) {
  if (!App().engine()) {
    g_text = "none";
  } else if (what == 0) {
    g_text = al::ResolveRef(ref).format();
  } else {
    al::GameObject* obj = al::ResolveObject(ref);
    al::Vec2 p;
    if (!obj) {
      g_text = "none";
    } else if (what == 1) {
      g_text = obj->activeInHierarchy() ? "1" : "0";
    } else if (al::Input::ScreenPointOf(obj, p)) {
      g_text = std::to_string(p.x) + " " + std::to_string(p.y);
    } else {
      g_text = "none";
    }
  }
  return g_text.data();
}

// Runs one of the runner's state commands (`set`, `call`, `print`, ...: a script line without
// its time) on the app at once, in either mode: what a script can do to the app's state, for
// tools that drive the player's page. 0 when it ran, 1 when the line is no such command (the
// reason is written).
EMSCRIPTEN_KEEPALIVE int alien_command(const char* line) {
  std::vector<al::ScriptCommand> commands;
  std::string error;
  if (!App().engine()) {
    error = "the app has not started";
  } else if (al::ParseScript(std::string("@0 ") + line, commands, error) &&
             (commands.size() != 1 || !al::RunStateCommand(*App().engine(), commands[0]))) {
    error = "not a command of the app's state";
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "alienlab: %s: %s\n", line, error.c_str());
  return 1;
}

// The page's files for the module: a content pack put under /content (0, or 1 with the reason
// written), and a whole file written and read (alien_file_read: 0 when there is none, else its
// bytes, alien_text_length long).
EMSCRIPTEN_KEEPALIVE int alien_add_pack(const unsigned char* data, int size) {
  std::string error;
  if (al::web::PutPack(data, static_cast<size_t>(size), "/content", error)) return 0;
  std::fprintf(stderr, "WEB: %s\n", error.c_str());
  return 1;
}
EMSCRIPTEN_KEEPALIVE void alien_file_write(const char* path, const char* data, int size) {
  al::web::PutFile(path, std::string(data, static_cast<size_t>(size)));
}
EMSCRIPTEN_KEEPALIVE const char* alien_file_read(const char* path) {
  if (!al::web::GetFile(path, g_text)) return nullptr;
  return g_text.data();
}

// A stored text preference, written and read through the preferences every platform has.
EMSCRIPTEN_KEEPALIVE void alien_pref_set(const char* key, const char* value) { al::PlayerPrefs::SetString(key, value); }
EMSCRIPTEN_KEEPALIVE const char* alien_pref_get(const char* key) {
  g_text = al::PlayerPrefs::GetString(key, "");
  return g_text.data();
}

// Fills `out` with `frames` stereo frames at `rate` from the engine's mixer (silence without
// one), as the sound device's callback pulls it natively. Gives the count of voices started so
// far (modulo 2^31): a change tells the page that a sound started at the block's start.
EMSCRIPTEN_KEEPALIVE int alien_audio(float* out, int frames, int rate) {
  if (al::AudioMixer* mixer = App().engine() ? al::AudioMixer::current() : nullptr) {
    mixer->Mix(out, frames, 2, rate);
    return static_cast<int>(mixer->voicesStarted() & 0x7fffffff);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = 0;
  return 0;
}

}  // extern "C"

