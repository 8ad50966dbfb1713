/*
 * Turns a path into a live object, a template root or an audio clip, delivered later through a
 * callback. The public template loaders differ only in the arguments they pass to LoadTemplate,
 * which awaits the store's request, then one physics tick, and only then builds the result.
 * LoadAudio follows the same path for clips. A failed load logs a warning and still calls back,
 * with null, so callers learn of both outcomes in one place.
 */
#include "core/pre_loader.h"

#include "core/debug_util.h"

namespace trawl {

namespace {
void WarnMissing(const std::string& path) {
  DebugUtil::LogWarning("This Path: " + path + " may not be found, therefore return null");
}
}  // namespace

Sequence PreLoader::Load(std::string path, ObjectCallback callback) {
  return LoadTemplate(std::move(path), std::move(callback), Mode::Clone, false, nullptr, std::nullopt);
}
Sequence PreLoader::Load(std::string path, ObjectCallback callback, Transform* parent) {
  return LoadTemplate(std::move(path), std::move(callback), Mode::Clone, true, parent, std::nullopt);
}
Sequence PreLoader::Load(std::string path, ObjectCallback callback, bool active) {
  return LoadTemplate(std::move(path), std::move(callback), Mode::Clone, false, nullptr, active);
}
Sequence PreLoader::Load(std::string path, ObjectCallback callback, Transform* parent, bool active) {
  return LoadTemplate(std::move(path), std::move(callback), Mode::Clone, true, parent, active);
}
Sequence PreLoader::LoadRaw(std::string path, ObjectCallback callback) {
  return LoadTemplate(std::move(path), std::move(callback), Mode::Raw, false, nullptr, std::nullopt);
}

// Arguments are taken by value because the sequence outlives the call that made it.
Sequence PreLoader::LoadTemplate(std::string path, ObjectCallback callback, Mode mode, bool hasParent,
                                 Ref<Transform> parent, std::optional<bool> active) {
  auto request = Engine::Get().Service<ResourceStore>().LoadAsync(path, ResourceKind::Template);
  co_await request;
  // Held here so that a raw root stays valid during the callback.
  std::shared_ptr<Template> tmpl = request->tmpl;
  co_await WaitForPhysicsTick();
  GameObject* result = nullptr;
  if (tmpl) {
    if (mode == Mode::Raw) result = tmpl->root();
    else result = Instantiate(*tmpl->root(), hasParent ? parent.get() : nullptr);
  }
  if (result) {
    if (callback) callback(result);
    // Runs after the callback, which thus sees the clone before this switch. A raw root is
    // skipped, since switching it would alter the template itself.
    if (active && mode == Mode::Clone) result->SetActive(*active);
  } else {
    WarnMissing(path);
    if (callback) callback(nullptr);
  }
}

Sequence PreLoader::LoadAudio(std::string path, ClipCallback callback) {
  auto request = Engine::Get().Service<ResourceStore>().LoadAsync(path, ResourceKind::AudioClip);
  co_await request;
  co_await WaitForPhysicsTick();
  if (request->clip) {
    if (callback) callback(request->clip);
  } else {
    WarnMissing(path);
    if (callback) callback(nullptr);
  }
}

}  // namespace trawl
