-- KAVRA.PKG_KAVRA's session company and rights flags (1 = the right is withheld), which the workstation passes
-- as the settings kavra.empresa, kavra.no_insert, kavra.no_update and kavra.no_delete.
CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_EMPRESA() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.empresa', '1')::numeric $$;
CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_INSERT() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.no_insert', '0')::numeric $$;
CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_UPDATE() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.no_update', '0')::numeric $$;
CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_DELETE() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.no_delete', '0')::numeric $$;
