#!/usr/bin/env bash
# Builds the game and runs it offline with its built-in defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvandel
exec build/orvandel "$@"
