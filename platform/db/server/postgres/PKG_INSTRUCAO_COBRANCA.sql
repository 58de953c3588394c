-- KAVRA_FIN.PKG_INSTRUCAO_COBRANCA's functions that row queries call, on the server.

-- PERMISSAO_USUARIO(instruction code): 1 when the session user may apply the code (listed in
-- KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO, or the code lists nobody), else 0.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_INSTRUCAO_COBRANCA__PERMISSAO_USUARIO(codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO
                                WHERE CODIGO_INSTRUCAO_COBRANCA = codigo)
                OR EXISTS (SELECT 1 FROM KAVRA_FIN.INSTRUCAO_COBRANCA_USUARIO
                            WHERE CODIGO_INSTRUCAO_COBRANCA = codigo AND upper(USERNAME) = upper(KAVRA_ORA.USER_NAME()))
              THEN 1 ELSE 0 END
$$;
