#!/bin/sh
# Builds the pages into ui/build, which the build embeds as the asset table.
# The locked packages are installed first when node_modules is missing or
# older than the lock file.
set -eu
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
	npm ci --ignore-scripts --no-audit --no-fund
fi
npm run build
