/*
 * Changes the player's progress in memory and then writes it out. Verbs that touch the record
 * finish every change before calling Save, while the skin flags are stored separately through
 * SaveSkinBought. Banked coins enter record.money at once and are also counted in unshown_, which
 * ShowCoins lowers as they reach the counter.
 */
#include "core/progress_ledger.h"

#include <string>

#include "core/prefs_ext.h"

namespace trawl {

namespace {
std::string SkinKey(size_t i) { return "SaveSkinBought" + std::to_string(i); }
}  // namespace

ProgressLedger::ProgressLedger() : skinBought(SKIN_COUNT, false) { skinBought[0] = true; }

void ProgressLedger::Load() {
  record = UserData::Load();
  skinBought.assign(SKIN_COUNT, false);
  // Set before LoadSkinBought, which passes the current flags as defaults.
  skinBought[0] = true;
  LoadSkinBought();
  unshown_ = 0;
}

void ProgressLedger::Save() const { record.Save(); }

void ProgressLedger::SaveSkinBought() const {
  for (size_t i = 0; i < skinBought.size(); ++i) PrefsExt::SetBool(SkinKey(i), skinBought[i]);
}

void ProgressLedger::LoadSkinBought() {
  for (size_t i = 0; i < skinBought.size(); ++i) skinBought[i] = PrefsExt::GetBool(SkinKey(i), skinBought[i]);
}

// Changes memory only; the caller saves. With 100 coins, banking 30 gives a balance of 130 and 30
// unshown, so ShownMoney stays 100.
void ProgressLedger::Bank(int coins) {
  int before = record.money;
  record.money = economy::AddCoins(record.money, coins);
  // What the balance really took in (less at the top of the range) is what
  // is still to be shown.
  unshown_ = economy::AddCoins(unshown_, record.money - before);
}

void ProgressLedger::SettleWin(int stageCoins) {
  record.level = economy::AddCoins(record.level, 1);
  record.winLevel = economy::AddCoins(record.winLevel, 1);
  Bank(stageCoins);
  Save();
}

void ProgressLedger::BankCoins(int coins) {
  Bank(coins);
  Save();
}

bool ProgressLedger::BuyUpgrade(Upgrade which) {
  int& level = which == Upgrade::INCOME ? record.upgradeIncome : record.upgradeRange;
  int price = UpgradePrice(level);
  // Coins in flight cannot be spent: a balance of 130 with 30 unshown refuses a price of 120.
  if (ShownMoney() < price) return false;
  record.money = economy::AddCoins(record.money, -price);
  level = economy::AddCoins(level, 1);
  Save();
  return true;
}

int ProgressLedger::UnlockRevealedSkin() {
  int n = SkinBeingEarned();
  // With six skins, skinUnlock 4 earns skin 5, while 5 gives 6 and returns -1 with nothing saved.
  // skinUnlock itself advances in RestartSkinProgress.
  if (n < 1 || n >= static_cast<int>(skinBought.size())) return -1;
  skinBought[static_cast<size_t>(n)] = true;
  record.totalSkin = economy::AddCoins(record.totalSkin, 1);
  record.skinUsed = n;
  SaveSkinBought();
  Save();
  return n;
}

void ProgressLedger::RestartSkinProgress() {
  record.skinUnlock = economy::AddCoins(record.skinUnlock, 1);
  record.winLevel = 0;
  Save();
}

void ProgressLedger::MarkSkinOwned(int skin) {
  if (skin < 0 || static_cast<size_t>(skin) >= skinBought.size()) return;
  skinBought[static_cast<size_t>(skin)] = true;
  SaveSkinBought();
}

void ProgressLedger::ChooseSkin(int skin) {
  record.skinUsed = skin;
  Save();
}

bool ProgressLedger::Owned(int skin) const {
  return skin >= 0 && static_cast<size_t>(skin) < skinBought.size() && skinBought[static_cast<size_t>(skin)];
}

void ProgressLedger::ShowCoins(int coins) {
  // From 30 unshown, 10 leaves 20 and 50 leaves 0; a negative count changes nothing.
  unshown_ = coins >= unshown_ ? 0 : unshown_ - (coins > 0 ? coins : 0);
}

}  // namespace trawl
