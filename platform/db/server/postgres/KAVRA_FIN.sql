-- KAVRA_FIN's functions outside any package that row queries call, on the server.

-- PARCELA(title): the title's instalment number as three digits ("001" without one).
CREATE OR REPLACE FUNCTION KAVRA_FIN.PARCELA(titulo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT lpad(COALESCE((SELECT round(PARCELA) FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = titulo),
                       1)::text, 3, '0')
$$;

-- VALOR_INDICE(index, date): the index's value in the national currency on the date (today when NULL: the
-- last quotation on or before it); 1 for the national currency or no index, 0 when the index has no
-- quotation yet.
CREATE OR REPLACE FUNCTION KAVRA_FIN.VALOR_INDICE(indice numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN indice IS NULL THEN 1
              WHEN indice = (SELECT MOEDA_NACIONAL FROM KAVRA.CONFIG_KAVRA LIMIT 1) THEN 1
              ELSE COALESCE((SELECT C.VALOR FROM KAVRA_FIN.COTACAO_INDICE C
                              WHERE C.CODIGO_INDICE = indice
                                AND date_trunc('day', C.DATA) <= date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE()))
                              ORDER BY C.DATA DESC LIMIT 1), 0) END
$$;

-- VALOR_TITULO_LUCRO_PERDA(title, date): the title's value in the national currency on the date plus its
-- recorded exchange gain or loss.
CREATE OR REPLACE FUNCTION KAVRA_FIN.VALOR_TITULO_LUCRO_PERDA(titulo numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(T.VALOR, 0) * KAVRA_FIN.VALOR_INDICE(T.CODIGO_INDICE, em) + COALESCE(T.VALOR_LUCRO_PERDA, 0)
    FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo
$$;

-- F_TITULOS_PAGOS_CHEQUE(movement): "species number, species number" of the payables the movement paid.
CREATE OR REPLACE FUNCTION KAVRA_FIN.F_TITULOS_PAGOS_CHEQUE(movimento numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT NULLIF(string_agg(btrim(COALESCE(btrim(E.CODIGO_ESPECIE::text), '') || ' ' || COALESCE(btrim(T.NUMERO_TITULO::text), '')),
                           ', ' ORDER BY P.SEQUENCIAL_PAGAMENTO_TITULO), '')
    FROM KAVRA_FIN.PAGAMENTO_TITULO P
    JOIN KAVRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR
    LEFT JOIN KAVRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = movimento
$$;

-- DESCRICAO_TITULO(payable): who the payable is for: its supplier, else its client, else its species.
CREATE OR REPLACE FUNCTION KAVRA_FIN.DESCRICAO_TITULO(titulo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL, E.DESCRICAO)::text FROM KAVRA_FIN.TITULO_PAGAR T
    LEFT JOIN KAVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR
    LEFT JOIN KAVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
    LEFT JOIN KAVRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
   WHERE T.SEQUENCIAL_TITULO_PAGAR = titulo
$$;

-- PROCURA_CONTA_EMPENHO(budget, company, cost object): the accounting account a budget posts to; the chart
-- here numbers accounts by their budget codes.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PROCURA_CONTA_EMPENHO(empenho text, empresa numeric, objeto numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT empenho
$$;
