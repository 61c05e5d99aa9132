#!/usr/bin/env bash
# Builds what changed and starts Kanvoro List.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/kanvorolist "$@"
