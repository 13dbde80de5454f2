#!/bin/sh
# Renders each built manual page with groff's warnings on, as man shows it, and fails on any
# warning; and checks that the page of quorvik-extract names every option its --help lists.
# Usage: ManPagesTest.sh MAN_DIR QUORVIK_EXTRACT
set -u
man_dir=$1
extract=$2
status=0
for page in quorvik quorvik-extract quorvik-atos; do
    file=$man_dir/$page.1
    if [ ! -s "$file" ]; then
        echo "$file: missing or empty"
        status=1
        continue
    fi
    warnings=$(groff -ww -z -man -Tutf8 "$file" 2>&1)
    if [ $? -ne 0 ] || [ -n "$warnings" ]; then
        printf '%s:\n%s\n' "$file" "$warnings"
        status=1
    fi
done
# Each option is an entry of the OPTIONS section: a line that begins with it in bold.
for option in $("$extract" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! awk -v entry="\\\\fB$option\\\\fR" 'index($0, entry) == 1 { found = 1 } END { exit !found }' \
        "$man_dir/quorvik-extract.1"; then
        echo "quorvik-extract.1 has no entry for $option"
        status=1
    fi
done
exit $status
