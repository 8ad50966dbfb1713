#pragma once
// The screens as the boot and the state switch see them. The controllers
// themselves live in screens/; the UI manager only needs these few calls,
// so it never has to know which screen is which class.
#include "platform/component.h"
#include "platform/sequence.h"

namespace trawl {

class UIScreen : public Component {
 public:
  // Refreshes the screen from the game's state as its state is entered.
  virtual void EnableUI() {}
  // The back key while the screen's state is current.
  virtual void Back() {}
  // Runs once in the boot, after the saved progress is loaded and before
  // the menu shows. Screens with nothing to prepare finish at once.
  virtual Sequence Prepare();

 protected:
  // Only concrete screens are ever made (content cannot add a bare UIScreen).
  UIScreen() = default;
};

// The loading screen the boot fills while the other screens load.
class LoadingScreen : public UIScreen {
 public:
  // Adds to the bar's running total.
  virtual void AddLoadingBar(float value) = 0;
  // Closes the screen once the boot is done.
  virtual void FadeAnimation() = 0;
};

// The cover that hides the view while a stage is (re)loaded.
class TransitionScreen : public UIScreen {
 public:
  // Covers, reloads the stage, switches to INGAME when `retry`, else to the
  // menu (or the call to action), and uncovers.
  virtual Sequence _StartTransition(float delay, bool retry) = 0;
  // Covers, switches to INGAME with the camera at its play pose, uncovers.
  virtual Sequence _StartTransitionPlay() = 0;
};

}  // namespace trawl
