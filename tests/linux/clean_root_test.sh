#!/usr/bin/env bash
# The Linux tarball as a player gets it, on a machine that has nothing of the
# game's libraries: a minimal Debian 12 made with debootstrap (no SDL, no X,
# no sound server, no development packages). The tarball is unpacked there
# into a folder whose path has blanks and a letter outside ASCII, and inside
# that root:
#  - ldd finds every library each program needs;
#  - every program answers --version, and velo7 --check-sounds passes;
#  - the launcher, started in a terminal without a display, plays there:
#    it answers the speaker check's Y by writing speakcfg.txt, and says
#    goodbye on 7.
#
#   clean_root_test.sh <tarball> <root folder> <version>
#   clean_root_test.sh --make-root <root folder>
#
# A root folder that holds no finished root is made (debootstrap, about two
# minutes, from the Debian archive this machine's apt uses, or
# VELO7_DEBIAN_MIRROR); one left by an earlier run is used again. With
# --make-root it only makes the root, so a caller can have it made while it
# builds. Needs root (chroot, mount) and debootstrap.
set -euo pipefail

usage="usage: clean_root_test.sh <tarball> <root folder> <version> | --make-root <root folder>"
make_only=no
if [[ ${1:-} == --make-root ]]; then
  make_only=yes
  root=${2:?$usage}
else
  tarball=$(realpath "${1:?$usage}")
  root=${2:?$usage}
  version=${3:?$usage}
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAIL: $*"; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "needs root for chroot and mount"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"

mkdir -p "$root"
root=$(cd "$root" && pwd)
if [[ ! -f $root/.velo7-root-ready ]]; then
  mirror=${VELO7_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
    awk '$2 == "bookworm" { print $1; exit }')}
  [[ -n $mirror ]] || fail "no Debian bookworm archive known to apt here; set VELO7_DEBIAN_MIRROR"
  rm -rf "$root"
  mkdir -p "$root"
  start=$SECONDS
  if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
    tail -n 30 "$root.debootstrap.log"
    fail "debootstrap did not make the root"
  fi
  touch "$root/.velo7-root-ready"
  echo "made a minimal Debian 12 root in $((SECONDS - start)) s"
fi
[[ $make_only == yes ]] && exit 0

# Nothing the game might have leaned on is there.
present=$(find "$root/usr/lib" \( -name 'libSDL2*' -o -name 'libX11.so*' -o -name 'libwayland-client.so*' \
  -o -name 'libpulse.so*' -o -name 'libasound.so*' -o -name 'libfreetype.so*' \) -print | head -n 3)
[[ -z $present ]] || fail "the root is not clean: $present"

place="/home/player/Spiele für alle"
game="$place/Velo 7"
mounted=""
cleanup() {
  [[ -n $mounted ]] && umount "$root/proc"
  rm -rf "${root:?}/home/player"
}
trap cleanup EXIT
rm -rf "$root/home/player"
mkdir -p "$root$place"
tar -xzf "$tarball" -C "$root$place"
[[ -x "$root$game/velo7" ]] || fail "the tarball has no Velo 7/velo7"
# The programs find their own folder through /proc/self/exe.
mount -t proc proc "$root/proc"
mounted=yes

# in_root <command...>: runs in the root with a player's bare environment.
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

programs=(velo7 zarin varnel korvo wexa borel)
echo "ldd in the clean root"
for program in "${programs[@]}"; do
  libs=$(in_root /usr/bin/ldd "$game/$program" 2>&1) || fail "ldd $program failed: $libs"
  ! grep -q "not found" <<<"$libs" || fail "$program needs libraries the root does not have:"$'\n'"$libs"
done

echo "--version and --check-sounds in the clean root"
[[ $(head -n 1 "$root$game/readme.txt") == "Velo 7 $version for Linux" ]] ||
  fail "readme.txt does not name version $version on its first line"
[[ $tarball == *"velo7-$version-linux-x64.tar.gz" ]] || fail "the tarball's name does not carry version $version"
cp "$here/../programs/version_test.sh" "$root/home/player/"
in_root /bin/bash /home/player/version_test.sh "$game" "$version" || fail "--version"
in_root /bin/sh -c 'cd "$1" && ./velo7 --check-sounds' sh "$game" || fail "velo7 --check-sounds"

echo "terminal mode in the clean root: the speaker check answered, goodbye"
# The launcher reads keys from a terminal only; a pseudo-terminal stands in for
# the player's. It presses Y until speakcfg.txt is written, then 7 until the
# launcher ends, and hands on the launcher's exit code.
python3 - "$root" "$game" <<'EOF' || fail "the launcher did not play in the terminal"
import os, pty, select, sys, time
root, game = sys.argv[1], sys.argv[2]
answer = os.path.join(root + game, "speakcfg.txt")
pid, master = pty.fork()
if pid == 0:
    os.execvp("chroot", ["chroot", root, "/usr/bin/env", "-i", "HOME=/root", "TERM=xterm",
                         "LANG=C.UTF-8", "/bin/sh", "-c", 'cd "$1" && exec ./velo7', "sh", game])
output = bytearray()
def pump(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                output.extend(os.read(master, 4096))
        except OSError:
            return
def ended():
    done, status = os.waitpid(pid, os.WNOHANG)
    return status if done else None
deadline = time.monotonic() + 90
while not os.path.exists(answer):
    if time.monotonic() > deadline or ended() is not None:
        sys.exit("speaker check never answered; the terminal showed: " + output.decode(errors="replace"))
    os.write(master, b"y")
    pump(0.5)
with open(answer, "rb") as f:
    held = f.read()
if held != b"1\r\n":
    sys.exit(f"speakcfg.txt holds {held!r}, not the answer yes")
deadline = time.monotonic() + 60
status = None
while status is None:
    if time.monotonic() > deadline:
        os.kill(pid, 9)
        sys.exit("the launcher did not say goodbye; the terminal showed: " + output.decode(errors="replace"))
    try:
        os.write(master, b"7")
    except OSError:
        pass
    pump(0.5)
    status = ended()
code = os.waitstatus_to_exitcode(status)
if code != 0:
    sys.exit(f"the launcher ended with exit code {code}: " + output.decode(errors="replace"))
EOF
echo "PASS"
