#!/usr/bin/env bash
# Builds Brimvale and starts it on its embedded database (bin/database/dbinvoice.mdb,
# made by the build when none is there). A compiler warning does not stop it.
set -euo pipefail
build_dir=$("$(dirname "${BASH_SOURCE[0]}")/setup.sh" -DBRIMVALE_WERROR=OFF)
exec "$build_dir/bin/brimvale"
