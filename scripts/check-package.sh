#!/usr/bin/env bash
# Checks the Debian package as a user meets it. Builds it (scripts/package.sh),
# then: lintian finds no error; the desktop entry and the AppStream metadata
# validate; the package, the program file's version record, brimvale-db
# --version and the AppStream release carry one version. Installs it with
# apt-get, runs brimvale-db init, demo, print-invoice and check from /usr/bin as
# a user who is not root (brimvale-check, made when missing), starts the program
# offscreen as that user and sees it open the user's database in the XDG data
# folder (and make one at a first start); removes the package and finds every
# file of it gone and the user's data still there.
#
# Given a .deb, it checks that one instead of building one.
# It installs into /usr, so it needs root (CI runs scripts/test.sh as root);
# others skip it with a note. One check at a time runs on a machine.
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
    if [ "${CI:-}" = true ]; then
        echo "check-package.sh: the package check installs the package and must run as root" >&2
        exit 1
    fi
    echo "check-package.sh: skipped (it installs the package into /usr; run it as root)" >&2
    exit 0
fi

step() { echo "== package check: $*" >&2; }
fail() { echo "package check FAILED: $*" >&2; exit 1; }

exec 9>/tmp/brimvale-package-check.lock
flock 9

packages=(lintian desktop-file-utils appstream binutils poppler-utils sqlite3 util-linux)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 "${missing[@]}" >&2
fi

