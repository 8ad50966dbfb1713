#pragma once
// Prices, net capacity and earnings. Each is worked out in 64 bits and brought
// back into the int range, so no level or balance a record can hold (however
// it got there) overflows what the screens show or what is paid.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace trawl::economy {

constexpr int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The cost of raising an upgrade from `level` to the next one.
constexpr int UpgradePrice(int level) { return ClampToInt(150 * static_cast<std::int64_t>(level) + 100); }

// How many fish the net holds at net-size upgrade `upgradeRange`; a failed
// trader's net holds 5 whatever the upgrade.
constexpr int NetCapacity(int upgradeRange, bool traderFail) {
  return traderFail ? 5 : ClampToInt(5 + 5 * static_cast<std::int64_t>(upgradeRange));
}

// Coins for one fish sold at the dock.
constexpr int FishSalePrice(int upgradeIncome) { return ClampToInt(2 * static_cast<std::int64_t>(upgradeIncome) + 3); }

// The bonus paid for a won stage.
constexpr int WinBonus(int upgradeIncome) { return ClampToInt(20 * static_cast<std::int64_t>(upgradeIncome) + 100); }

// A balance plus earnings (or minus a price), held in the int range.
constexpr int AddCoins(int balance, int amount) {
  return ClampToInt(static_cast<std::int64_t>(balance) + static_cast<std::int64_t>(amount));
}

}  // namespace trawl::economy
