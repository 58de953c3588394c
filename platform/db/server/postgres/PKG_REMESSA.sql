-- KAVRA_FIN.PKG_REMESSA on the server.

-- FORMATA_CODIGO_CEDENTE(bank, code and digit): the assignor code as the bank's remittance writes it: digits
-- only, zero-filled to the bank's width (Bradesco and Itaú 7, Caixa 6, Santander 8, others as given).
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_REMESSA__FORMATA_CODIGO_CEDENTE(banco numeric, codigo text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d = '' THEN NULL
              ELSE lpad(d, GREATEST(length(d), CASE trunc(banco) WHEN 237 THEN 7 WHEN 341 THEN 7 WHEN 104 THEN 6
                                                                 WHEN 33 THEN 8 ELSE 0 END), '0') END
    FROM (SELECT regexp_replace(COALESCE(codigo, ''), '[^0-9]', '', 'g') AS d) x
$$;
