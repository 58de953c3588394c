-- KAVRA_FIN.PKG_TIPO_BAIXA's functions that row queries call, on the server.

-- PERMISSAO_CONTA_CORRENTE(settlement type, account): 1 when the type may post on the account: its own
-- account, any account when it names none or lets the user change it; 0 for no type.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TIPO_BAIXA__PERMISSAO_CONTA_CORRENTE(codigo_tipo numeric, conta numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT CASE WHEN T.SEQUENCIAL_CONTA_CORRENTE IS NULL OR COALESCE(T.PERMITE_ALTERAR_CONTA, 0) <> 0
                                 OR T.SEQUENCIAL_CONTA_CORRENTE = conta THEN 1 ELSE 0 END
                     FROM KAVRA_FIN.TIPO_BAIXA T WHERE T.CODIGO_TIPO_BAIXA = codigo_tipo), 0)
$$;

-- PERMISSAO_USUARIO(settlement type): 1 when the session user may settle with the type (listed in
-- KAVRA_FIN.TIPO_BAIXA_USUARIO, or the type lists nobody), else 0.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_TIPO_BAIXA__PERMISSAO_USUARIO(codigo_tipo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KAVRA_FIN.TIPO_BAIXA_USUARIO WHERE CODIGO_TIPO_BAIXA = codigo_tipo)
                OR EXISTS (SELECT 1 FROM KAVRA_FIN.TIPO_BAIXA_USUARIO
                            WHERE CODIGO_TIPO_BAIXA = codigo_tipo AND upper(USERNAME) = upper(KAVRA_ORA.USER_NAME()))
              THEN 1 ELSE 0 END
$$;
