# Shared by the end-to-end tests that need a scratch folder: source it, then call
# start_scratch NAME. It makes the temporary folder $tmp (its real path, with no link in it), removed
# however the test ends; fail MESSAGE ends the test with status 1, saying NAME and the message.
start_scratch() {
  scratch_name=$1
  tmp=$(cd "$(mktemp -d)" && pwd -P)
  trap 'rm -rf "$tmp"' EXIT
}

fail() {
  echo "$scratch_name: $*" >&2
  exit 1
}
