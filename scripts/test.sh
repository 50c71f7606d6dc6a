#!/usr/bin/env bash
# Builds Brimvale and runs every test under CTest, headless. The tests of the
# server engine get a throwaway PostgreSQL cluster of their own, on 127.0.0.1 at
# a free port, stopped and removed when this script ends however it ends. Then
# the Debian package is made from the same build and checked (check-package.sh).
# Compiler warnings fail the build here; the tree must be clang-format clean and
# every include must point down the layers.
set -euo pipefail
scripts=$(dirname "${BASH_SOURCE[0]}")
build_dir=$("$scripts/setup.sh" -DBRIMVALE_WERROR=ON)
"$scripts/check_format.sh"
"$scripts/check_layers.sh"

# The real server programs (not wrappers elsewhere on the PATH), newest version first.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -n "$pg_bin" ] && [ -x "$pg_bin/initdb" ] && [ -x "$pg_bin/pg_ctl" ]; then
    cluster=$(mktemp -d /tmp/brimvale-pg.XXXXXX)
    as_owner=()
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        chown postgres:postgres "$cluster"
        as_owner=(runuser -u postgres --)
    fi
    stop_cluster() {
        "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
        rm -rf "$cluster"
    }
    trap stop_cluster EXIT
    trap 'exit 130' INT TERM
    port=55432
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
    "${as_owner[@]}" "$pg_bin/initdb" --no-sync -D "$cluster/data" -U postgres -A trust -E UTF8 \
        --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; exit 1; }
    # One role whose password the server checks, for the tests of a refused login;
    # every other role keeps the trust access.
    "${as_owner[@]}" sed -i '1i host all brimvale_password_check 127.0.0.1/32 scram-sha-256' \
        "$cluster/data/pg_hba.conf"
    "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $cluster -c fsync=off -c full_page_writes=off \
            -c synchronous_commit=off -c max_connections=100" start >/dev/null \
        || { cat "$cluster/server.log" >&2; exit 1; }
    export BRIMVALE_TEST_PG="host=127.0.0.1;port=$port;database=postgres;user=postgres;password=;sslmode=disable"
fi

(cd "$build_dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

# The Debian package from the same build: made, installed, used and removed.
"$(dirname "${BASH_SOURCE[0]}")/check-package.sh"
