#!/bin/sh
# The host's command line refuses what a clerk would regret: a mistyped
# database, an unknown layout, another bank's batch, a batch sent twice.
# usage: command_line_checks.sh KAVRA_HOST MODULE WORKDIR
set -u
host=$1 module=$2 work=$3
rm -rf "$work" && mkdir -p "$work/var/remessa" && cd "$work" || exit 1
export QT_QPA_PLATFORM=offscreen
passed=0 failed=0
check() {   # check NAME EXPECTED_RC PATTERN -- COMMAND...
  name=$1 rc=$2 pattern=$3; shift 4
  out=$("$@" 2>&1); got=$?
  if [ "$got" = "$rc" ] && printf '%s' "$out" | grep -q -- "$pattern"; then passed=$((passed + 1))
  else failed=$((failed + 1)); printf 'FAIL %s: rc %s (wanted %s)\n%s\n' "$name" "$got" "$rc" "$out"; fi
}
run() { "$host" --db demo.db --module "$module" "$@"; }

check missing_database 2 "Banco de dados não encontrado: missing.db" -- \
  "$host" --db missing.db --module "$module" remessa --banco BRASIL --lote 2
if [ -e missing.db ]; then failed=$((failed + 1)); echo "FAIL missing_database: the file was created"; fi
"$host" --db demo.db init --demo > /dev/null || exit 1
check unknown_layout 1 "Leiautes disponíveis: .*BRASIL" -- run remessa --banco XPTO --lote 2
check other_banks_batch 1 "é do banco Itaú Unibanco S.A., de leiaute ITAU" -- run remessa --banco BRASIL --lote 1
check first_send 0 "PG[0-9]*00.REM" -- run remessa --banco BRASIL --numero 2
check resend_refused 1 "já foi enviado ao banco" -- run remessa --banco BRASIL --lote 2
check resend_confirmed 0 "PG[0-9]*01.REM" -- run --yes remessa --banco BRASIL --lote 2
check bad_batch_text 1 "Lote de pagamento inválido: 2x" -- run remessa --banco BRASIL --lote 2x
files=$(find var/remessa -maxdepth 1 -type f | wc -l)   # init --demo made the per-bank folders beside them
if [ "$files" != 2 ]; then failed=$((failed + 1)); echo "FAIL files: $files in var/remessa, wanted 2"; fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
