#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-format.sh -- fails, naming each file, when a C or C++ file of the checkout is not as
# clang-format (with the tree's .clang-format) would write it; the tests run it as "format"
# Usage: check-format.sh [CLANG-FORMAT]   (from anywhere; fix a file with clang-format -i FILE)
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${1:-clang-format}
command -v "$clang_format" >/dev/null ||
  { echo "check-format: no $clang_format (tools/install-deps.sh test installs it)" >&2; exit 1; }

# The files of the checkout: what git tracks or would track, or, out of git (a source tarball),
# every C and C++ file outside the build folders (build*/, as .gitignore has it).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . \( -path './build*' -o -path ./.git \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C or C++ file found" >&2; exit 1; }

report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$clang_format" --dry-run -Werror "${files[@]}" 2>"$report"; then
  head -n 40 "$report"
  unformatted=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: error:' "$report" | cut -d: -f1 | sort -u)
  echo "check-format: $(wc -l <<<"$unformatted") of ${#files[@]} files not formatted; fix with:" >&2
  echo "  $clang_format -i $(tr '\n' ' ' <<<"$unformatted")" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} C and C++ files formatted"
