#!/usr/bin/env bash
# Brings the Thai catalogue up to date with the sources: every tr() text of
# src/ and tools/ (the .ui files included) lands in translations/brimvale_th.ts,
# a new one marked unfinished for the translator, one no longer in the sources
# dropped. Translate in Qt Linguist (or the file itself) with translations/glossary.md
# at hand; the build turns the catalogue into the program's .qm.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
"$lupdate" -silent -locations none -no-obsolete -source-language en -target-language th_TH \
    src tools -ts translations/brimvale_th.ts
