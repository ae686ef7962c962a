#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parvell on the demo project
# (or on the project given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what the window needs: the program, the engine it copies, the manual.
# Tests and benchmarks are built by scripts/test.sh.
bash scripts/build.sh release parvell stub parvell_manual
project=${1:-}
if [ -z "$project" ] && [ -x scripts/make-demo.sh ]; then
  project=$(bash scripts/make-demo.sh build/demo)
fi
exec build/bin/parvell ${project:+"$project"}
