#!/usr/bin/env bash
# Checks that every #include points down the layers: the platform knows nothing
# of invoices, the data layer nothing of windows, windows nothing of the program
# around them. Each rule names files by the start of their path (the longest
# matching rule applies) and the project folders they may include besides their
# own; an include that points elsewhere is reported with its file and line.
# Exits 1 when one does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rules='
src/platform/db/
src/platform/ui/           platform/db
src/platform/grid/         platform/db platform/ui
src/platform/editors/      platform/db platform/ui
src/platform/report/       platform/db platform/ui
src/platform/report/grid_  platform/db platform/ui platform/grid
src/platform/mail/         platform/db
src/data/                  platform/db
src/etax/                  data platform/db platform/report platform/mail
src/printing/              data etax platform/db platform/ui platform/grid platform/report
src/masterdata/            data platform/db platform/ui platform/grid platform/editors platform/report
src/settings/              data platform/db platform/ui platform/grid platform/editors platform/report platform/mail
src/invoice/               data etax masterdata printing platform/db platform/ui platform/grid platform/editors
src/app/                   data etax invoice masterdata settings printing platform/db platform/ui platform/grid platform/editors platform/report
tools/db/                  data etax invoice printing platform/db platform/grid platform/report
'

git ls-files -z 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' | xargs -0 awk -v rules="$rules" '
BEGIN {
    # The folders an include can name; other quoted includes (generated ui_*.h,
    # a file of the same folder named without its path) are not layering.
    n = split("app data etax invoice masterdata printing settings platform/db platform/ui platform/grid platform/editors platform/report platform/mail", folders, " ")
    count = split(rules, lines, "\n")
    for (i = 1; i <= count; ++i) {
        if (split(lines[i], words, " ") == 0) continue
        prefix[++r] = words[1]
        allowed[r] = " "
        for (w = 2; w in words; ++w) allowed[r] = allowed[r] words[w] " "
        delete words
    }
    status = 0
}
FNR == 1 {
    best = 0
    for (i = 1; i <= r; ++i)
        if (index(FILENAME, prefix[i]) == 1 && length(prefix[i]) > best) { best = length(prefix[i]); rule = i }
    own = FILENAME; sub(/^src\//, "", own); sub(/\/[^\/]*$/, "", own)
}
best > 0 && /^[ \t]*#[ \t]*include[ \t]*"/ {
    path = $0; sub(/^[^"]*"/, "", path); sub(/".*$/, "", path)
    target = ""
    for (f = 1; f <= n; ++f) if (index(path, folders[f] "/") == 1) target = folders[f]
    if (target == "" || target == own || index(allowed[rule], " " target " ") > 0) next
    printf "%s:%d: includes \"%s\" (%s), which %s must not know\n", FILENAME, FNR, path, target, own > "/dev/stderr"
    status = 1
}
END {
    if (status == 0) print "Every include points down the layers." > "/dev/stderr"
    exit status
}' || exit 1
