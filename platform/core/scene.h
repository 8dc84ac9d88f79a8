#pragma once
#include <memory>
#include <string>
#include <vector>

namespace al {

class GameObject;

// The engine's load-mode numbers.
enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneBuilder;
  std::string name_;
  std::vector<GameObject*> roots_;
  bool loaded_ = true;
  bool unloading_ = false;  // its objects are being removed: nothing new may join it
};

// An asynchronous scene load. Its data is ready at progress 0.9; it then waits there until
// activation is allowed, and the scene is built and activated in a later frame.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0;
  bool done_ = false;
  int framesToReady_ = 0;
};

}  // namespace al
