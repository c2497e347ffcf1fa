#!/usr/bin/env bash
# Builds the Debian packages with scripts/package (in a build folder of their own) and checks what a
# ward's IT person gets: the files of each package, the control fields with the dependencies computed
# from the programs, the desktop entries, the relay's unit, and that the programs of a package unpacked
# into an empty folder run from there. Skipped (77) where dpkg-deb is missing.
# Usage: package_contents.sh BUILD_DIR
set -euo pipefail

if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb is missing: skipped"
  exit 77
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${1:?usage: package_contents.sh BUILD_DIR}
export TOVAN_PACKAGE_BUILD_DIR="$build_dir/package-build"
export TOVAN_PACKAGE_DIR="$build_dir/package-build/packages"
version=$(sed -n 's/^project(tovan VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")

"$root/scripts/package" >/dev/null
arch=$(dpkg --print-architecture)
workstation="$TOVAN_PACKAGE_DIR/tovan_${version}_${arch}.deb"
relay="$TOVAN_PACKAGE_DIR/tovan-relay_${version}_${arch}.deb"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

# The files of each package, and nothing of the other one (nor of the build tree) in it.
check_contents() {
  local deb=$1
  shift
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$')
  local expected
  expected=$(printf '%s\n' "$@" | sort)
  if [ "$(sort <<<"$listing")" != "$expected" ]; then
    fail "$(basename "$deb") holds"
    diff <(echo "$expected") <(sort <<<"$listing") || true
  fi
}
check_contents "$workstation" \
  ./usr/bin/tovan ./usr/bin/tovan-setup ./usr/bin/tovanctl \
  ./usr/share/applications/tovan.desktop ./usr/share/applications/tovan-setup.desktop \
  ./usr/share/icons/hicolor/48x48/apps/tovan.png ./usr/share/icons/hicolor/128x128/apps/tovan.png \
  ./usr/share/icons/hicolor/256x256/apps/tovan.png \
  ./usr/share/doc/tovan/README.md ./usr/share/doc/tovan/copyright \
  ./etc/tovan/use.ini ./etc/tovan/tovan.cnf.example
check_contents "$relay" \
  ./usr/bin/tovan-relay ./lib/systemd/system/tovan-relay.service ./usr/share/doc/tovan-relay/copyright

# Control fields: the names, the version, and dependencies that dpkg-shlibdeps computed (versioned
# library packages, among them those of the libraries each program links).
check_field() {
  local deb=$1 field=$2 pattern=$3
  local value
  value=$(dpkg-deb -f "$deb" "$field")
  if ! grep -Eq -- "$pattern" <<<"$value"; then
    fail "$(basename "$deb") $field is \"$value\", expected /$pattern/"
  fi
}
for deb in "$workstation" "$relay"; do
  check_field "$deb" Version "^${version}\$"
  check_field "$deb" Maintainer '^.+ <[^ >]+@[^ >]+>$'
  check_field "$deb" Description '^Vexbel ward system: .+'
  check_field "$deb" Depends 'libc6 \(>= [0-9.]+\)'
  check_field "$deb" Depends 'libqt6core6 \(>= 6'
  check_field "$deb" Depends 'libqt6network6 \(>= 6'
done
check_field "$workstation" Package '^tovan$'
check_field "$workstation" Section '^misc$'
check_field "$workstation" Depends 'libqt6widgets6 \(>= 6'
check_field "$workstation" Depends 'libmariadb3 \(>= '
check_field "$workstation" Depends 'libturbojpeg0 \(>= '
check_field "$relay" Package '^tovan-relay$'
check_field "$relay" Section '^net$'
# The relay on the database host depends on no library only the workstation uses.
if dpkg-deb -f "$relay" Depends | grep -Eq 'libqt6(widgets|printsupport|multimedia)6|libturbojpeg0'; then
  fail "tovan-relay depends on the workstation's libraries: $(dpkg-deb -f "$relay" Depends)"
fi

# The workstation's /etc/tovan files are configuration files, which an upgrade keeps.
dpkg-deb -e "$workstation" "$unpacked/tovan-control"
if [ "$(sort "$unpacked/tovan-control/conffiles" 2>/dev/null)" != "$(printf '/etc/tovan/tovan.cnf.example\n/etc/tovan/use.ini')" ]; then
  fail "tovan's conffiles do not list /etc/tovan/use.ini and /etc/tovan/tovan.cnf.example"
fi

# The relay's maintainer scripts, executable and valid shell, are in its control archive.
dpkg-deb -e "$relay" "$unpacked/relay-control"
for script in postinst prerm postrm; do
  file="$unpacked/relay-control/$script"
  if [ ! -x "$file" ]; then
    fail "tovan-relay has no executable $script"
  elif ! sh -n "$file"; then
    fail "tovan-relay's $script is not valid shell"
  elif ! cmp -s "$file" "$root/packaging/relay/$script"; then
    fail "tovan-relay's $script differs from packaging/relay/$script"
  fi
done
rm -rf "$unpacked/relay-control"

dpkg-deb -x "$workstation" "$unpacked"
dpkg-deb -x "$relay" "$unpacked"

# The desktop entries: valid, named in English and Chinese, starting the installed programs with the
# installed icon.
for entry in tovan:tovan tovan-setup:tovan-setup; do
  file="$unpacked/usr/share/applications/${entry%%:*}.desktop"
  program=${entry##*:}
  if command -v desktop-file-validate >/dev/null && ! desktop-file-validate "$file"; then
    fail "$(basename "$file") is not a valid desktop entry"
  fi
  grep -q '^Name=.' "$file" || fail "$(basename "$file") has no Name"
  grep -q '^Name\[zh_CN\]=.' "$file" || fail "$(basename "$file") has no Name[zh_CN]"
  grep -qx "Exec=$program" "$file" || fail "$(basename "$file") does not start $program"
  [ -x "$unpacked/usr/bin/$program" ] || fail "$(basename "$file") starts $program, which is not installed"
  grep -qx 'Icon=tovan' "$file" || fail "$(basename "$file") does not show the program icon"
done

# The icons: PNG files of the size their folder names.
for size in 48 128 256; do
  png="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/tovan.png"
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "${size}x${size}/apps/tovan.png is not a PNG"
  [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] ||
    fail "${size}x${size}/apps/tovan.png is $((16#${header:32:8}))x$((16#${header:40:8})) pixels"
done

# The relay's unit: hardened as it was written, and systemd-analyze finds nothing in it. The check
# runs on a copy whose ExecStart names the unpacked program, since this machine has no
# /usr/bin/tovan-relay.
unit="$unpacked/lib/systemd/system/tovan-relay.service"
cmp -s "$unit" "$root/packaging/tovan-relay.service" || fail "the packaged unit differs from packaging/"
for setting in 'ExecStart=/usr/bin/tovan-relay --port 7111' DynamicUser=yes ProtectSystem=strict \
  ProtectHome=yes NoNewPrivileges=yes PrivateTmp=yes 'RestrictAddressFamilies=AF_INET AF_INET6' \
  Restart=on-failure; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
if command -v systemd-analyze >/dev/null; then
  mkdir "$unpacked/verify"
  sed "s|^ExecStart=/usr/bin/tovan-relay|ExecStart=$unpacked/usr/bin/tovan-relay|" "$unit" \
    >"$unpacked/verify/tovan-relay.service"
  # The check also loads the machine's other units; what it says of those (another package's unit on
  # this machine, say) is not the relay's.
  status=0
  findings=$(systemd-analyze verify "$unpacked/verify/tovan-relay.service" 2>&1) || status=$?
  own=$(grep -F tovan-relay <<<"$findings" || true)
  if [ "$status" -ne 0 ] || [ -n "$own" ]; then
    fail "systemd-analyze verify: $findings"
  fi
fi

# The unpacked programs run from the folder: no search path into the build tree, and each answers
# --version and --help on standard output with status 0. The window programs do so without a display:
# the xcb platform with no DISPLAY would abort if they made their application object.
for program in tovan tovan-setup tovanctl tovan-relay; do
  binary="$unpacked/usr/bin/$program"
  if readelf -d "$binary" | grep -Eq 'RPATH|RUNPATH'; then
    fail "$program has a library search path: $(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')"
  fi
  if ! answer=$(cd "$unpacked" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    "usr/bin/$program" --version 2>/dev/null); then
    fail "$program --version failed"
  elif [ "$answer" != "$program $version" ]; then
    fail "$program --version says \"$answer\""
  fi
  if ! answer=$(cd "$unpacked" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    "usr/bin/$program" --help 2>/dev/null); then
    fail "$program --help failed"
  elif ! grep -q "$program" <<<"$answer"; then
    fail "$program --help does not name the program: $answer"
  fi
done
if grep -rq "$build_dir" "$unpacked/usr/bin"; then
  fail "a program of the packages names the build folder $build_dir"
fi

# Real work from the unpacked folder: the IT tool writes pinyin initials and the relay listens.
initials=$(printf '张海燕\n' | "$unpacked/usr/bin/tovanctl" initials) || fail "tovanctl initials failed"
[ "${initials:-}" = ZHY ] || fail "tovanctl initials wrote \"${initials:-}\""

relay_log="$unpacked/relay.log"
"$unpacked/usr/bin/tovan-relay" --listen 127.0.0.1 --port 0 2>"$relay_log" &
relay_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$relay_log" && break
  sleep 0.1
done
grep -q 'listening on 127.0.0.1' "$relay_log" || fail "the unpacked relay did not listen: $(cat "$relay_log")"
kill -TERM "$relay_pid"
wait "$relay_pid" || fail "the unpacked relay did not stop cleanly on SIGTERM"

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "packages checked: $(basename "$workstation") $(basename "$relay")"
