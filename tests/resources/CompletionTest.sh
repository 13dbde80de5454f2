#!/bin/bash
# Loads the bash completion of quorvik-extract and checks what Tab offers after each command line:
# options, the values of --mode, --mail and --encoding, and file names (one with a space stays whole).
# Usage: CompletionTest.sh COMPLETION_SCRIPT
set -u
source "$1" || exit 1
spec=$(complete -p quorvik-extract) || exit 1
[[ $spec == *"-F _quorvik_extract"* ]] || { echo "not registered: $spec"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch 'jan list.txt' june.pdf known.txt

status=0
# The words typed (the last is the one being completed), then the candidates expected, sorted.
check()
{
    local expected=$1
    shift
    COMP_WORDS=(quorvik-extract "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _quorvik_extract
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "quorvik-extract $*<Tab>: got '$got', expected '$expected'"
        status=1
    fi
}

check '--mode' --mo
check '--mail|--merge|--message|--mode' --m
check '--print-text' --pr
check 'bcc|cc|to' --mode ''
check 'bcc' --mode b
check 'bodies|senders' --mail ''
check 'iso-8859-1|utf-8' --partial --encoding ''
check 'senders' --batch 5 --mail s
check 'jan list.txt|june.pdf' j
check 'known.txt' --filter k
check 'jan list.txt' --bad 'jan'
check '' --from an
check '' --batch ''
check '--send-drafts' --se
check 'june.pdf' --send-drafts ju
check '' --send-drafts june.pdf --rate ''
exit $status
