-- KAVRA_FIN.PKG_TITULO_RECEBER's value functions, which title lists call on every row.
-- A title's movements: receipts (RECEBIMENTO_TITULO of TIPO other than C, settlements of a type not
-- starting with N) and cancellations (TIPO C, settlement types starting with N), by day.
-- The helpers earlier versions built every amount from are not used any more.
DROP FUNCTION IF EXISTS KAVRA_FIN.PKG_TITULO_RECEBER__SOMA(numeric, boolean, timestamp);
DROP FUNCTION IF EXISTS KAVRA_FIN.PKG_TITULO_RECEBER__MOVIMENTOS(numeric);

-- Each function is one query, its sums index reads by the title's key, and calls none of the others: the
-- server plans a function's query once for a whole list, but one called from inside another's query is
-- planned again on every row (about 2 ms a title).

-- VALOR_ABERTO(title): value less rebate, receipts and cancellations; 0 once settled; NULL for no title.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT (SELECT CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 0
                      ELSE GREATEST(0, COALESCE(T.VALOR, 0) - COALESCE(T.ABATIMENTO, 0)
                           - (SELECT COALESCE(SUM(R.VALOR), 0) FROM KAVRA_FIN.RECEBIMENTO_TITULO R
                               WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
                           - (SELECT COALESCE(SUM(F.VALOR_BRUTO), 0) FROM KAVRA_FIN.RECEBIMENTO_FATURA F
                               WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)) END
            FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo)
$$;

-- VALOR_LIQUIDADO(title, date, index): what was received of the title up to the date (every day when NULL).
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_LIQUIDADO(titulo numeric, ate timestamp, indice numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT (SELECT (SELECT COALESCE(SUM(R.VALOR), 0) FROM KAVRA_FIN.RECEBIMENTO_TITULO R
                   WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.TIPO IS DISTINCT FROM 'C'
                     AND (ate IS NULL OR date_trunc('day', R.DATA_RECEBIMENTO) <= date_trunc('day', ate)))
               + (SELECT COALESCE(SUM(F.VALOR_BRUTO), 0)
                    FROM KAVRA_FIN.RECEBIMENTO_FATURA F
                    LEFT JOIN KAVRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
                   WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND NOT COALESCE(B.TIPO LIKE 'N%', false)
                     AND (ate IS NULL OR date_trunc('day', F.DATA) <= date_trunc('day', ate)))
            FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo)
$$;

-- VALOR_CANCELADO(title): the amount of the title that was cancelled (receipts of TIPO C, settlements of
-- a type starting with N).
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_CANCELADO(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT (SELECT (SELECT COALESCE(SUM(R.VALOR), 0) FROM KAVRA_FIN.RECEBIMENTO_TITULO R
                   WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.TIPO = 'C')
               + (SELECT COALESCE(SUM(F.VALOR_BRUTO), 0)
                    FROM KAVRA_FIN.RECEBIMENTO_FATURA F
                    JOIN KAVRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
                   WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND B.TIPO LIKE 'N%')
            FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo)
$$;

-- VALOR_ATUALIZADO(title[, date]): the open amount today (or on the date) with late charges (MULTA a
-- percentage once, MORA_DIARIA an amount per day late), or less the discount until its date. PL/pgSQL keeps
-- its queries' plans, and VALOR_ABERTO's, for the session.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ATUALIZADO(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  t KAVRA_FIN.TITULO_RECEBER%ROWTYPE;
  aberto numeric := KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(titulo);
  dia timestamp := date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE()));
BEGIN
  IF aberto IS NULL THEN RETURN NULL; END IF;
  IF aberto <= 0 THEN RETURN 0; END IF;
  SELECT * INTO t FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = titulo;
  IF t.DATA_VENCIMENTO IS NOT NULL AND dia > date_trunc('day', t.DATA_VENCIMENTO) THEN
    RETURN round(aberto + aberto * COALESCE(t.MULTA, 0) / 100
                 + COALESCE(t.MORA_DIARIA, 0) * (dia::date - t.DATA_VENCIMENTO::date), 2);
  END IF;
  IF t.DATA_DESCONTO IS NOT NULL AND dia <= date_trunc('day', t.DATA_DESCONTO) THEN
    RETURN GREATEST(0, aberto - COALESCE(t.DESCONTO, 0));
  END IF;
  RETURN aberto;
END $$;
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ATUALIZADO(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ATUALIZADO(titulo, NULL::timestamp) $$;

-- VALOR_MULTA / VALOR_MORA(title, date): the fine and the interest of a title paid on the date (today when
-- NULL); 0 until it falls due.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_MULTA(titulo numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN T.DATA_VENCIMENTO IS NOT NULL
                   AND date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE())) > date_trunc('day', T.DATA_VENCIMENTO)
              THEN round(KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(titulo) * COALESCE(T.MULTA, 0)) / 100
              ELSE 0 END
    FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo
$$;
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_MORA(titulo numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN T.DATA_VENCIMENTO IS NOT NULL
                   AND date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE())) > date_trunc('day', T.DATA_VENCIMENTO)
              THEN round(COALESCE(T.MORA_DIARIA, 0)
                         * (date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE()))::date - T.DATA_VENCIMENTO::date), 2)
              ELSE 0 END
    FROM KAVRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo
$$;
