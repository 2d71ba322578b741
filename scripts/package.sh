#!/usr/bin/env bash
# Builds the Debian packages tessaly, verbena and bundlex into build-pkg/packages/ (installed
# under /usr, stripped, with their library dependencies computed by dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Warnings are errors in the test builds (scripts/test.sh under CI); not here, where GCC 12's -O3
# reports false -Wrestrict overlaps inside std::string's own code.
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DWITH_BENCH=OFF -DWERROR=OFF
cmake --build build-pkg -j "$(nproc)"
rm -rf build-pkg/packages
(cd build-pkg && cpack -G DEB)
ls -1 build-pkg/packages/*.deb
