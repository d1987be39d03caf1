#!/bin/sh
# Without a display the application ends with status 101 and says why on
# standard error.
#   sh tests/e2e/without_display.sh build/corvane
set -u
stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>"$stderr_file"
status=$?
if [ "$status" -ne 101 ]; then
	echo "expected exit status 101, got $status" >&2
	exit 1
fi
if ! grep -q '^error while running the corvane application: ' "$stderr_file"; then
	echo "expected the failure on standard error, got:" >&2
	cat "$stderr_file" >&2
	exit 1
fi
echo "status 101: $(cat "$stderr_file")"
