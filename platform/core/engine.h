#pragma once
// The engine: the object world, the scenes, the clock and the frame.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/platform_info.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

namespace al {

class ClassInfo;
class SceneBuilder;
class ParsedContent;

// A subsystem of the engine layer (UI, physics, tweens, drawing, ...) that takes part in
// the frame at fixed points. See Engine::update for the order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void physicsStep(float /*fixedDt*/) {}  // after the physics-step hooks
  virtual void input() {}                         // this frame's pointer events
  virtual void tweens(float /*dt*/) {}
  virtual void afterLateUpdate() {}               // animators apply their poses here
  virtual void draw() {}
  virtual void sceneUnloaded(Scene*) {}
};

// Engine modules register their systems once; every engine creates one of each, in
// ascending order. AL_SYSTEM(PhysicsSystem, 100) in the module's source file.
using SystemFactory = std::unique_ptr<EngineSystem> (*)();
bool RegisterSystem(int order, SystemFactory factory);
#define AL_SYSTEM(Type, order)                                      \
  static const bool al_system_##Type = ::al::RegisterSystem(        \
      order, []() -> std::unique_ptr<::al::EngineSystem> { return std::make_unique<Type>(); });

// Reads a content file by its path relative to the content folder ("scenes/Title.json"):
// its text, or false with a reason.
using ContentReader = std::function<bool(const std::string& relPath, std::string& text, std::string& error)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  // The engine of this run; app code reaches it through the static helpers below.
  static Engine& current();
  static Engine* currentOrNull();

  PlatformInfo platform;
  std::function<void(const std::string& url)> urlHandler;

  // ----- trace ---------------------------------------------------------------------------
  void setTrace(std::FILE* out) { trace_ = out; }
  bool tracing() const { return trace_ != nullptr; }
  // Writes one line of the event trace: the frame, its time, the event, then `text` followed
  // by `formatted`. `text` is escaped as EscapeText does; `formatted` is a value already in
  // the runner's notation (Value::format), whose escapes are kept. Neither can break the line.
  void trace(std::string_view event, std::string_view text = {}, std::string_view formatted = {});

  // ----- clock ---------------------------------------------------------------------------
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  int64_t frameCount() const { return frame_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps);
  static constexpr float kFixedDeltaTime = 0.02f;

  // ----- the frame -------------------------------------------------------------------------
  // Starts the next frame: frame 0 runs at time 0; every later frame adds dt x time scale.
  void beginFrame(float dt);
  // Runs the frame's steps, in this order:
  //   1. (beginFrame) advance the clock
  //   2. physics: fixed steps of 0.02 s while time is owed: physics-step hooks, the
  //      physics systems' step (collision-begin hooks are delivered inside it)
  //   3. input: this frame's pointer events through the event system
  //   4. first-frame hooks of components that have not had theirs
  //   5. every-frame hooks, in creation order
  //   6. asynchronous loads advance; timed sequences waiting for a frame, for seconds, for
  //      a condition or for a load, resumed in the order they were started
  //   7. tweens
  //   8. after-frame hooks; animators apply their poses
  //   9. draw list
  //  10. timed sequences waiting for the end of the frame
  //  11. objects destroyed during the frame are removed (their destruction hooks run)
  void update();
  void step(float dt) {
    beginFrame(dt);
    update();
  }

  // ----- objects ---------------------------------------------------------------------------
  // A new, active, empty object at the root of `scene` (the active scene when null); nullptr,
  // with a message, while that scene is being unloaded.
  GameObject* createObject(const std::string& name, Scene* scene = nullptr);
  // A copy of `original` and its descendants under `parent` (a root of the active scene when
  // null). The copy keeps the original's local values; references inside the copied
  // subtree are redirected to the copy. Refused (nullptr, with a message) for a removed
  // original, and under a parent being destroyed or into a scene being unloaded.
  GameObject* instantiate(GameObject* original, GameObject* parent);
  // Removal at the end of the frame.
  void destroy(GameObject* obj);
  void destroy(Component* comp);
  // Moves the object's root to the scene that survives single loads; refused for an object
  // being destroyed.
  void dontDestroyOnLoad(GameObject* obj);

  Component* findObjectOfType(const ClassInfo* cls) const;
  std::vector<Component*> findObjectsOfType(const ClassInfo* cls) const;
  GameObject* findWithTag(std::string_view tag) const;

  // ----- scenes ----------------------------------------------------------------------------
  void setContentReader(ContentReader r) { contentReader_ = std::move(r); }
  const ContentReader& contentReader() const { return contentReader_; }
  // How messages name the content folder ("content" by default).
  std::string contentLabel = "content";
  std::string contentFileLabel(const std::string& rel) const { return contentLabel + "/" + rel; }
  // The documents of the scene and prefab files built so far (platform/core/parsed_content.h).
  ParsedContent& parsedContent() { return *parsed_; }
  // The first scene of the run (the engine opens it; nothing loads it by name).
  bool openFirstScene(const std::string& name);
  bool loadScene(const std::string& name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode);
  bool unloadScene(const std::string& name);
  Scene* activeScene() const { return activeScene_; }
  Scene* findScene(std::string_view name) const;
  // Loaded scenes in load order, DontDestroyOnLoad included once it holds objects.
  std::vector<Scene*> loadedScenes() const;
  // The same scenes without building a list, for walks that run every frame.
  template <class F>
  void forEachLoadedScene(F&& f) const {
    for (auto& s : scenes_)
      if (s->isLoaded() && (s.get() != dontDestroy_ || !s->roots().empty())) f(s.get());
  }
  // Frames an asynchronous load takes to reach 0.9 (tests set 0 for an instant load).
  int asyncLoadFrames = 2;
  // A scene change under way after the last frame: a load announced in it (a loader that
  // issues its loads a frame later says so), an asynchronous load not yet done, or a scene it
  // built whose first-frame hooks run next frame. A backend that runs a frame as an event comes
  // runs these next frames at once too, so that what the new screen starts (its sound) does not
  // wait for the display's next frames.
  void announceSceneLoad() { announcedFrame_ = frame_; }
  bool sceneChangePending() const { return announcedFrame_ == frame_ || builtFrame_ == frame_ || !asyncOps_.empty(); }
  // The frames of a scene change up to the new scene's first one: while a change is pending, and
  // the frame after a build. Work that can wait (sounds made ahead of need) waits until after
  // them, so that the new screen's first sounds go out sooner. Nothing traced depends on it.
  bool inSceneChange() const { return sceneChangePending() || builtFrame_ == frame_ - 1; }

  // ----- failure -----------------------------------------------------------------------------
  // A failure from outside the code (a scene file that cannot be loaded): the run stops
  // with status 1 and this reason.
  void fail(const std::string& reason);
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

  // ----- application events -------------------------------------------------------------------
  // Runs the pause hooks (paused) or the resume hooks, then traces app.pause / app.resume.
  void applicationPause(bool paused);
  void applicationQuit();
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  Scheduler& scheduler() { return scheduler_; }

  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  T* addSystem(std::unique_ptr<T> sys) {
    T* p = sys.get();
    systems_.push_back(std::move(sys));
    return p;
  }

  // For engine modules: run the creation/enabling hooks of a component that was just added.
  void componentAdded(Component* c);
  void setComponentEnabled(Component* c, bool enabled);
  void activeChanged(GameObject* obj);
  // Removes the object and its descendants now (scene unloads, end-of-frame destruction):
  // their disabling and destruction hooks run, each once, then what the subtree holds is
  // removed. Meanwhile nothing moves out of or into the subtree.
  void removeNow(GameObject* obj, bool traced);
  // Releases everything removed since the last call; references to it already read empty.
  void collect();
  uint64_t nextSerial() { return ++serial_; }
  void registerObject(Object* o);
  void indexComponent(Component* c);
  bool building() const { return building_ > 0; }

 private:
  friend class SceneBuilder;
  friend class GameObject;

  Scene* ensureDontDestroyScene();
  // `loadType` names the load in the trace; nullptr: it was traced when it started.
  bool buildScene(const std::string& name, LoadSceneMode mode, const char* loadType);
  void unloadSceneNow(Scene* scene);
  void runActivation(GameObject* root);
  void collectActivation(GameObject* obj, std::vector<Component*>& on, std::vector<Component*>& off);
  void fixedStep();
  // The disabling hook, when the component's enabling hook has run and not been answered.
  static void notifyDisabled(Component* c);
  // The disabling hook as above, then the destruction hook of a component that woke.
  static void notifyDestroyed(Component* c);
  void processAsyncLoads();
  const std::vector<const ClassInfo*>& derivedClasses(const ClassInfo* cls) const;

  std::FILE* trace_ = nullptr;
  // The head of the last line traced (frame and time), and the frame and time it was made for.
  std::string traceHead_;
  int64_t traceHeadFrame_ = -1;
  double traceHeadTime_ = 0;
  double time_ = 0;
  double physicsTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  int64_t frame_ = -1;
  int64_t announcedFrame_ = -2;  // the frame that last announced a scene load
  int64_t builtFrame_ = -2;      // the frame that last built a scene
  int targetFrameRate_ = -1;
  int building_ = 0;
  uint64_t serial_ = 0;
  int nextInstanceId_ = 0;
  bool quitRequested_ = false;
  std::string failure_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::unique_ptr<Scene>> unloadedScenes_;
  Scene* activeScene_ = nullptr;
  Scene* dontDestroy_ = nullptr;
  ContentReader contentReader_;
  std::unique_ptr<ParsedContent> parsed_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;

  std::vector<Component*> components_;  // live components in creation order
  // Those of them whose class has the hook, in the same order.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
  mutable std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
  mutable std::unordered_map<const ClassInfo*, std::vector<const ClassInfo*>> derived_;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  // Scratch lists of the removal step, kept so that removals cost no allocation once warm.
  std::vector<GameObject*> removingObjects_;
  std::vector<Component*> removingComponents_;
  std::vector<GameObject*> subtree_, subtreeStack_;
  bool subtreeInUse_ = false;  // a destruction hook may remove objects while one is walked
  std::vector<GameObject*> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  bool indexDirty_ = false;

  Scheduler scheduler_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
};

