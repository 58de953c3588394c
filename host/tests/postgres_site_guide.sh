#!/bin/sh
# The README's site guide run step by step on a clean server of its own: a
# cluster as the distribution makes it (its own permissive `host` lines
# included), then the guide's certificate, settings, pg_hba lines, roles and
# init. What it must give: clear text refused by the server and by the module,
# init refused to a clerk and "Criado" for the owner, and a clerk who may send
# a payment batch but not drop a table.
# Where the guide names the site, the test puts loopback only: `servidor` is
# localhost, the site's network 127.0.0.1/32, and the server listens on
# 127.0.0.1 at a free port. Passwords are set with SQL rather than typed at
# --pwprompt's prompt.
# usage: postgres_site_guide.sh KAVRA_HOST MODULE
set -u
host=$1 module=$2
export QT_QPA_PLATFORM=offscreen
unset PGPASSWORD PGSERVICE PGSERVICEFILE PGHOST PGPORT PGSSLMODE PGUSER PGDATABASE
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL não está instalado"; exit 1; }
work=$(mktemp -d /tmp/kavra-guia-XXXXXX)
chmod 755 "$work"
pg=
[ "$(id -u)" = 0 ] && pg=postgres
as_pg() { if [ -n "$pg" ]; then runuser -u "$pg" -- "$@"; else "$@"; fi; }
conf=$work/data
trap 'as_pg "$bin/pg_ctl" -D "$conf" -m immediate stop > /dev/null 2>&1; rm -rf "$work"' EXIT
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
servidor=localhost rede=127.0.0.1/32

# The server as the distribution installs it: a cluster whose own lines let
# every local login in, and the superuser on the machine's socket.
[ -z "$pg" ] || chown "$pg" "$work"
as_pg "$bin/initdb" -D "$conf" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync > "$work/initdb.log" || exit 1
grep -q '^host' "$conf/pg_hba.conf" || { echo "o cluster não tem linhas host"; exit 1; }

# Step 2: the certificate, made on the server (its own root).
(cd "$conf" && openssl req -new -x509 -days 3650 -nodes -subj "/CN=$servidor" -addext "subjectAltName=DNS:$servidor" \
  -keyout server.key -out server.crt > "$work/openssl.log" 2>&1) || { cat "$work/openssl.log"; exit 1; }
[ -z "$pg" ] || chown "$pg" "$conf/server.key" "$conf/server.crt"
chmod 600 "$conf/server.key"
# Step 3: encryption on (listening on loopback only here).
cat >> "$conf/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$work'
fsync = off
ssl = on
ssl_cert_file = '$conf/server.crt'
ssl_key_file = '$conf/server.key'
EOF
# Step 4: the two lines, before every line the distribution wrote.
{ printf 'hostnossl kavra all all reject\nhostssl   kavra all %s scram-sha-256\n' "$rede"; cat "$conf/pg_hba.conf"; } \
  > "$work/hba" && cat "$work/hba" > "$conf/pg_hba.conf"
# Step 1 (and the restart of step 4): the server started.
as_pg "$bin/pg_ctl" -D "$conf" -l "$work/server.log" -w start > /dev/null || { cat "$work/server.log"; exit 1; }

# Step 5: the owner, the database, the clerks' group and one clerk.
as_pg "$bin/createuser" -h "$work" -p "$port" -U postgres kavra_dono || exit 1
as_pg "$bin/createdb" -h "$work" -p "$port" -U postgres --owner kavra_dono kavra || exit 1
as_pg "$bin/createuser" -h "$work" -p "$port" -U postgres --no-login kavra_usuarios || exit 1
as_pg "$bin/createuser" -h "$work" -p "$port" -U postgres --role kavra_usuarios maria || exit 1
as_pg "$bin/psql" -h "$work" -p "$port" -U postgres -d postgres -X -q -v ON_ERROR_STOP=1 \
  -c "ALTER ROLE kavra_dono PASSWORD 'senha-do-dono'" -c "ALTER ROLE maria PASSWORD 'senha-da-maria'" || exit 1

# Step 6: the workstation's root certificate and passwords.
cp "$conf/server.crt" "$work/root.crt"
printf '%s:%s:kavra:kavra_dono:senha-do-dono\n%s:%s:kavra:maria:senha-da-maria\n' \
  "$servidor" "$port" "$servidor" "$port" > "$work/pgpass"
chmod 600 "$work/pgpass"
export PGSSLROOTCERT=$work/root.crt PGPASSFILE=$work/pgpass
dono="postgresql://kavra_dono@$servidor:$port/kavra?sslmode=verify-full"
maria="postgresql://maria@$servidor:$port/kavra?sslmode=verify-full"

passed=0 failed=0
# expect NAME RC PATTERN -- COMMAND...: the exit code and a line of the output.
expect() {
  name=$1 rc=$2 pattern=$3; shift 4
  out=$(cd "$work" && "$@" 2>&1 < /dev/null); got=$?
  if [ "$got" = "$rc" ] && printf '%s' "$out" | grep -q -- "$pattern"; then passed=$((passed + 1))
  else failed=$((failed + 1)); printf 'FAIL %s: rc %s (esperado %s)\n%s\n' "$name" "$got" "$rc" "$out"; fi
}
psql_as() {   # psql_as URL SQL
  "$bin/psql" "$1" -X -q -v ON_ERROR_STOP=1 -c "$2"
}

# Step 7, out of order first: a clerk cannot make the schema.
expect init_by_clerk 1 "não é o dono do banco kavra" -- "$host" --db "$maria" init
expect init_by_owner 0 "^Criado $dono" -- "$host" --db "$dono" init --demo --usuarios kavra_usuarios
expect init_again 0 "^Aberto $dono" -- "$host" --db "$dono" init
expect init_again_by_clerk 1 "não é o dono do banco kavra" -- "$host" --db "$maria" init
# Step 8: the clerk works; the server's own client gives them no more.
expect clerk_sends 0 "linhas" -- "$host" --db "$maria" --module "$module" --user maria remessa --banco BRASIL --lote 2
expect clerk_drops 1 "must be owner" -- psql_as "$maria" "DROP TABLE kavra_fin.titulo_pagar"
expect clerk_truncates 1 "permission denied" -- psql_as "$maria" "TRUNCATE kavra_fin.titulo_pagar"
expect clerk_creates 1 "permission denied" -- psql_as "$maria" "CREATE TABLE kavra_fin.x (a int)"
# Clear text: refused by the module to a TCP host, by the server to anyone.
for mode in disable allow prefer; do
  expect module_refuses_$mode 1 "precisa ser cifrada" -- \
    "$host" --db "postgresql://maria@$servidor:$port/kavra?sslmode=$mode" dbsync
done
expect server_refuses_cleartext 2 "no encryption" -- \
  "$bin/psql" "postgresql://kavra_dono@$servidor:$port/kavra?sslmode=disable" -X -c "SELECT 1"
expect server_certificate_checked 1 "Não foi possível conectar\|não aceitou a conexão cifrada" -- \
  env PGSSLROOTCERT=/nonexistent "$host" --db "$maria" dbsync
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
