#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs
# there with user folders of their own: the server serves its configuration
# answer, the client logs on to it and ends, the editor opens and ends, and
# nothing is written below the installation.
# Usage: install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed (see $work/install.log)"
data=$prefix/share/quorvel
for f in bin/quorvel bin/quillmark bin/quorvel-server share/quorvel/quorvel.installed \
         "share/quorvel/Cache/Quorvel Messages.xml" share/quorvel/bin/maps/scenario1.map \
         share/quorvel/Help/HelpGamePlay.htm share/quorvel/Pages/HelpContents.html \
         share/applications/com.ombrek.Quorvel.desktop share/mime/packages/quorvel-deck.xml \
         share/icons/hicolor/48x48/apps/com.ombrek.Quillmark.png share/metainfo/com.ombrek.Quorvel.metainfo.xml; do
    [[ -e "$prefix/$f" ]] || fail "not installed: $f"
done
[[ -z "$(find "$data" -name 'quorvel' -type f -perm -u+x)" ]] || fail "a program below share/quorvel"
# The installed desktop entries and metainfo, as the validators see them.
for id in com.ombrek.Quorvel com.ombrek.Quillmark; do
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "$id.desktop is not valid"
    appstream-util validate-relax --nonet "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
        fail "$id.metainfo.xml is not valid"
done
grep -q "^ExecStart=$prefix/bin/quorvel-server " "$prefix/lib/systemd/system/quorvel-server.service" ||
    fail "the server's unit does not name the installed program"
(cd "$data" && find . | sort) >"$work/before.txt"

for d in home config data cache run server; do mkdir -p "$work/$d"; done
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
unset QV_TEST QV_INPUT_SCRIPT QV_CHILD_INPUT_SCRIPT
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

QV_SEED_PASSWORD=guest "$prefix/bin/quorvel-server" --home "$work/server" --port 0 --chat-port 0 \
    --port-file "$work/port" --costs "$data/Server/costs.txt" --seed-login guest \
    >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s "$work/port" && $(wc -l <"$work/port") -ge 2 ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || fail "the server did not start (see $work/server.log)"
http=$(head -n 1 "$work/port")
exec 3<>"/dev/tcp/127.0.0.1/$http"
printf 'GET /config/servers HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
answer=$(cat <&3)
exec 3<&-
grep -q "^HTTP/1.[01] 200" <<<"$answer" || fail "no configuration answer: $answer"
export QV_CONFIG_SITES="127.0.0.1:$http"

cat >"$work/client.script" <<'SCRIPT'
wait SplashView 30000
click VS_LOGIN
wait LoginView
type Account guest
type Password guest
key Password Return
wait ContentsView 30000
sleep 300
quit
SCRIPT
QV_INPUT_SCRIPT=$work/client.script timeout 120 "$prefix/bin/quorvel" >"$work/client.out" 2>&1 ||
    fail "the client did not start and end (see $work/client.out and $work/data/quorvel/Logs)"

cat >"$work/editor.script" <<'SCRIPT'
wait MainFrame 30000
wait DeckWindow 30000
sleep 300
quit
SCRIPT
printf guest | QV_INPUT_SCRIPT=$work/editor.script timeout 120 "$prefix/bin/quillmark" guest \
    >"$work/editor.out" 2>&1 ||
    fail "the editor did not start and end (see $work/editor.out and $work/data/quorvel/Logs)"

logs=$work/data/quorvel/Logs
[[ -n "$(ls -A "$logs" 2>/dev/null)" ]] || fail "no logs in the user's data folder"
# Every file they read was found; the editor's preference texts are only
# written at its first exit (and say so at its first start).
errors=$(grep -rhE "Error:|Can't find" "$logs" | grep -v "Can't find dictionary file .*/Decks/Quillmark.xml!" || true)
[[ -z "$errors" ]] || fail "error lines in the installed programs' logs: $errors"
(cd "$data" && find . | sort) >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "files were written below the installation"
kill $server
wait $server 2>/dev/null || true
trap - EXIT
echo "install test: installed in $prefix; the server, client and editor ran from there"
