/*
 * Runs the quit dialog's buttons and its animator. The animator is switched on when the dialog is
 * enabled and off by the AnimationDone message, so Cancel has to switch it on again before playing
 * the closing animation.
 */
#include "screens/ui_leave.h"

#include "platform/anim/animator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "screens/ui_common.h"

namespace trawl {

void UILeave::FirstTick() {
  // Replaces whatever the anim field held with this object's own animator.
  anim = GetComponent<Animator>();
  if (cancel) cancel->AddListener([this] { Cancel(); });
  if (confirm) confirm->AddListener([this] { Confirm(); });
}

// Each opening replays the opening pop.
void UILeave::OnEnable() {
  if (anim) anim->SetEnabled(true);
}

void UILeave::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

void UILeave::Cancel() {
  PlaySound(SFX::DECLINE);
  VibrateTap();
  if (anim) anim->SetEnabled(true);
  PlayAnim(anim, "Close");
  // The delay gives the closing animation time before the menu is asked for.
  RequestState(UISTATE::MENU, 0.33f);
}

// Everything was saved when it changed, so quitting needs nothing more.
void UILeave::Confirm() { Engine::Get().Service<Device>().Quit(); }

void UILeave::Fields(FieldTable<UILeave>& t) {
  t.Add("anim", &UILeave::anim);
  t.Add("cancel", &UILeave::cancel);
  t.Add("confirm", &UILeave::confirm);
  t.Message("Cancel", &UILeave::Cancel);
  t.Message("Confirm", &UILeave::Confirm);
  t.Message("AnimationDone", &UILeave::AnimationDone);
}

}  // namespace trawl
