-- KAVRA_MAT's functions outside any package that row queries call, on the server.

-- SITUACAO_FORNECEDOR(supplier): 'B' for a blocked supplier, else its own state (NULL when none).
CREATE OR REPLACE FUNCTION KAVRA_MAT.SITUACAO_FORNECEDOR(fornecedor numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN COALESCE(F.BLOQUEADO, 0) <> 0 THEN 'B' ELSE F.SITUACAO::text END
    FROM KAVRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = fornecedor
$$;
