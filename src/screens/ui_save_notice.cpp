/*
 * Polls the preferences service for a failed save and shows the reason as a fading message. Tick
 * hands a new reason to Show. Show restarts the sequence, so one run at a time drives the group's
 * alpha.
 */
#include "screens/ui_save_notice.h"

#include "platform/fields.h"
#include "platform/player_prefs.h"
#include "platform/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_tweens.h"

namespace trawl {

namespace {
constexpr float kFadeIn = 0.25f;
constexpr float kFadeOut = 0.3f;
}  // namespace

void UISaveNotice::FirstTick() {
  if (group) {
    group->alpha = 0;
    // Seen, never in the way.
    group->blocksRaycasts = false;
    group->interactable = false;
  }
}

void UISaveNotice::Tick() {
  if (auto reason = Engine::Get().Service<PlayerPrefs>().TakeSaveFailure()) Show(*reason);
}

void UISaveNotice::Show(const std::string& reason) {
  if (label) label->text = NoticeText(reason);
  // An older run has to stop first, or its pending fade-out would hide the new message early.
  if (run_) StopSequence(run_);
  run_ = StartSequence(this, Run());
}

Sequence UISaveNotice::Run() {
  showing_ = true;
  if (group) DoFade(group.get(), 1, kFadeIn).SetUpdate(UpdateMode::Unscaled);
  // The fade-in is part of this wait: with the default showSeconds it lasts 0.25 + 4 = 4.25
  // seconds.
  co_await WaitForSecondsRealtime(kFadeIn + showSeconds);
  if (group) DoFade(group.get(), 0, kFadeOut).SetUpdate(UpdateMode::Unscaled);
  co_await WaitForSecondsRealtime(kFadeOut);
  showing_ = false;
}

void UISaveNotice::Fields(FieldTable<UISaveNotice>& t) {
  t.Add("group", &UISaveNotice::group);
  t.Add("label", &UISaveNotice::label);
  t.Add("showSeconds", &UISaveNotice::showSeconds);
  t.Property("showing", [](UISaveNotice& n) { return n.Showing(); });
}

}  // namespace trawl
