/*
 * Ties the play button, and a message of the same name, to tap feedback and a request for the
 * menu.
 */
#include "screens/ui_cta.h"

#include "platform/fields.h"
#include "platform/ui/button.h"
#include "screens/ui_common.h"

namespace trawl {

void UICTA::FirstTick() {
  if (play) play->AddListener([this] { Play(); });
}

void UICTA::Play() {
  ButtonFeedback();
  RequestState(UISTATE::MENU);
}

void UICTA::Fields(FieldTable<UICTA>& t) {
  t.Add("play", &UICTA::play);
  t.Message("Play", &UICTA::Play);
}

}  // namespace trawl
