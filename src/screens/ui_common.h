#pragma once
// What the screen controllers share: the feedback every tapped button gives,
// state requests, and calls on labels and animators that content may leave unset.
#include <string>

#include "core/const.h"
#include "core/object_helpers.h"  // SetActive, ParentObject
#include "platform/object.h"

namespace trawl {

class Animator;
class RichTextLabel;

// A confirming or navigating tap: the sound and a 25 ms vibration.
void ButtonFeedback(SFX sfx = SFX::ACCEPT);
void PlaySound(SFX sfx);
// A 25 ms pulse; the device drops it while vibration is switched off.
void VibrateTap();
// Asks the UI manager for a screen state, after `delay` real seconds.
void RequestState(UISTATE state, float delay = 0);
void SetText(const Ref<RichTextLabel>& label, const std::string& text);
void PlayAnim(const Ref<Animator>& anim, const char* state);
// The coin sprite followed by the amount.
std::string CoinText(int amount);

}  // namespace trawl
