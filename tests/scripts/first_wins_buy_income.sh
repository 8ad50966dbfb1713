# A fresh save plays from the tutorial through stage 1 to a win, the coins
# fly into the money and the menu shows them, a second win makes an income
# upgrade affordable, it is bought, and the record holds it after a restart.
# Steering weaves across the lane, so the catch (and the coins) come from play.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

data=$(fresh_data_dir)

weave() {  # lines that swing the boat from side to side for the whole course
  echo "hold Left 0.9"
  for _ in 1 2 3 4 5 6; do
    echo "hold Right 1.8"
    echo "hold Left 1.8"
  done
  echo "hold Right 0.9"  # straight again for the run to the dock
}

{
  cat <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
expect UIMenu.money.text "100"
expect UIMenu.upIncome.interactable false
tap UIMenu.play
until UIManager.currState TUTORIAL 2
tap UITutorial.closeTutor
until UIManager.currState INGAME 2
tap UIGameplay.closeTutor
expect GameManager.IsGameplay true
TRAWL
  weave
  cat <<'TRAWL'
until UIManager.currState WIN 60
expect UIWin.level.text "LEVEL 1"
until UIWin.cont.activeSelf true 3
tap UIWin.cont
wait 0.5
expect UIManager.raycast.activeSelf true
until UIManager.currState MENU 5
expect GameManager.Level 2
expect GameManager.WinLevel 1
get GameManager.Money
expect UIMenu.level.text "LEVEL 2"
until UIManager.transition.activeSelf false 2
tap UIMenu.play
until UIManager.currState INGAME 2
expect GameManager.IsGameplay true
TRAWL
  weave
  cat <<'TRAWL'
until UIManager.currState WIN 60
until UIWin.cont.activeSelf true 3
tap UIWin.cont
until UIManager.currState MENU 5
wait 0.5
expect UIMenu.upIncome.interactable true
expect UIMenu.lvlIncome.text "INCOME LVL 1"
tap UIMenu.upIncome
expect GameManager.UpgradeIncome 2
expect UIMenu.lvlIncome.text "INCOME LVL 2"
expect UIMenu.priceIncome.text "<sprite=22> 400"
get GameManager.Money
TRAWL
} >"$TMP_ROOT/first.trawl"
run_trawl_script "$TMP_ROOT/first.trawl" "$data"

# The money the menu showed after the first win is what the wins paid in.
first_money=$(grep -o '"path":"GameManager.Money","value":[0-9]*' "$RUN_OUT" | head -1 | sed 's/.*://')
left=$(grep -o '"path":"GameManager.Money","value":[0-9]*' "$RUN_OUT" | tail -1 | sed 's/.*://')
[ -n "$first_money" ] && [ "$first_money" -ge 225 ] || fail "after the first win the money is \"$first_money\", not 100 + 120 + the catch"
[ -n "$left" ] || fail "no money printed after the purchase"

cat >"$TMP_ROOT/second.trawl" <<TRAWL
until UIManager.mainMenu.activeSelf true 20
expect GameManager.UpgradeIncome 2
expect GameManager.Level 3
expect GameManager.Tutorial false
expect GameManager.Money $left
expect UIMenu.lvlIncome.text "INCOME LVL 2"
expect UIMenu.money.text "$left"
TRAWL
run_trawl_script "$TMP_ROOT/second.trawl" "$data"
finish
