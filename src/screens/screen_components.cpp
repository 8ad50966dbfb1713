/*
 * Adds the screen component types to the shared Registry, each under a string key equal to its
 * class name.
 */
#include "screens/screen_components.h"

#include "platform/registry.h"
#include "screens/button_look.h"
#include "screens/skin_button.h"
#include "screens/ui_cta.h"
#include "screens/ui_gameplay.h"
#include "screens/ui_leave.h"
#include "screens/ui_loading.h"
#include "screens/ui_lose.h"
#include "screens/ui_menu.h"
#include "screens/ui_settings.h"
#include "screens/ui_shop.h"
#include "screens/ui_skin.h"
#include "screens/ui_transition.h"
#include "screens/ui_tutorial.h"
#include "screens/ui_win.h"

namespace trawl {

// The keys are plain literals, so renaming a class does not change the name it is registered
// under. A new component type needs its header included above and a Register line of its own.
void RegisterScreenComponents() {
  auto& r = Registry::Get();
  r.Register<UILoading>("UILoading");
  r.Register<UITransition>("UITransition");
  r.Register<UIMenu>("UIMenu");
  r.Register<UIGameplay>("UIGameplay");
  r.Register<UITutorial>("UITutorial");
  r.Register<UICTA>("UICTA");
  r.Register<UISettings>("UISettings");
  r.Register<UILeave>("UILeave");
  r.Register<UIWin>("UIWin");
  r.Register<UILose>("UILose");
  r.Register<SkinButton>("SkinButton");
  r.Register<UISkin>("UISkin");
  r.Register<UIShop>("UIShop");
  r.Register<ButtonLook>("ButtonLook");
}

}  // namespace trawl
