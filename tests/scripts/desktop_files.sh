# The desktop entry and the AppStream metainfo pass the distributions'
# validators (skipped when desktop-file-utils or appstream is not installed).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

dist="$SCRIPTS/../../dist"
command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || {
  echo "desktop-file-validate or appstreamcli missing (scripts/install-deps installs them)"; exit 77; }

out=$(desktop-file-validate "$dist/trawl.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
for m in "$dist"/*.metainfo.xml; do
  [ -e "$m" ] || { fail "no metainfo file in dist/"; continue; }
  out=$(appstreamcli validate --no-net "$m" 2>&1) || fail "appstreamcli validate $m: $out"
  grep -q '<content_rating' "$m" || fail "$m has no content rating"
done

finish
