#!/bin/sh
# Fails when any file under the core includes a Qt header.
dir=${1:-src/core}
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]|qt)' "$dir")
if [ -n "$found" ]; then
  echo "Qt header included in the core:" >&2
  echo "$found" >&2
  exit 1
fi
echo "core is Qt-free"
