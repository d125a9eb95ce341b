#!/usr/bin/env bash
# Runs a command against a desktop keyring of its own, in a fresh HOME, in one of three states:
#   unlocked  a private session bus with an unlocked keyring (its "default" collection is the login keyring)
#   locked    the same keyring locked again: a call waits for an unlock prompt that nobody answers
#   nobus     no session bus at all
# The bus and the keyring daemon end with the command. Usage: KeyringSession.sh STATE COMMAND [ARGS...]
set -u
if [ "${1:-}" = "--inside-bus" ]; then
  state=$2
  shift 2
  printf %s velunar-test | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null ||
    { echo "gnome-keyring-daemon did not start" >&2; exit 90; }
  if [ "$state" = locked ]; then
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/aliases/default >/dev/null ||
      { echo "the keyring could not be locked" >&2; exit 91; }
  fi
  "$@"
  exit $?
fi

state=$1
shift
root=$(mktemp -d "${VELUNAR_TEST_TMP:-${TMPDIR:-/tmp}}/keyring.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" VELUNAR_KEYRING_STATE="$state"
case $state in
  nobus)
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@"
    ;;
  unlocked | locked)
    dbus-run-session -- "$0" --inside-bus "$state" "$@"
    ;;
  *)
    echo "unknown keyring state: $state" >&2
    exit 2
    ;;
esac
