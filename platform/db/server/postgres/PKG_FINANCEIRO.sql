-- KAVRA_FIN.PKG_FINANCEIRO's functions that row queries call, on the server.

-- VENCIMENTO_PRORROGADO(company, due date): the due day moved to the next business day when it falls on a
-- Saturday, a Sunday or a bank holiday of KAVRA_FIN.FERIADO; NULL for a NULL date.
CREATE OR REPLACE FUNCTION KAVRA_FIN.PKG_FINANCEIRO__VENCIMENTO_PRORROGADO(empresa numeric, vencimento timestamp)
RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
DECLARE dia timestamp := date_trunc('day', vencimento);
BEGIN
  WHILE dia IS NOT NULL AND (extract(isodow FROM dia) >= 6
        OR EXISTS (SELECT 1 FROM KAVRA_FIN.FERIADO F WHERE date_trunc('day', F.DATA) = dia)) LOOP
    dia := dia + interval '1 day';
  END LOOP;
  RETURN dia;
END $$;
