#pragma once
// The player's progress and everything that changes it. The ledger owns the
// saved record and the bought-skin flags and offers the game's verbs; each
// verb leaves the record whole in one save, so a quit, a crash or a kill at
// any moment finds either the state before the verb or the state after it,
// never half of it (coins spent and no upgrade, a level won and no coins).
//
// The store writes once at the end of a frame whatever was set during it, so
// several verbs in one frame still reach the disk together.
//
// Coins already saved can still be on their way on screen (the result
// screens fly them to the counter one by one): ShownMoney() is the money less
// those, what the screens and scripts read; the record holds the total.
#include <type_traits>
#include <vector>

#include "core/economy.h"
#include "core/user_data.h"

namespace trawl {

class ProgressLedger {
 public:
  static constexpr int SKIN_COUNT = 6;
  static constexpr int UPGRADE_MAX = 10;

  UserData record;
  // One flag per boat skin; skin 0 is owned from the start.
  std::vector<bool> skinBought;

  ProgressLedger();

  // Reads the record and the skin flags from the store (once, at boot).
  void Load();
  // Writes the record and the skin flags; on disk by the end of the frame.
  void Save() const;
  void SaveSkinBought() const;
  void LoadSkinBought();

  // --- the economy's rules for this record ---
  int NetCapacity(bool traderFail) const { return economy::NetCapacity(record.upgradeRange, traderFail); }
  int FishPrice() const { return economy::FishSalePrice(record.upgradeIncome); }
  int WinBonus() const { return economy::WinBonus(record.upgradeIncome); }
  static int UpgradePrice(int level) { return economy::UpgradePrice(level); }

  // --- verbs ---
  // One fish sold at the dock: its price goes to the stage's coins, which
  // are saved when the stage is settled.
  int SellFish(int stageCoins) const { return economy::AddCoins(stageCoins, FishPrice()); }
  // A won stage: the level and the win count advance and its coins are
  // banked, together.
  void SettleWin(int stageCoins);
  // Coins banked without a level advance: a lost stage's consolation.
  void BankCoins(int coins);
  enum class Upgrade { INCOME, RANGE };
  // Pays for one level of `which` and raises it; false (nothing changes)
  // when the coins shown do not cover the price.
  bool BuyUpgrade(Upgrade which);
  // The skin the win progress earns next: skinUnlock counts the skins
  // earned, and skin 0 is owned from the start.
  int SkinBeingEarned() const { return economy::AddCoins(record.skinUnlock, 1); }
  // The skin being earned becomes owned and is put on.
  // Returns it, or -1 when none is left to earn.
  int UnlockRevealedSkin();
  // After a reveal: the next skin to earn, and the win count starts again.
  void RestartSkinProgress();
  // Marks `skin` owned (no other counter moves).
  void MarkSkinOwned(int skin);
  void ChooseSkin(int skin);
  bool Owned(int skin) const;
  // A plain field write (settings, the tutorial flag, the driver's `set`).
  template <class T>
  void Set(T UserData::* field, T value) {
    record.*field = value;
    // Money set outright is what shows, with nothing left in flight.
    if constexpr (std::is_same_v<T, int>)
      if (field == &UserData::money) unshown_ = 0;
    Save();
  }

  // --- coins on their way to the counter ---
  int ShownMoney() const { return economy::AddCoins(record.money, -unshown_); }
  int Unshown() const { return unshown_; }
  // `coins` of the banked ones reach the counter.
  void ShowCoins(int coins);
  // Every banked coin has reached the counter.
  void ShowAllCoins() { unshown_ = 0; }

 private:
  void Bank(int coins);
  int unshown_ = 0;
};

}  // namespace trawl
