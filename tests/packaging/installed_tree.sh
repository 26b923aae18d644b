#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr) and drives the installed
# tessaline-db through the rules of where files live: the user's XDG folders, the office's
# system-wide folder, a portable copy, and a program folder nobody may write to. Also checks
# that the manual page names every command and option --help gives.
# Usage: installed_tree.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/root
for f in usr/bin/tessaline usr/bin/tessaline-db usr/bin/tessaline-read \
  usr/share/man/man1/tessaline-read.1.gz usr/share/applications/tessaline.desktop \
  usr/share/icons/hicolor/scalable/apps/tessaline.svg usr/share/icons/hicolor/48x48/apps/tessaline.png \
  usr/share/metainfo/org.tessaline.Tessaline.metainfo.xml usr/share/man/man1/tessaline-db.1.gz \
  usr/share/man/man1/tessaline.1.gz usr/share/doc/tessaline/copyright usr/share/tessaline; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done

export QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_DATA_HOME
export TESSALINE_SYSTEM_CONFIG_DIR=$tmp/root/etc/tessaline
export HOME=$tmp/home
mkdir -p "$HOME"
tool=$root/usr/bin/tessaline-db
paths() { "$@" paths 2>/dev/null; }
expect() { # expect OUTPUT LINE
  grep -qxF -- "$2" <<<"$1" || fail "expected \"$2\" in: $1"
}

# The installed copy: the user's folders.
out=$(paths "$tool")
expect "$out" "connection settings: $HOME/.config/tessaline/config.txt"
expect "$out" "program settings:    $HOME/.config/tessaline/tessaline.ini"
expect "$out" "database folder:     $HOME/.local/share/tessaline"
version=$("$tool" --version)
[ "$version" = "tessaline-db @PROJECT_VERSION@" ] || fail "--version gave $version"
help=$("$tool" --help)
grep -qF "$HOME/.config/tessaline/config.txt" <<<"$help" || fail "--help names no files"
# Whatever the prefix the build was configured for, the office's folder is /etc/tessaline.
help_etc=$(env -u TESSALINE_SYSTEM_CONFIG_DIR "$tool" --help)
grep -qF "read from /etc/tessaline." <<<"$help_etc" || fail "the system-wide folder is not /etc/tessaline"

# init creates the database in the user's data folder, owner-only, nothing beside the program.
"$tool" --driver sqlite --server local --database Velmora.db --user sa --password "" init >/dev/null 2>&1 \
  || fail "init in the installed copy"
[ -f "$HOME/.local/share/tessaline/Velmora.db" ] || fail "database not in the data folder"
[ "$(stat -c %a "$HOME/.local/share/tessaline/Velmora.db")" = 600 ] || fail "database not owner-only"
[ "$(stat -c %a "$HOME/.local/share/tessaline")" = 700 ] || fail "data folder not owner-only"
[ "$(ls -A "$root/usr/bin" | tr '\n' ' ')" = "tessaline tessaline-db tessaline-read " ] \
  || fail "files written beside the installed program: $(ls -A "$root/usr/bin")"

# XDG folders named by the environment.
out=$(XDG_CONFIG_HOME=$tmp/xc XDG_DATA_HOME=$tmp/xd paths "$tool")
expect "$out" "connection settings: $tmp/xc/tessaline/config.txt"
expect "$out" "database folder:     $tmp/xd/tessaline"

# The office's settings are read while the user has none of their own; the setup tool then
# works on the database they name.
mkdir -p "$TESSALINE_SYSTEM_CONFIG_DIR"
home2=$tmp/home2
mkdir -p "$home2"
printf 'local\r\nOffice.db\r\nsa\r\n\r\n' >"$TESSALINE_SYSTEM_CONFIG_DIR/config.txt"
printf '[database]\nbackend=sqlite\n' >"$TESSALINE_SYSTEM_CONFIG_DIR/tessaline.ini"
out=$(HOME=$home2 paths "$tool")
expect "$out" "connection settings: $TESSALINE_SYSTEM_CONFIG_DIR/config.txt (system-wide; saved to $home2/.config/tessaline/config.txt)"
HOME=$home2 "$tool" --password "" init >/dev/null 2>&1 || fail "init with the office's settings"
[ -f "$home2/.local/share/tessaline/Office.db" ] || fail "office's database name not used"
# The user's own file wins over the office's.
mkdir -p "$home2/.config/tessaline"
printf 'local\r\nMine.db\r\nsa\r\n\r\n' >"$home2/.config/tessaline/config.txt"
out=$(HOME=$home2 paths "$tool")
expect "$out" "connection settings: $home2/.config/tessaline/config.txt"

# A portable copy (a writable folder, no installed tree around it) keeps its files beside it.
mkdir -p "$tmp/portable"
cp "$tool" "$tmp/portable/"
out=$(paths "$tmp/portable/tessaline-db")
expect "$out" "connection settings: $tmp/portable/config.txt"
expect "$out" "database folder:     $tmp/portable"

# A program folder nobody may write to, for an ordinary user (root may write anywhere).
mkdir -p "$tmp/readonly"
cp "$tool" "$tmp/readonly/"
chmod 555 "$tmp/readonly"
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  mkdir -p "$tmp/nobody"
  chown nobody "$tmp/nobody"
  out=$(HOME=$tmp/nobody setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    "$tmp/readonly/tessaline-db" paths 2>/dev/null)
else
  out=$(paths "$tmp/readonly/tessaline-db")
fi
case $out in
  *"connection settings: $tmp/readonly/"*) fail "a read-only program folder was used: $out" ;;
  *"/.config/tessaline/config.txt"*) ;;
  *) fail "a read-only program folder: $out" ;;
esac

# The manual page names every command and every option of --help.
page=$(zcat "$root/usr/share/man/man1/tessaline-db.1.gz" | sed 's/\\-/-/g')
help=$("$tool" --help)
options=$(grep -oE '^ +(-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+')
[ -n "$options" ] || fail "no options read from --help"
for o in $options; do
  grep -qF -- "$o" <<<"$page" || fail "the manual page does not name $o"
done
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | grep -oE '^  [a-z-]+' | tr -d ' ')
[ "$(wc -w <<<"$commands")" -ge 9 ] || fail "commands not read from --help: $commands"
for c in $commands; do
  grep -qE "^\.(B|BR) $c( |$)" <<<"$page" || fail "the manual page does not describe the command $c"
done
for status in 0 1 2; do
  grep -qx "$status" <<<"$(sed -n '/^\.SH EXIT STATUS/,/^\.SH SEE/p' <<<"$page" | sed -n 's/^\.B //p')" \
    || fail "the manual page does not give exit status $status"
done
echo "installed tree: all checks passed"
