#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parvell on the demo project
# (or on the project given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what the window needs: the program, the engines it copies, the
# manual. Tests and benchmarks are built by scripts/test.sh. The Windows
# engine is there only when the cross compiler is (install-deps.sh puts it
# there); without it the program still builds Linux screensavers.
targets=(parvell stub parvell_manual)
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then targets+=(stub-windows); fi
bash scripts/build.sh release "${targets[@]}"
project=${1:-}
if [ -z "$project" ] && [ -x scripts/make-demo.sh ]; then
  project=$(bash scripts/make-demo.sh build/demo)
fi
exec build/bin/parvell ${project:+"$project"}
