#!/usr/bin/env bash
# Checks that every C++ file of the tree is written as .clang-format says;
# names each one that is not and fails. `scripts/check-format.sh --fix`
# formats them instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The style's output differs between versions: only the pinned one, Debian
# 12's, decides, under its own name or as a plain clang-format that says so.
pinned=14
format=""
for candidate in "clang-format-$pinned" clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version 2>/dev/null | grep -Eq "clang-format version $pinned\."; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "clang-format $pinned is missing (scripts/setup.sh installs it): another version lays the code out otherwise." >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  exec "$format" -i "${files[@]}"
fi
unformatted=()
for f in "${files[@]}"; do
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not formatted as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