// ----- the app-facing helpers ----------------------------------------------------------------

namespace Time {
inline float deltaTime() { return Engine::current().deltaTime(); }
inline float time() { return static_cast<float>(Engine::current().time()); }
inline int64_t frameCount() { return Engine::current().frameCount(); }
inline float timeScale() { return Engine::current().timeScale(); }
inline void setTimeScale(float s) { Engine::current().setTimeScale(s); }
inline float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
}  // namespace Time

namespace Application {
int targetFrameRate();
void setTargetFrameRate(int fps);
// Traces `url.open` and hands the link to the platform.
void OpenURL(const std::string& url);
const PlatformInfo& platform();
}  // namespace Application

namespace SceneManager {
inline Scene* GetActiveScene() { return Engine::current().activeScene(); }
inline bool LoadScene(const std::string& name, LoadSceneMode mode) { return Engine::current().loadScene(name, mode); }
inline std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Engine::current().loadSceneAsync(name, mode);
}
inline bool UnloadScene(const std::string& name) { return Engine::current().unloadScene(name); }
}  // namespace SceneManager

template <class T>
T* FindObjectOfType() {
  return static_cast<T*>(Engine::current().findObjectOfType(T::StaticClass()));
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (Component* c : Engine::current().findObjectsOfType(T::StaticClass())) out.push_back(static_cast<T*>(c));
  return out;
}
inline GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr) {
  return Engine::current().instantiate(original, parent);
}
inline void Destroy(GameObject* obj) { Engine::current().destroy(obj); }
inline void Destroy(Component* c) { Engine::current().destroy(c); }
inline void DontDestroyOnLoad(GameObject* obj) { Engine::current().dontDestroyOnLoad(obj); }

// Timed sequences and delayed calls on a component.
inline SeqId StartCoroutine(Component* owner, Seq seq, std::string_view name = {}) {
  return Engine::current().scheduler().start(owner, std::move(seq), name);
}
// Starts the registered sequence of that name; false when the class has none.
bool StartCoroutine(Component* owner, const std::string& name);
inline void StopCoroutine(SeqId id) { Engine::current().scheduler().stop(id); }
inline void StopAllCoroutines(Component* owner) { Engine::current().scheduler().stopAll(owner); }
inline void Invoke(Component* owner, const std::string& method, float delay) {
  Engine::current().scheduler().invoke(owner, method, delay);
}

}  // namespace al
