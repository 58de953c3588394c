-- KAVRA_FIN.PKG_TITULO_PAGAR's value functions, which payment lists call on every row.

-- VALOR_ABERTO(title, day): what is still to pay of the value; 0 once settled; NULL for no title.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_PAGAR__VALOR_ABERTO(titulo numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 0 ELSE COALESCE(T.VALOR, 0) - COALESCE(T.VALOR_PAGO, 0) END
    FROM KAVRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = titulo
$$;

-- VALOR_ATUALIZADO(title, day): the open value with expenses, less the abatement, plus the fine, the fixed
-- interest and the daily interest of the days late on that day (today when NULL); 0 once settled.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TITULO_PAGAR__VALOR_ATUALIZADO(titulo numeric, em timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN T.DATA_BAIXA IS NOT NULL THEN 0
              ELSE round(COALESCE(T.VALOR, 0) - COALESCE(T.VALOR_PAGO, 0) + COALESCE(T.DESPESAS, 0)
                         - COALESCE(T.ABATIMENTO, 0) + COALESCE(T.VALOR_JUROS, 0)
                         + CASE WHEN atraso > 0 THEN COALESCE(T.MULTA, 0) + atraso * COALESCE(T.MORA_DIARIA, 0) ELSE 0 END,
                         2) END
    FROM KAVRA_FIN.TITULO_PAGAR T,
         LATERAL (SELECT date_trunc('day', COALESCE(em, KAVRA_ORA.SYSDATE()))::date
                         - date_trunc('day', T.DATA_VENCIMENTO)::date AS atraso) A
   WHERE T.SEQUENCIAL_TITULO_PAGAR = titulo
$$;
