#!/bin/sh
# The demo title's boleto issued through the module: its PDF's text shows the
# title and its bars read back as the barcode the command reports.
set -e
HOST=$1
MODULE=$2
rm -rf boletos_titulo && mkdir boletos_titulo && cd boletos_titulo
export TMPDIR=$(pwd)
"$HOST" --db demo.db init --demo > /dev/null
"$HOST" --db demo.db --module "$MODULE" boletos --titulo 7001 --pdf boleto.pdf > saida.txt
cat saida.txt
codigo=$(sed -n 's/^código de barras: //p' saida.txt)
pdftoppm -r 300 -png -singlefile boleto.pdf pagina
lido=$(zbarimg --quiet --raw -Sdisable -Si25.enable pagina.png 2>/dev/null | head -1)
[ -n "$codigo" ] && [ "$lido" = "$codigo" ] && echo "código de barras confere"
texto=$(pdftotext -layout boleto.pdf - | tr -s ' ')
echo "$texto" | grep -q "SUPERMERCADOS BOM PREÇO LTDA" && echo "$texto" | grep -q "4.850,75" \
  && echo "$texto" | grep -q "7001-01" && echo "texto confere"
# A second boleto on the title is issued only when the clerk says so.
if "$HOST" --db demo.db --module "$MODULE" --no boletos --numero 7001/01 > segunda.txt 2>&1; then echo "segundo boleto sem pergunta"; fi
grep -q "O título já possui boleto emitido. Deseja emitir um novo boleto?" segunda.txt && echo "pergunta antes do segundo"
"$HOST" --db demo.db --module "$MODULE" --yes boletos --numero 7001/01 | sed -n 's/.*, \([0-9]*\) boleto(s) armazenado(s)$/\1 boletos/p'
