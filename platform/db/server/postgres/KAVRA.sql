-- KAVRA's functions that row queries and views call, on the server.

-- SO_NUMERO(text): its digits only; RETIRA_ESPACOS(text): without blanks (NULL when nothing is left).
CREATE OR REPLACE FUNCTION KAVRA.SO_NUMERO(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(regexp_replace(t, '[^0-9]', '', 'g'), '') $$;
CREATE OR REPLACE FUNCTION KAVRA.RETIRA_ESPACOS(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(replace(t, ' ', ''), '') $$;

-- PERMISSAO_EMPRESA(company): 1 when the session user may work on the company (listed for the user in
-- KAVRA.USUARIO_EMPRESA, or the user has no list at all), else 0.
CREATE OR REPLACE FUNCTION KAVRA.PERMISSAO_EMPRESA(empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KAVRA.USUARIO_EMPRESA WHERE USUARIO = KAVRA_ORA.USER_NAME())
                OR EXISTS (SELECT 1 FROM KAVRA.USUARIO_EMPRESA
                            WHERE USUARIO = KAVRA_ORA.USER_NAME() AND CODIGO_EMPRESA = trunc(empresa))
              THEN 1 ELSE 0 END
$$;
