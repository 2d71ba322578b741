#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when any is missing.
# "scripts/deps.sh fuzz" also installs clang and libFuzzer for scripts/fuzz.sh.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev qt6-translations-l10n
  libqt6opengl6-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  xvfb xauth x11-apps x11-utils xdotool openbox fonts-dejavu-core poppler-utils
  netpbm python3 python3-pil imagemagick hyperfine time recode
  dpkg-dev lintian desktop-file-utils appstream strace
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
