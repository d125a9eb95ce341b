#!/usr/bin/env bash
# Runs one test program with a fresh HOME and XDG folders of its own, removed afterwards.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velunar-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" VELUNAR_TEST_TMP="$tmp"
"$@"
