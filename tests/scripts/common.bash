# Shared by the script tests (sourced, so CTest does not run it on its own).
#
# A .trawl file may start with directive comments:
#   # exit: N          the exit code the run must end with (default 0)
#   # flags: ...       extra command-line flags (--seed 7, --screen 540x960)
#   # stdout: TEXT     TEXT must appear on a line of stdout (may repeat)
#   # stderr: TEXT     TEXT must appear in stderr (may repeat)
#   # no-stdout        stdout must stay empty (nothing ran)
#   # stages: A.json   the courses that stand in for Stage1, Stage2, ...
#                      (stages/ scripts only, see stage_scripts.sh)

TRAWL=${1:?usage: $0 <path-to-trawl> <scripts-dir>}
SCRIPTS=${2:?usage: $0 <path-to-trawl> <scripts-dir>}
FAILURES=0
TMP_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/trawl-scripts.XXXXXX")
trap 'rm -rf "$TMP_ROOT"' EXIT

# A fresh data dir for one run.
fresh_data_dir() {
  mktemp -d "$TMP_ROOT/data.XXXXXX"
}

# png_size FILE -> "W H" from the IHDR chunk.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

directive() {  # directive FILE NAME -> every value of "# NAME: value"
  sed -n "s/^# $2: //p" "$1"
}

# run_trawl_script FILE DATA_DIR [extra flags...]: runs one script and checks
# its directives. Leaves the output in $RUN_OUT / $RUN_ERR.
run_trawl_script() {
  local file=$1 data=$2
  shift 2
  local want flags name
  name=$(basename "$file")
  want=$(directive "$file" exit)
  want=${want:-0}
  flags=$(directive "$file" flags)
  RUN_OUT="$TMP_ROOT/$name.out"
  RUN_ERR="$TMP_ROOT/$name.err"
  # shellcheck disable=SC2086  # flags are words by design
  "$TRAWL" --headless --script "$file" --data-dir "$data" "$@" $flags >"$RUN_OUT" 2>"$RUN_ERR"
  local got=$?
  local ok=1
  if [ "$got" != "$want" ]; then
    fail "$name: exit code $got, wanted $want"
    ok=0
  fi
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    grep -qF -- "$text" "$RUN_OUT" || { fail "$name: stdout lacks: $text"; ok=0; }
  done < <(directive "$file" stdout)
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    grep -qF -- "$text" "$RUN_ERR" || { fail "$name: stderr lacks: $text"; ok=0; }
  done < <(directive "$file" stderr)
  if grep -q '^# no-stdout' "$file" && [ -s "$RUN_OUT" ]; then
    fail "$name: stdout should be empty"
    ok=0
  fi
  if [ $ok = 0 ]; then
    echo "--- stdout of $name" >&2; cat "$RUN_OUT" >&2
    echo "--- stderr of $name" >&2; cat "$RUN_ERR" >&2
  else
    echo "ok: $name"
  fi
}

finish() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES failure(s)" >&2
    exit 1
  fi
  exit 0
}
