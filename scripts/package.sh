#!/usr/bin/env bash
# Builds the Debian package of Brimvale from the build tree of scripts/setup.sh
# (../brimvale-build, or BRIMVALE_BUILD_DIR) and prints its path:
#     sudo apt-get install ./brimvale_VERSION_ARCH.deb   (from that folder)
# dpkg-shlibdeps works out the libraries; help2man writes brimvale-db's man page.
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The packaging tools first, so that the build finds help2man.
packages=(dpkg-dev help2man)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}" >&2
fi

build_dir=$("$script_dir/setup.sh")
rm -f "$build_dir"/brimvale_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
deb=("$build_dir"/brimvale_*.deb)
[ -f "${deb[0]}" ] || { echo "package.sh: cpack made no package" >&2; exit 1; }
echo "${deb[0]}"
