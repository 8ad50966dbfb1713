/*
 * Asks for INGAME when the overlay is tapped, using the Button found on its own object at the
 * first tick in place of whatever closeTutor held.
 */
#include "screens/ui_tutorial.h"

#include "platform/fields.h"
#include "platform/ui/button.h"
#include "screens/ui_common.h"

namespace trawl {

void UITutorial::FirstTick() {
  closeTutor = GetComponent<Button>();
  if (closeTutor) closeTutor->AddListener([this] { CloseTutorial(); });
}

void UITutorial::CloseTutorial() {
  ButtonFeedback();
  RequestState(UISTATE::INGAME);
}

void UITutorial::Fields(FieldTable<UITutorial>& t) {
  t.Add("closeTutor", &UITutorial::closeTutor);
  t.Message("CloseTutorial", &UITutorial::CloseTutorial);
}

}  // namespace trawl
