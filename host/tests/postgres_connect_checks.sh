#!/bin/sh
# A workstation pointed at a PostgreSQL server that it cannot use stops with
# the clerk's words and a non-zero exit, and leaves the server as it was.
# usage: postgres_connect_checks.sh KAVRA_HOST SOCKET_FOLDER
set -u
host=$1 socket=$2
export QT_QPA_PLATFORM=offscreen
unset PGPASSWORD PGSERVICE PGSERVICEFILE
export PGPASSFILE=/nonexistent
passed=0 failed=0
check() {   # check NAME PATTERN -- COMMAND...
  name=$1 pattern=$2; shift 3
  out=$("$@" 2>&1); got=$?
  if [ "$got" != 0 ] && printf '%s' "$out" | grep -q -- "$pattern"; then passed=$((passed + 1))
  else failed=$((failed + 1)); printf 'FAIL %s: rc %s\n%s\n' "$name" "$got" "$out"; fi
}
psql=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql
"$psql" -h "$socket" -U kavra -d postgres -X -q -c \
  "DO \$\$ BEGIN CREATE ROLE kavra_senha LOGIN PASSWORD 'certa'; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END \$\$" || exit 1
# A database with the server's rules and nothing of the module's (never the
# template itself: others copy it meanwhile).
bare=kavra_vazio_$$
"$psql" -h "$socket" -U kavra -d postgres -X -q -c "CREATE DATABASE $bare TEMPLATE kavra_template" || exit 1
trap '"$psql" -h "$socket" -U kavra -d postgres -X -q -c "DROP DATABASE IF EXISTS $bare WITH (FORCE)"' EXIT

check password_in_url "A senha não pode fazer parte do endereço" -- \
  "$host" --db "postgresql://kavra:segredo@/$bare?host=$socket" dbsync
check unreachable "Não foi possível conectar ao servidor PostgreSQL" -- \
  "$host" --db "postgresql://kavra@/$bare?host=$socket/nao-existe" dbsync
check missing_database "O banco nao_existe não existe no servidor PostgreSQL" -- \
  "$host" --db "postgresql://kavra@/nao_existe?host=$socket" dbsync
check wrong_password "recusou a senha do usuário kavra_senha" -- \
  env PGPASSWORD=errada "$host" --db "postgresql://kavra_senha@/$bare?host=$socket" dbsync
# Twice: the first refusal created nothing that would let the second through.
for attempt in 1 2; do
  check missing_schema_$attempt "não tem o esquema do KAVRA" -- \
    "$host" --db "postgresql://kavra@/$bare?host=$socket" dbsync
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
