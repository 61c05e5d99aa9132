#!/usr/bin/env bash
# Builds what changed and starts Kanvoro List.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the program needs: the program and the style preview's browser plug-in (scripts/test.sh builds the rest).
bash scripts/setup.sh kanvorolist kanvoro_webpreview
exec build/bin/kanvorolist "$@"
