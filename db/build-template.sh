#!/usr/bin/env bash
# Creates a year database from SQL files with the embedded engine.
# Usage: build-template.sh ISQL OUTPUT.fdb FILE.sql...
# The SQL files are UTF-8; isql talks UTF8 to the engine, which stores WIN1252.
set -euo pipefail
isql=$1; out=$2; shift 2
mkdir -p "$(dirname "$out")"
if [ -n "${FIREBIRD_LOCK:-}" ]; then mkdir -p "$FIREBIRD_LOCK"; fi
tmp="$out.tmp"
rm -f "$tmp" "$out"
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE '$tmp' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
  for f in "$@"; do cat "$f"; echo; echo "COMMIT;"; done
} > "$out.sql"
if ! "$isql" -q -b -ch UTF8 -i "$out.sql" > "$out.log" 2>&1; then
  cat "$out.log" >&2
  rm -f "$tmp"
  exit 1
fi
if grep -q -E 'Statement failed|SQLSTATE|error' "$out.log"; then
  cat "$out.log" >&2
  rm -f "$tmp"
  exit 1
fi
chmod 666 "$tmp"
mv "$tmp" "$out"
