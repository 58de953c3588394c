-- KAVRA_FIN.PKG_OCORRENCIA_PAGAR's functions that row queries call, on the server.

-- PERMISSAO_USUARIO(occurrence type): 1 when the session user may use the type (listed in
-- KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO, or the type lists nobody), else 0.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_OCORRENCIA_PAGAR__PERMISSAO_USUARIO(ocorrencia numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = ocorrencia)
                OR EXISTS (SELECT 1 FROM KAVRA_FIN.OCORRENCIA_PAGAR_USUARIO
                            WHERE ID_OCORRENCIA_PAGAR = ocorrencia AND upper(USUARIO) = upper(KAVRA_ORA.USER_NAME()))
              THEN 1 ELSE 0 END
$$;
