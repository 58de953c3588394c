#!/bin/sh
# The host's commands on the demo server give what they give on the embedded
# demo: the same listing of the demo's tables, and the same files and lines
# from each command, run on a copy of each demo.
# usage: postgres_demo_smoke.sh KAVRA_HOST MODULE SOCKET_FOLDER SOURCE_FOLDER
set -u
host=$1 module=$2 socket=$3 source=$4
export QT_QPA_PLATFORM=offscreen
psql=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)/psql
work=$(mktemp -d) db=kavra_smoke_$$
trap '"$psql" -h "$socket" -U kavra -d postgres -X -q -c "DROP DATABASE IF EXISTS $db WITH (FORCE)"; rm -rf "$work"' EXIT
"$psql" -h "$socket" -U kavra -d postgres -X -q -c "CREATE DATABASE $db TEMPLATE kavra_demo" || exit 1
server="postgresql://kavra@/$db?host=$socket"
mkdir -p "$work/embutido/var/remessa" "$work/servidor/var/remessa"
"$host" --db "$work/embutido/demo.db" init --demo > "$work/embutido/init.txt" 2>&1 || exit 1
"$host" --db "$server" init --demo > "$work/servidor/init.txt" 2>&1 || exit 1
passed=0 failed=0
# same NAME FILE... -- ARGS: the command's output lines and FILEs, alike on both.
same() {
  name=$1; shift
  files=
  while [ "$1" != -- ]; do files="$files $1"; shift; done
  shift
  for side in embutido servidor; do
    base="$work/embutido/demo.db"
    [ $side = servidor ] && base=$server
    (cd "$work/$side" && "$host" --db "$base" --module "$module" "$@" < /dev/null > "$name.raw" 2>&1; echo $? > "$name.rc")
    # The moment a file is written is no part of the comparison.
    grep -v XDG_RUNTIME_DIR "$work/$side/$name.raw" | sed -e "s#$work/$side#PASTA#g" \
      -e 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/HH:MM:SS/g' > "$work/$side/$name.out"
  done
  ok=1
  [ "$(cat "$work/embutido/$name.rc")" = 0 ] && [ "$(cat "$work/servidor/$name.rc")" = 0 ] || ok=0
  for f in $files; do   # a PDF by its text: its file carries the moment it was made
    case $f in *.pdf) for side in embutido servidor; do
      pdftotext "$work/$side/$f" "$work/$side/$f.txt" 2> /dev/null || echo sem-pdf > "$work/$side/$f.txt"; done ;; esac
  done
  for f in $name.out $(echo "$files" | sed 's/\.pdf/.pdf.txt/g'); do
    cmp -s "$work/embutido/$f" "$work/servidor/$f" || ok=0
  done
  if [ $ok = 1 ]; then passed=$((passed + 1)); echo "ok $name"
  else
    failed=$((failed + 1)); echo "FALHA $name"; cat "$work/servidor/$name.out"
    for f in $name.out $files; do diff "$work/embutido/$f" "$work/servidor/$f" | head -20; done
  fi
}
# The listing of the demo's tables (what `init --demo` shows after its first two lines).
for side in embutido servidor; do
  grep -v XDG_RUNTIME_DIR "$work/$side/init.txt" | tail -n +3 > "$work/$side/tabelas.out"
done
if cmp -s "$work/embutido/tabelas.out" "$work/servidor/tabelas.out"; then passed=$((passed + 1)); echo "ok init"
else failed=$((failed + 1)); echo "FALHA init"; diff "$work/embutido/tabelas.out" "$work/servidor/tabelas.out" | head; fi
same dbsync -- dbsync
same cheques cheques.prn -- cheques --banco 1 --conta 1 --inicial 1000 --saida cheques.prn
same boleto boletos.pdf -- boleto --banco TODOS --pdf boletos.pdf
same imprime imprime.prn -- imprime --job ex_imprime_boletos_nota_saida_bradesco --nota 10002 --saida imprime.prn
same cobranca_remessa -- cobranca remessa --banco 104 --layout 240 --saida caixa.rem
same cobranca_retorno -- cobranca retorno --arquivo "$source/boleto/demo/retorno_caixa_cnab240.ret"
same retorno -- retorno --banco BRASIL --arquivo "$source/host/demo/retorno_brasil.ret"
same remessa -- remessa --banco BRASIL --numero 2
# The payment file it writes, named by the day, byte for byte but for the
# moment of writing in its header (positions 152-157).
for side in embutido servidor; do
  for f in "$work/$side"/var/remessa/*; do sed -i '1s/^\(.\{151\}\).\{6\}/\1HHMMSS/' "$f"; done
done
if [ -n "$(ls "$work/servidor/var/remessa")" ] && diff -r "$work/embutido/var/remessa" "$work/servidor/var/remessa"; then
  passed=$((passed + 1)); echo "ok remessa_arquivo"
else failed=$((failed + 1)); echo "FALHA remessa_arquivo"; ls "$work/embutido/var/remessa" "$work/servidor/var/remessa"; fi
same boletos_titulo boleto.pdf -- boletos --titulo 7001 --pdf boleto.pdf
# A command that fails on the server prints why and ends non-zero, never
# waiting on a window: the bank's counter made a number, so the range query
# mixes a number with the account's text counter.
"$psql" -h "$socket" -U kavra -d $db -X -q \
  -c "ALTER TABLE KAVRA_FIN.BANCO ALTER COLUMN NUMERO_BOLETO TYPE numeric USING NUMERO_BOLETO::numeric" || exit 1
(cd "$work/servidor" && timeout 120 "$host" --db "$server" --module "$module" --yes boletos --titulo 7001 --pdf falha.pdf \
  < /dev/null > falha.out 2>&1; echo $? > falha.rc)
rc=$(cat "$work/servidor/falha.rc")
if [ "$rc" != 0 ] && [ "$rc" != 124 ] && grep -q "Falha no banco de dados" "$work/servidor/falha.out"; then
  passed=$((passed + 1)); echo "ok falha"
else failed=$((failed + 1)); echo "FALHA falha (saída $rc)"; cat "$work/servidor/falha.out"; fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
