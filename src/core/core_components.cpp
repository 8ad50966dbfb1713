/*
 * Binds the core component types to text names in the registry, which is also where
 * SingletonComponent looks up a name for the object of a manager it creates.
 */
#include "core/core_components.h"

#include "core/ads_manager.h"
#include "core/chronos.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/ui_screen.h"
#include "platform/registry.h"

namespace trawl {

void RegisterCoreComponents() {
  auto& r = Registry::Get();
  r.Register<GameManager>("GameManager");
  r.Register<UIManager>("UIManager");
  r.Register<AdsManager>("AdsManager");
  r.Register<Chronos>("Chronos");
  r.Register<UIScreen>("UIScreen");
  r.Register<LoadingScreen>("LoadingScreen");
  r.Register<TransitionScreen>("TransitionScreen");
}

}  // namespace trawl
