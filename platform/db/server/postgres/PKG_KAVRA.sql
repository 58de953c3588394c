-- KAVRA.PKG_KAVRA's session functions that row queries call, on the server: the connection passes the
-- session's company as kavra.empresa and its rights flags as kavra.rights (insert, update, delete; 1 = not
-- allowed).

CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_EMPRESA() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.empresa', '1')::numeric $$;

CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_INSERT() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT substr(KAVRA_ORA.SETTING('kavra.rights', '000'), 1, 1)::numeric $$;

CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_UPDATE() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT substr(KAVRA_ORA.SETTING('kavra.rights', '000'), 2, 1)::numeric $$;

CREATE OR REPLACE FUNCTION KAVRA.PKG_KAVRA__GET_NO_DELETE() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT substr(KAVRA_ORA.SETTING('kavra.rights', '000'), 3, 1)::numeric $$;
