#!/bin/sh
# Writes the import corpus from its UTF-8 sources: utf8/NAME becomes NAME in the encoding and
# with the line ends its NAME.expect names ("encoding:", "eol: lf"; CR LF unless told).
set -eu
cd "$(dirname "$0")"
for source in utf8/*; do
    name=$(basename "$source")
    expect="$name.expect"
    encoding=$(sed -n 's/^encoding: *//p' "$expect")
    eol=$(sed -n 's/^eol: *//p' "$expect")
    if [ "$eol" = lf ]; then text=$(cat "$source"; printf x); else text=$(sed 's/$/\r/' "$source"; printf x); fi
    text=${text%x}
    case "$encoding" in
    UTF-8) printf '%s' "$text" ;;
    UTF-8-BOM) printf '\357\273\277%s' "$text" ;;
    UTF-16LE-BOM) printf '\377\376'; printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE ;;
    UTF-16BE-BOM) printf '\376\377'; printf '%s' "$text" | iconv -f UTF-8 -t UTF-16BE ;;
    *) printf '%s' "$text" | iconv -f UTF-8 -t "$encoding" ;;
    esac >"$name"
done
