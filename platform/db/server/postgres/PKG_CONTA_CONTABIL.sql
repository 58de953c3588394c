-- KAVRA_FIS.PKG_CONTA_CONTABIL on the server.

-- POSSUI_FILHOS(account key): 1 when another account hangs under it (only leaf accounts take postings).
CREATE OR REPLACE FUNCTION KAVRA_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(conta numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  -- Qualified: bare, the argument would read as the table's own CONTA column.
  SELECT CASE WHEN EXISTS (SELECT 1 FROM KAVRA_FIS.CONTA_CONTABIL
                           WHERE CONTA_PAI = PKG_CONTA_CONTABIL__POSSUI_FILHOS.conta) THEN 1 ELSE 0 END
$$;
