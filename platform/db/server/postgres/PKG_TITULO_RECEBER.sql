-- KAVRA_FIN.PKG_TITULO_RECEBER's value functions, which title lists call on every row.
-- A title's movements: receipts (RECEBIMENTO_TITULO of TIPO other than C, settlements of a type not
-- starting with N) and cancellations (TIPO C, settlement types starting with N), by day.
-- The helpers earlier versions built every amount from are not used any more.
DROP FUNCTION IF EXISTS KAVRA_FIN.PKG_TITULO_RECEBER__SOMA(numeric, boolean, timestamp);
DROP FUNCTION IF EXISTS KAVRA_FIN.PKG_TITULO_RECEBER__MOVIMENTOS(numeric);

-- VALORES(title, day): every amount of the title from one read of its movements, as a table of one row
-- (none for no title). A list joins it beside each title: a SQL function of one SELECT returning a table
-- is written into the list's own plan, its sums index reads by the title's key, where a call per amount
-- per row (8 a title) ran a query of its own each. The amounts one at a time below are read from it.
--   ABERTO: value less rebate, receipts and cancellations; 0 once settled.
--   ATUALIZADO: the open amount on the day (today when NULL) with late charges (MULTA a percentage once,
--     MORA_DIARIA an amount per day late), or less the discount until its date.
--   CANCELADO: receipts of TIPO C and settlements of a type starting with N.
--   LIQUIDADO: the rest of the receipts and settlements, up to the day (every day when NULL).
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALORES(titulo numeric, em timestamp)
RETURNS TABLE (ABERTO numeric, ATUALIZADO numeric, CANCELADO numeric, LIQUIDADO numeric)
LANGUAGE sql STABLE AS $$
  SELECT A.ABERTO,
         CASE WHEN A.ABERTO <= 0 THEN 0
              WHEN T.DATA_VENCIMENTO IS NOT NULL AND A.DIA > date_trunc('day', T.DATA_VENCIMENTO)
                THEN round(A.ABERTO + A.ABERTO * COALESCE(T.MULTA, 0) / 100
                           + COALESCE(T.MORA_DIARIA, 0) * (A.DIA::date - T.DATA_VENCIMENTO::date), 2)
              WHEN T.DATA_DESCONTO IS NOT NULL AND A.DIA <= date_trunc('day', T.DATA_DESCONTO)
                THEN GREATEST(0, A.ABERTO - COALESCE(T.DESCONTO, 0))
              ELSE A.ABERTO END,
         M.CANCELADO, M.LIQUIDADO
    FROM KAVRA_FIN.TITULO_RECEBER T
   CROSS JOIN LATERAL (
     SELECT COALESCE(SUM(V.VALOR), 0) TOTAL,
            COALESCE(SUM(V.VALOR) FILTER (WHERE V.CANCELADO), 0) CANCELADO,
            COALESCE(SUM(V.VALOR) FILTER (WHERE NOT V.CANCELADO
                                            AND (em IS NULL OR date_trunc('day', V.DATA) <= date_trunc('day', em))), 0) LIQUIDADO
       FROM (SELECT R.VALOR, COALESCE(R.TIPO = 'C', false) CANCELADO, R.DATA_RECEBIMENTO DATA
               FROM KAVRA_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
             UNION ALL
             SELECT F.VALOR_BRUTO, COALESCE(B.TIPO LIKE 'N%', false), F.DATA
               FROM KAVRA_FIN.RECEBIMENTO_FATURA F
               LEFT JOIN KAVRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
              WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) V) M
   CROSS JOIN LATERAL (
     SELECT CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 0
                 ELSE GREATEST(0, COALESCE(T.VALOR, 0) - COALESCE(T.ABATIMENTO, 0) - M.TOTAL) END ABERTO,
            date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE())) DIA) A
   WHERE T.SEQUENCIAL_TITULO_RECEBER = titulo
$$;

-- VALOR_ABERTO(title), VALOR_LIQUIDADO(title, date, index: the title's own, not needed), VALOR_CANCELADO(title),
-- VALOR_ATUALIZADO(title[, date]): one amount of VALORES; NULL for no title.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT (SELECT V.ABERTO FROM KAVRA_FIN.PKG_TITULO_RECEBER__VALORES(titulo, NULL) V) $$;
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_LIQUIDADO(titulo numeric, ate timestamp, indice numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT (SELECT V.LIQUIDADO FROM KAVRA_FIN.PKG_TITULO_RECEBER__VALORES(titulo, ate) V)
$$;
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_CANCELADO(titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT (SELECT V.CANCELADO FROM KAVRA_FIN.PKG_TITULO_RECEBER__VALORES(titulo, NULL) V) $$;
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_RECEBER__VALOR_ATUALIZADO(titulo numeric, em timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT (SELECT V.ATUALIZADO FROM KAVRA_FIN.PKG_TITULO_RECEBER__VALORES(titulo, em) V)
$$;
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
