/*
 * Plays a script into the engine one fixed frame per step(): check for room, begin the frame, play
 * its input, update. Once a step returns false, the later ones do too.
 */
#include "platform/host/replay_session.h"

#include "platform/host/frame_loop.h"
#include "platform/host/script_player.h"

namespace al {

struct ReplaySession::State {
  State(Engine& e, const AppOptions& o, std::vector<ScriptCommand> s, const std::string& firstScene)
      : sink(e), player(e, std::move(s), sink, o.dt), loop(e, firstScene) {
    // The script was moved into the player, so it is read back from there.
    loop.fixedLength(o, player.script());
  }
  EngineSink sink;
  ScriptPlayer player;
  FrameLoop loop;
  bool ended = false;
};

ReplaySession::ReplaySession(Engine& engine, const AppOptions& options, std::vector<ScriptCommand> script,
                             const std::string& firstScene)
    : state_(std::make_unique<State>(engine, options, std::move(script), firstScene)) {}
ReplaySession::~ReplaySession() = default;

bool ReplaySession::step() {
  State& s = *state_;
  if (s.ended) return false;
  // Set first so that every early return below leaves the session ended.
  s.ended = true;
  const float dt = s.player.frameTime();
  if (!s.loop.more(dt) || !s.loop.begin(dt)) return false;
  s.player.frame();
  if (!s.loop.update()) return false;
  s.ended = false;
  return true;
}

}  // namespace al