if [ $# -gt 0 ]; then
    deb=$1 # a package made before
else
    step "building the package"
    deb=$("$script_dir/package.sh")
fi
[[ "$deb" = /* ]] || deb="$PWD/$deb"

work=$(mktemp -d /tmp/brimvale-package.XXXXXX)
installed=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=600 brimvale >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "lintian $(basename "$deb")"
lintian --fail-on error "$deb" >&2 || fail "lintian reports an error"

step "what the package holds"
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop=("$root"/usr/share/applications/*.desktop)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || fail "not one desktop entry"
app_id=$(basename "${desktop[0]}" .desktop)
expected=(usr/bin/brimvale usr/bin/brimvale-db
          "usr/share/metainfo/$app_id.metainfo.xml"
          "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
          usr/share/man/man1/brimvale.1.gz usr/share/man/man1/brimvale-db.1.gz
          usr/share/doc/brimvale/copyright usr/share/doc/brimvale/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "the package lacks /$f"
done
grep -qx 'Categories=Office;Finance;' "${desktop[0]}" || fail "the desktop entry's categories"
desktop-file-validate "${desktop[0]}" >&2 || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >&2 || fail "appstreamcli validate"
for command in init demo check backup migrate print-invoice pg-init link unlink copy-to-pg; do
    # roff writes a hyphen as "\-"
    zcat "$root/usr/share/man/man1/brimvale-db.1.gz" | grep -qF -- "${command//-/\\-}" \
        || fail "the man page lacks $command"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6sql6-sqlite fonts-thai-tlwg; do
    [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *libqt6sql6-psql* ]] || fail "Recommends lacks libqt6sql6-psql"

step "one version everywhere"
package_version=$(dpkg-deb -f "$deb" Version)
# The program file's version record (what the about window shows): the note of
# owner "Brimvale", whose last two 32-bit words hold the product version.
note=$(readelf --wide --notes "$root/usr/bin/brimvale" | awk '
    $1 == "Brimvale" { found = 1 }
    found && /description data:/ { sub(/.*description data: */, ""); print; exit }')
read -r -a bytes <<<"$note"
[ ${#bytes[@]} -ge 16 ] || fail "no version record in /usr/bin/brimvale"
word() { echo $(( 0x${bytes[$1+3]}${bytes[$1+2]}${bytes[$1+1]}${bytes[$1]} )); }
high=$(word 8)
low=$(word 12)
record_version="$((high >> 16)).$((high & 0xFFFF)).$((low >> 16)).$((low & 0xFFFF))"
tool_version=$("$root/usr/bin/brimvale-db" --version)
release_version=$(grep -o '<release version="[^"]*"' "$root/usr/share/metainfo/$app_id.metainfo.xml" | cut -d'"' -f2)
echo "package $package_version, program file $record_version, $tool_version, AppStream release $release_version" >&2
[ "$record_version" = "$package_version" ] || fail "the program file says $record_version"
[ "$tool_version" = "brimvale-db (Brimvale) $package_version" ] || fail "brimvale-db --version says $tool_version"
[ "$release_version" = "$package_version" ] || fail "the AppStream release is $release_version"

step "apt-get install $deb"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 "$deb" >&2
[ "$(dpkg-query -W -f='${Status} ${Version}' brimvale)" = "install ok installed $package_version" ] \
    || fail "dpkg does not have brimvale $package_version installed"

user=brimvale-check
id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
uid=$(id -u "$user")
gid=$(id -g "$user")
[ "$uid" -ne 0 ] || fail "$user is root"
# The check's own user: what an earlier check left is cleared.
rm -rf "$home/.local/share/Brimvale" "$home/fresh-data" "$home/invoice.pdf"
# Runs a command as that user in their home, with a plain login's environment.
as_user() {
    (cd "$home" && exec setpriv --reuid="$uid" --regid="$gid" --init-groups \
        env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
            QT_QPA_PLATFORM=offscreen "$@")
}
database="$home/.local/share/Brimvale/database/dbinvoice.mdb"

step "brimvale-db from /usr/bin as $user"
[ "$(as_user sh -c 'command -v brimvale-db')" = /usr/bin/brimvale-db ] || fail "brimvale-db is not /usr/bin's"
as_user brimvale-db --help >/dev/null || fail "brimvale-db --help"
[ "$(as_user brimvale-db init)" = "created $database" ] || fail "init made no $database"
as_user brimvale-db demo --invoices 5 >&2 || fail "demo"
invoice=$(sqlite3 "$database" "SELECT MIN(invoice_id) FROM tinvoice_master")
[ -n "$invoice" ] || fail "demo made no invoice"
as_user brimvale-db print-invoice "$invoice" "$home/invoice.pdf" >&2 || fail "print-invoice"
pdftotext "$home/invoice.pdf" - | grep -qF "$invoice" || fail "the printed invoice lacks $invoice"
as_user brimvale-db check >&2 || fail "check"
[ -z "$(find "$home" -name '-*')" ] || fail "a file named like an option appeared"

# Starts the program as the user and waits (past the splash) until it holds
# the given database open.
program_opens() {
    local database=$1
    shift
    ( cd "$home" && exec setpriv --reuid="$uid" --regid="$gid" --init-groups \
        env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
            QT_QPA_PLATFORM=offscreen "$@" /usr/bin/brimvale ) >"$work/program.log" 2>&1 &
    program_pid=$!
    local opened=""
    for _ in $(seq 600); do
        kill -0 "$program_pid" 2>/dev/null || break
        if [ "$(readlink "/proc/$program_pid/exe")" = /usr/bin/brimvale ] &&
           find "/proc/$program_pid/fd" -lname "$database" 2>/dev/null | grep -q .; then
            opened=yes
            break
        fi
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    [ -n "$opened" ] || { cat "$work/program.log" >&2; fail "the program did not open $database"; }
}

step "the program from /usr/bin as $user, offscreen"
program_opens "$database"
step "its first start with an empty data folder"
program_opens "$home/fresh-data/Brimvale/database/dbinvoice.mdb" XDG_DATA_HOME="$home/fresh-data"
[ "$(stat -c %a "$home/fresh-data/Brimvale")" = 700 ] || fail "the new data folder is open to others"

step "apt-get remove brimvale"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=600 brimvale >&2
installed=""
! dpkg-query -W -f='${Status}' brimvale 2>/dev/null | grep -q 'ok installed' || fail "still installed"
while read -r path; do
    [ -d "/$path" ] || [ ! -e "/$path" ] || fail "/$path is left behind"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||')
[ "$(sqlite3 "$database" "SELECT COUNT(*) FROM tinvoice_master")" = 5 ] || fail "the user's data changed"
[ -f "$home/invoice.pdf" ] || fail "the user's files changed"
rm -rf "$home/.local/share/Brimvale" "$home/fresh-data" "$home/invoice.pdf"
step "passed"
