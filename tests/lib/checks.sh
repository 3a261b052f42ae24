# What the check scripts share, sourced by them: a scratch folder removed at exit, and
# failures counted, each said on stderr, so that a script reports all it finds before it
# ends with `end_checks`.
# Usage: source checks.sh NAME (the scratch folder's name), then fail ... and end_checks PASS_LINE
work=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Ends the script: status 1 when anything failed, else the PASS line given.
end_checks() {
  [ "$failures" -eq 0 ] || exit 1
  echo "PASS: $*"
}
