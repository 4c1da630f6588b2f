#!/usr/bin/env bash
# Reference values for the security library's tests, computed independently of the library with
# the openssl command-line tool from the table file. Prints NAME=value lines; the tests hold the
# same values (zephsec_vectors_test compares both when openssl is installed).
#   usage: zephsec_vectors.sh [--check file-that-must-hold-every-value]
set -euo pipefail
TABLES=$(dirname "$0")/../../zephsec_tables.cpp
if [[ ${1:-} == --check ]]; then
  status=0
  while IFS='=' read -r name value; do
    grep -qF "\"$value\"" "$2" || { echo "$name differs from the script's $value" >&2; status=1; }
  done < <("$0")
  exit $status
fi

# Row N (from 0) of a table, as decimal numbers separated by spaces.
row() {
  sed -n "/^const [a-z0-9_]* [A-Z_]*$1\[/,/^};/p" "$TABLES" | sed -n "$(($2 + 2))p" |
    grep -o '0x[0-9a-f]*\|[0-9][0-9]*' | while read -r v; do echo -n "$((v)) "; done
}
text_row() { sed -n "/^const char\* const $1\[/,/^};/p" "$TABLES" | sed -n "$(($2 + 2))p" | sed 's/^ *"\(.*\)",$/\1/'; }
value() { sed -n "s/^const [a-z0-9_]* $1\(\[\]\)\? = \"\?\([^\";]*\)\"\?;$/\2/p" "$TABLES"; }

tohex() { od -An -v -tx1 | tr -d ' \n'; }
unhex() { local h=$1 out="" i; for ((i = 0; i < ${#h}; i += 2)); do out+="\\x${h:i:2}"; done; printf '%b' "$out"; }
sha256hex() { unhex "$1" | openssl dgst -sha256 -binary | tohex; }
strhex() { printf '%s' "$1" | tohex; }

# mix INPUT_HEX CHALLENGE_HEX ROW TEXT...
mix() {
  local block=${1:0:128} challenge=$2 r=$3; shift 3
  local recipe=($(row MIXING_TABLE "$r"))
  local salt_pos=${recipe[0]} steps=${recipe[1]} j i
  ((steps < 1)) && steps=1; ((steps > 8)) && steps=8
  for ((j = 0; j < steps; ++j)); do
    local shuffle=($(row SHUFFLE_TABLE "${recipe[$((2 + j))]}")) len=$((${#block} / 2)) out=""
    for ((i = 0; i < 32; ++i)); do
      ((shuffle[i] < len)) && out+=${block:$((2 * shuffle[i])):2}
    done
    block=$out${block:${#out}}
    if ((j == 0)); then
      block+=${challenge:0:128}
      local t; for t in "$@"; do block+=$(strhex "$t"); done
    fi
    local salt_row=$((16#${block:$((2 * salt_pos)):2} & 31)) salt=""
    local b; for b in $(row SALT_TABLE "$salt_row"); do salt+=$(printf '%02x' "$b"); done
    block=$(sha256hex "$block$salt")
  done
  echo "$block"
}

APP=$(value JOBLOG_APP_ID); APP_ROW=$((APP & 15))

# Login code: password "secret", a fixed challenge, job description "JD-1", user "ADMIN".
CHALLENGE=0123456789abcdef00112233445566778899aabbccddeefffedcba9876543210
D=$(printf '%s' secret | openssl dgst -sha256 -binary | tohex)
P=$(mix "$D" "" 0)
CODE=$(mix "$P" "$CHALLENGE" "$APP_ROW" "$(text_row ADDITIONAL_FIXED_STRINGS "$APP_ROW")" "JD-1" "ADMIN")
echo "CHALLENGE=$CHALLENGE"
echo "AUTH_CODE=$CODE"

# Record cipher: job "J-7" of "JD-1", cipher mode 4 with the application's default key row.
params=($(row APP_PARAMS "$APP_ROW")); KEY_ROW=${params[2]}
KWDATAKEY7=$(printf '%08x%08x' 4 "$KEY_ROW")
echo "KWDATAKEY7=$KWDATAKEY7"
echo "KWDATAKEY8=$(printf '%s' "JD-1J-7$KWDATAKEY7$(text_row ADDITIONAL_CRYPT_PARAM "$APP_ROW")" | openssl dgst -sha256 -binary | tohex)"
index=($(row KEY_AND_IV_INDEX "$KEY_ROW"))
common=""; for b in $(row COMMON_KEY "${index[0]}"); do common+=$(printf '%02x' "$b"); done
iv=""; for b in $(row INITIALIZATION_VECTOR "${index[1]}"); do iv+=$(printf '%02x' "$b"); done
K1=$(printf '%s' 001ba9123456 | openssl dgst -sha256 -binary | tohex)
K2=$(sha256hex "$K1$common")
KEY=${K2:32:32}
echo "AES_KEY=$KEY"
echo "AES_IV=$iv"
PLAIN="JobName,Pages,Ink
poster.pdf,3,12.5"
echo "PLAIN_HEX=$(strhex "$PLAIN")"
echo "CIPHER_HEX=$(printf '%s' "$PLAIN" | openssl enc -aes-128-cbc -K "$KEY" -iv "$iv" | tohex)"
CIPHER=$(printf '%s' "$PLAIN" | openssl enc -aes-128-cbc -K "$KEY" -iv "$iv" | tohex)
echo "OPENSSL_DECRYPTED_HEX=$(unhex "$CIPHER" | openssl enc -d -aes-128-cbc -K "$KEY" -iv "$iv" | tohex)"
