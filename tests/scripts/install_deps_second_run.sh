#!/usr/bin/env bash
# scripts/install-deps on a machine that has everything: it installs nothing and prints nothing (a name
# apt only knows as a virtual package would make it run apt-get, and ask for sudo, on every run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$root/scripts/install-deps" >/dev/null 2>&1 # the first run may install
output=$("$root/scripts/install-deps" 2>&1)
if [ -n "$output" ]; then
  echo "a second run of scripts/install-deps printed:"
  echo "$output"
  exit 1
fi
