#!/usr/bin/env bash
# The kill-soak at length: a game saving all the time is killed with SIGKILL
# at random moments (200 times by default) and every restart is checked.
#   bash bench/kill_soak.sh [path/to/trawl] [kills]
# Prints the figures on the last line.
here=$(cd "$(dirname "$0")" && pwd)
trawl=${1:-$here/../build/trawl}
KILL_SOAK_ROUNDS=${2:-200} exec bash "$here/../tests/scripts/kill_soak.sh" "$trawl" "$here/../tests/scripts"
