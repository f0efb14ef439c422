#!/usr/bin/env bash
# Writes cipher_vectors.txt: random buffers of 0 to 100 bytes and their
# AES-256-CBC encryption by openssl (PKCS#7 padding, which equals the file
# cipher's fixed padding), under one random key and the cipher's initial block.
# Run once by hand; the test reads the committed output, so it needs no openssl.
set -euo pipefail
cd "$(dirname "$0")"
iv=${1:?usage: make_cipher_vectors.sh <initial block as 32 hex digits>}
key=$(openssl rand -hex 32)
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  echo "# length plain cipher (hex); made by make_cipher_vectors.sh with $(openssl version | cut -d' ' -f1-2)"
  echo "key $key"
  echo "iv $iv"
  for len in $(seq 0 100); do
    head -c "$len" /dev/urandom >"$tmp"
    plain=$(od -An -v -tx1 "$tmp" | tr -d ' \n')
    cipher=$(openssl enc -aes-256-cbc -K "$key" -iv "$iv" -in "$tmp" | od -An -v -tx1 | tr -d ' \n')
    echo "$len ${plain:--} $cipher"
  done
} >cipher_vectors.txt
