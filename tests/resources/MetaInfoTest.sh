#!/bin/sh
# Validates the AppStream entry as software centres read it, without the network; skipped (77) where
# appstreamcli is not installed.
# Usage: MetaInfoTest.sh METAINFO_FILE
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed"; exit 77; }
exec appstreamcli validate --no-net --explain "$1"
