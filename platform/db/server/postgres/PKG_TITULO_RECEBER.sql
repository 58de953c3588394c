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

-- FORMATANUMEROTITULORECEBER(company, number, instalment, separator, format): the number, the separator and
-- the instalment. An empty separator or format takes the company's (KAVRA_FIN.PARAMETROS
-- SEPARADOR_SUFIXO_PARCELA and FORMATO_SUFIXO_PARCELA; "-" when none); a format of zeros pads the instalment.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__FORMATANUMEROTITULORECEBER(
  p_empresa numeric, p_numero text, p_parcela numeric, p_separador text, p_formato text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_separador text := NULLIF(p_separador, '');
  v_formato text := NULLIF(p_formato, '');
  v_parcela text := round(p_parcela)::bigint::text;
  v_numero text := NULLIF(btrim(p_numero), '');
  r record;
BEGIN
  IF v_separador IS NULL OR v_formato IS NULL THEN
    SELECT P.SEPARADOR_SUFIXO_PARCELA s, P.FORMATO_SUFIXO_PARCELA f INTO r
      FROM KAVRA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = p_empresa LIMIT 1;
    IF FOUND THEN
      v_separador := COALESCE(v_separador, NULLIF(r.s, ''));
      v_formato := COALESCE(v_formato, NULLIF(r.f, ''));
    END IF;
  END IF;
  v_separador := COALESCE(v_separador, '-');
  IF v_formato IS NOT NULL AND v_formato ~ '^0+$' THEN
    v_parcela := lpad(v_parcela, greatest(length(v_formato), length(v_parcela)), '0');
  END IF;
  RETURN CASE WHEN v_numero IS NULL THEN v_parcela ELSE v_numero || v_separador || v_parcela END;
END $$;
