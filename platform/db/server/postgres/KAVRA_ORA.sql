-- Oracle's rules on a PostgreSQL server: the functions, conversions and date
-- arithmetic that translated SQL calls. The session passes what the embedded
-- engine keeps on the connection as settings: kavra.sysdate (a fixed clock,
-- 'YYYY-MM-DD HH24:MI:SS'), kavra.user_name, kavra.user_id, kavra.date_format.
CREATE SCHEMA IF NOT EXISTS KAVRA_ORA;
-- Date arithmetic in days; first on the search path, so d1 - d2 is a number.
CREATE SCHEMA IF NOT EXISTS KAVRA_ORA_OPS;

CREATE TABLE IF NOT EXISTS public.DUAL (DUMMY VARCHAR(1));
INSERT INTO public.DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.DUAL);

CREATE OR REPLACE FUNCTION KAVRA_ORA.SETTING(name text, fallback text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT COALESCE(NULLIF(current_setting(name, true), ''), fallback) $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.SYSDATE() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('kavra.sysdate', true), '')::timestamp,
                  date_trunc('second', LOCALTIMESTAMP))
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.USER_NAME() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.user_name', upper(current_user)) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.USER_ID() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.user_id', '0')::numeric $$;

-- ---- numbers as text --------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.NUMBER_TEXT(v numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  t := trim_scale(v)::text;
  IF t LIKE '0.%' THEN t := substr(t, 2);
  ELSIF t LIKE '-0.%' THEN t := '-' || substr(t, 3);
  END IF;
  RETURN pg_catalog.replace(t, '.', ',');
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.AS_NUMBER(s text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := btrim(s);
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  RETURN pg_catalog.replace(t, ',', '.')::numeric;
EXCEPTION WHEN invalid_text_representation THEN
  RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
END $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.AS_NUMBER(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- Oracle's number masks: 9 0 D G . , $ S MI FM.
CREATE OR REPLACE FUNCTION KAVRA_ORA.IS_NUMBER_MASK(mask text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE m text := upper(mask);
BEGIN
  IF m LIKE 'FM%' THEN m := substr(m, 3); END IF;
  IF m LIKE '%MI' OR m LIKE '%PR' THEN m := left(m, -2); END IF;
  RETURN m ~ '^[GD,.$SBLCUVX09]*$' AND m ~ '[09]';
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.FORMAT_NUMBER(value numeric, mask_in text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  mask text := upper(mask_in);
  fm boolean := false; sign_first boolean := false; sign_last boolean := false; minus_last boolean := false;
  dollar boolean := false;
  dot int; int_mask text; frac_mask text; frac_digits int := 0; int_digits int := 0;
  negative boolean := value < 0; rounded numeric; fixed text; int_str text; frac_str text;
  zero_at int; padded text; body text := ''; k int := 0; started boolean := false; c text; ch text;
  frac text := ''; f int := 0; keep int; pos int; digit int; out text; first int;
BEGIN
  IF mask LIKE 'FM%' THEN fm := true; mask := substr(mask, 3); END IF;
  IF mask LIKE '%MI' THEN minus_last := true; mask := left(mask, -2); END IF;
  IF mask LIKE 'S%' THEN sign_first := true; mask := substr(mask, 2);
  ELSIF mask LIKE '%S' THEN sign_last := true; mask := left(mask, -1); END IF;
  IF position('$' in mask) > 0 THEN dollar := true; mask := pg_catalog.replace(mask, '$', ''); END IF;
  dot := 0;
  FOR i IN 1..length(mask) LOOP
    IF substr(mask, i, 1) IN ('D', '.') THEN dot := i; EXIT; END IF;
  END LOOP;
  int_mask := CASE WHEN dot = 0 THEN mask ELSE left(mask, dot - 1) END;
  frac_mask := CASE WHEN dot = 0 THEN '' ELSE substr(mask, dot + 1) END;
  frac_digits := length(regexp_replace(frac_mask, '[^09]', '', 'g'));
  int_digits := length(regexp_replace(int_mask, '[^09]', '', 'g'));
  rounded := round(abs(value), frac_digits);
  fixed := rounded::text;
  int_str := ltrim(split_part(fixed, '.', 1), '0');
  frac_str := CASE WHEN frac_digits > 0 THEN split_part(fixed, '.', 2) ELSE '' END;
  IF int_str = '' AND frac_digits = 0 THEN int_str := '0'; END IF;
  IF length(int_str) > int_digits THEN RETURN repeat('#', length(mask_in) + 1); END IF;
  zero_at := int_digits;
  DECLARE n int := 0; BEGIN
    FOR i IN 1..length(int_mask) LOOP
      c := substr(int_mask, i, 1);
      IF c = '0' THEN zero_at := n; EXIT; END IF;
      IF c = '9' THEN n := n + 1; END IF;
    END LOOP;
  END;
  padded := lpad(int_str, int_digits, ' ');
  FOR i IN 1..length(int_mask) LOOP
    c := substr(int_mask, i, 1);
    IF c IN ('9', '0') THEN
      ch := substr(padded, k + 1, 1);
      IF ch = ' ' AND k >= zero_at THEN ch := '0'; END IF;
      IF ch <> ' ' THEN started := true; END IF;
      body := body || ch;
      k := k + 1;
    ELSIF c IN ('G', ',') THEN
      body := body || CASE WHEN NOT started THEN ' ' WHEN c = 'G' THEN '.' ELSE ',' END;
    END IF;
  END LOOP;
  IF dot > 0 THEN
    body := body || CASE WHEN substr(mask, dot, 1) = 'D' THEN ',' ELSE '.' END;
    FOR i IN 1..length(frac_mask) LOOP
      IF substr(frac_mask, i, 1) IN ('9', '0') THEN f := f + 1; frac := frac || substr(frac_str, f, 1); END IF;
    END LOOP;
    IF fm THEN
      -- FM drops trailing zeros that only 9s asked for.
      keep := length(frac); pos := length(frac_mask); digit := length(frac);
      WHILE digit >= 1 AND pos >= 1 LOOP
        c := substr(frac_mask, pos, 1); pos := pos - 1;
        CONTINUE WHEN c NOT IN ('9', '0');
        IF c = '9' AND substr(frac, digit, 1) = '0' THEN keep := digit - 1; digit := digit - 1; CONTINUE; END IF;
        EXIT;
      END LOOP;
      frac := left(frac, keep);
    END IF;
    body := body || frac;
  END IF;
  IF dollar THEN
    first := length(body) - length(ltrim(body, ' '));
    body := left(body, first) || '$' || substr(body, first + 1);
  END IF;
  IF minus_last THEN out := body || CASE WHEN negative AND rounded <> 0 THEN '-' ELSE ' ' END;
  ELSIF sign_last THEN out := body || CASE WHEN negative AND rounded <> 0 THEN '-' ELSE '+' END;
  ELSE
    out := ' ' || body;
    IF (negative AND rounded <> 0) OR sign_first THEN
      first := length(out) - length(ltrim(out, ' '));
      out := left(out, first - 1) || CASE WHEN negative AND rounded <> 0 THEN '-' ELSE '+' END || substr(out, first + 1);
    END IF;
  END IF;
  IF fm THEN out := btrim(out); END IF;
  RETURN NULLIF(out, '');
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.PARSE_NUMBER(s text, mask text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := btrim(s); m text := upper(mask); negative boolean := false;
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  IF t LIKE '%-' AND m LIKE '%MI' THEN negative := true; t := left(t, -1); END IF;
  t := pg_catalog.replace(t, '$', '');
  IF position('G' in m) > 0 THEN t := pg_catalog.replace(t, '.', ''); END IF;
  IF position(',' in m) > 0 THEN t := pg_catalog.replace(t, ',', ''); END IF;
  IF position('D' in m) > 0 THEN t := pg_catalog.replace(t, ',', '.'); END IF;
  RETURN CASE WHEN negative THEN -(btrim(t)::numeric) ELSE btrim(t)::numeric END;
EXCEPTION WHEN invalid_text_representation THEN
  RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
END $$;

-- ---- dates ----------------------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.MONTH_NAME(m int, short boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN short THEN (ARRAY['jan','fev','mar','abr','mai','jun','jul','ago','set','out','nov','dez'])[m]
         ELSE (ARRAY['Janeiro','Fevereiro','Março','Abril','Maio','Junho','Julho','Agosto','Setembro','Outubro',
                     'Novembro','Dezembro'])[m] END
$$;
-- Monday = 1.
CREATE OR REPLACE FUNCTION KAVRA_ORA.DAY_NAME(d int, short boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN short THEN (ARRAY['seg','ter','qua','qui','sex','sáb','dom'])[d]
         ELSE (ARRAY['segunda-feira','terça-feira','quarta-feira','quinta-feira','sexta-feira','sábado',
                     'domingo'])[d] END
$$;

-- Case of a name follows the mask: MONTH, Month, month.
CREATE OR REPLACE FUNCTION KAVRA_ORA.CASE_LIKE(mask text, value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(mask) >= 2 AND substr(mask, 1, 2) = upper(substr(mask, 1, 2))
                   AND substr(mask, 1, 2) <> lower(substr(mask, 1, 2)) THEN upper(value)
              WHEN substr(mask, 1, 1) = upper(substr(mask, 1, 1)) THEN upper(left(value, 1)) || lower(substr(value, 2))
              ELSE lower(value) END
$$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.FORMAT_DATE(d timestamp, mask text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  out text := ''; fm boolean := false; i int := 1; n int := length(mask); u text; close int;
  y int := extract(year from d); mo int := extract(month from d); dd int := extract(day from d);
  h int := extract(hour from d); mi int := extract(minute from d); ss int := floor(extract(second from d));
  dow int := extract(isodow from d);
BEGIN
  IF d IS NULL THEN RETURN NULL; END IF;
  WHILE i <= n LOOP
    u := upper(substr(mask, i));
    IF substr(mask, i, 1) = '"' THEN
      close := position('"' in substr(mask, i + 1));
      IF close = 0 THEN out := out || substr(mask, i + 1); i := n + 1;
      ELSE out := out || substr(mask, i + 1, close - 1); i := i + close + 1; END IF;
    ELSIF u LIKE 'FM%' THEN fm := NOT fm; i := i + 2;
    ELSIF u LIKE 'YYYY%' OR u LIKE 'RRRR%' THEN
      out := out || CASE WHEN fm THEN y::text ELSE lpad(y::text, 4, '0') END; i := i + 4;
    ELSIF u LIKE 'YYY%' THEN out := out || CASE WHEN fm THEN (y % 1000)::text ELSE lpad((y % 1000)::text, 3, '0') END; i := i + 3;
    ELSIF u LIKE 'YY%' OR u LIKE 'RR%' THEN
      out := out || CASE WHEN fm THEN (y % 100)::text ELSE lpad((y % 100)::text, 2, '0') END; i := i + 2;
    ELSIF u LIKE 'Y%' THEN out := out || (y % 10)::text; i := i + 1;
    ELSIF u LIKE 'MONTH%' THEN
      out := out || KAVRA_ORA.CASE_LIKE(substr(mask, i, 5),
                      CASE WHEN fm THEN KAVRA_ORA.MONTH_NAME(mo, false) ELSE rpad(KAVRA_ORA.MONTH_NAME(mo, false), 9) END);
      i := i + 5;
    ELSIF u LIKE 'MON%' THEN out := out || KAVRA_ORA.CASE_LIKE(substr(mask, i, 3), KAVRA_ORA.MONTH_NAME(mo, true)); i := i + 3;
    ELSIF u LIKE 'MM%' THEN out := out || CASE WHEN fm THEN mo::text ELSE lpad(mo::text, 2, '0') END; i := i + 2;
    ELSIF u LIKE 'MI%' THEN out := out || CASE WHEN fm THEN mi::text ELSE lpad(mi::text, 2, '0') END; i := i + 2;
    ELSIF u LIKE 'DDD%' THEN
      out := out || CASE WHEN fm THEN extract(doy from d)::text ELSE lpad(extract(doy from d)::text, 3, '0') END; i := i + 3;
    ELSIF u LIKE 'DAY%' THEN
      out := out || KAVRA_ORA.CASE_LIKE(substr(mask, i, 3),
                      CASE WHEN fm THEN KAVRA_ORA.DAY_NAME(dow, false) ELSE rpad(KAVRA_ORA.DAY_NAME(dow, false), 13) END);
      i := i + 3;
    ELSIF u LIKE 'DY%' THEN out := out || KAVRA_ORA.CASE_LIKE(substr(mask, i, 2), KAVRA_ORA.DAY_NAME(dow, true)); i := i + 2;
    ELSIF u LIKE 'DD%' THEN out := out || CASE WHEN fm THEN dd::text ELSE lpad(dd::text, 2, '0') END; i := i + 2;
    ELSIF u LIKE 'D%' THEN out := out || (dow % 7 + 1)::text; i := i + 1;
    ELSIF u LIKE 'HH24%' THEN out := out || CASE WHEN fm THEN h::text ELSE lpad(h::text, 2, '0') END; i := i + 4;
    ELSIF u LIKE 'HH12%' OR u LIKE 'HH%' THEN
      out := out || CASE WHEN fm THEN (CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text
                         ELSE lpad((CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text, 2, '0') END;
      i := i + CASE WHEN u LIKE 'HH12%' THEN 4 ELSE 2 END;
    ELSIF u LIKE 'SSSSS%' THEN out := out || (h * 3600 + mi * 60 + ss)::text; i := i + 5;
    ELSIF u LIKE 'SS%' THEN out := out || CASE WHEN fm THEN ss::text ELSE lpad(ss::text, 2, '0') END; i := i + 2;
    ELSIF u LIKE 'AM%' OR u LIKE 'PM%' THEN
      out := out || KAVRA_ORA.CASE_LIKE(substr(mask, i, 2), CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END); i := i + 2;
    ELSIF u LIKE 'Q%' THEN out := out || ((mo - 1) / 3 + 1)::text; i := i + 1;
    ELSIF substr(mask, i, 1) ~ '[[:alnum:]]' THEN
      RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = '22007';
    ELSE out := out || substr(mask, i, 1); i := i + 1;
    END IF;
  END LOOP;
  RETURN NULLIF(out, '');
END $$;

-- Reads text by a date mask. Lenient as Oracle: fields may have fewer
-- digits, punctuation matches any punctuation, RR takes four-digit years.
CREATE OR REPLACE FUNCTION KAVRA_ORA.PARSE_DATE(text_in text, mask text, trailing_time boolean) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
  s text := btrim(text_in); n int; p int := 1; i int := 1; mn int := length(mask); u text;
  today timestamp := KAVRA_ORA.SYSDATE();
  yr int := extract(year from today); mo int := extract(month from today); dd int := 1;
  hh int := 0; mi int := 0; ss int := 0; pm boolean := false; twelve boolean := false;
  v int; k int; close int; found boolean;
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  n := length(s);
  WHILE i <= mn LOOP
    u := upper(substr(mask, i));
    IF u LIKE 'FM%' OR u LIKE 'FX%' THEN i := i + 2; CONTINUE; END IF;
    IF u ~ '^(YYYY|RRRR|RR|YY|MM|MI|DD|HH24|HH12|HH|SS)' THEN
      DECLARE w text := substring(u from '^(YYYY|RRRR|RR|YY|MM|MI|DD|HH24|HH12|HH|SS)');
              maxd int; neg boolean := false;
      BEGIN
        i := i + length(w);
        maxd := CASE WHEN w IN ('YYYY', 'RRRR', 'RR', 'YY') THEN 4 ELSE 2 END;
        WHILE p <= n AND substr(s, p, 1) = ' ' LOOP p := p + 1; END LOOP;
        IF p <= n AND substr(s, p, 1) = '-' THEN neg := true; p := p + 1; END IF;
        v := 0; k := 0;
        WHILE p <= n AND k < maxd AND substr(s, p, 1) ~ '[0-9]' LOOP
          v := v * 10 + substr(s, p, 1)::int; p := p + 1; k := k + 1;
        END LOOP;
        IF k = 0 THEN
          RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected'
            USING ERRCODE = '22007';
        END IF;
        IF neg THEN v := -v; END IF;
        IF w IN ('YYYY', 'RRRR', 'RR') THEN yr := CASE WHEN k <= 2 THEN CASE WHEN v < 50 THEN 2000 + v ELSE 1900 + v END ELSE v END;
        ELSIF w = 'YY' THEN yr := CASE WHEN k <= 2 THEN extract(year from today)::int / 100 * 100 + v ELSE v END;
        ELSIF w = 'MM' THEN mo := v;
        ELSIF w = 'MI' THEN mi := v;
        ELSIF w = 'DD' THEN dd := v;
        ELSIF w = 'HH24' THEN hh := v;
        ELSIF w IN ('HH12', 'HH') THEN hh := v; twelve := true;
        ELSIF w = 'SS' THEN ss := v;
        END IF;
      END;
    ELSIF u LIKE 'MONTH%' OR u LIKE 'MON%' THEN
      found := false;
      FOR m IN 1..12 LOOP
        DECLARE name text := KAVRA_ORA.MONTH_NAME(m, u NOT LIKE 'MONTH%'); BEGIN
          IF lower(substr(s, p, length(name))) = lower(name) THEN mo := m; p := p + length(name); found := true; EXIT; END IF;
        END;
      END LOOP;
      IF NOT found THEN RAISE EXCEPTION 'ORA-01843: not a valid month' USING ERRCODE = '22007'; END IF;
      i := i + CASE WHEN u LIKE 'MONTH%' THEN 5 ELSE 3 END;
    ELSIF u LIKE 'AM%' OR u LIKE 'PM%' THEN
      WHILE p <= n AND substr(s, p, 1) = ' ' LOOP p := p + 1; END LOOP;
      pm := upper(substr(s, p, 2)) = 'PM'; p := p + 2; i := i + 2;
    ELSIF substr(mask, i, 1) = '"' THEN
      close := position('"' in substr(mask, i + 1));
      IF close = 0 THEN p := p + mn - i; i := mn + 1;
      ELSE p := p + close - 1; i := i + close + 1; END IF;
    ELSIF substr(mask, i, 1) ~ '[[:alnum:]]' THEN
      RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = '22007';
    ELSE
      i := i + 1;
      IF p <= n AND substr(s, p, 1) !~ '[[:alnum:]]' THEN p := p + 1; END IF;
    END IF;
  END LOOP;
  IF twelve THEN
    IF hh < 1 OR hh > 12 THEN RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12' USING ERRCODE = '22008'; END IF;
    hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
  END IF;
  WHILE p <= n AND substr(s, p, 1) = ' ' LOOP p := p + 1; END LOOP;
  IF p <= n AND trailing_time THEN
    DECLARE parts text[] := regexp_match(substr(s, p), '^(\d{1,2})(?::(\d{1,2}))?(?::(\d{1,2}))? *');
    BEGIN
      IF parts IS NOT NULL THEN
        hh := parts[1]::int; mi := COALESCE(parts[2]::int, 0); ss := COALESCE(parts[3]::int, 0);
        p := p + length(substring(substr(s, p) from '^\d{1,2}(?::\d{1,2})?(?::\d{1,2})? *'));
      END IF;
    END;
  END IF;
  IF p <= n THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string' USING ERRCODE = '22007';
  END IF;
  IF mo < 1 OR mo > 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month' USING ERRCODE = '22008'; END IF;
  IF dd < 1 OR dd > extract(day from make_date(yr, mo, 1) + interval '1 month' - interval '1 day') THEN
    RAISE EXCEPTION 'ORA-01839: date not valid for month specified' USING ERRCODE = '22008';
  END IF;
  IF hh > 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23' USING ERRCODE = '22008'; END IF;
  IF mi > 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59' USING ERRCODE = '22008'; END IF;
  IF ss > 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59' USING ERRCODE = '22008'; END IF;
  RETURN make_timestamp(yr, mo, dd, hh, mi, ss);
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.DATE_FORMAT() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.SETTING('kavra.date_format', 'DD/MM/RR') $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.AS_DATE(s text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.PARSE_DATE(s, KAVRA_ORA.DATE_FORMAT(), true) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.AS_DATE(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.DATE_TO_CHAR(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.FORMAT_DATE(d, KAVRA_ORA.DATE_FORMAT()) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.DATE_TO_CHAR(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(s, '') $$;

-- ---- || -------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.TEXT(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT s $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TEXT(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.NUMBER_TEXT(v) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TEXT(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.DATE_TO_CHAR(d) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.CONCAT(VARIADIC parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(array_to_string(parts, ''), '') $$;

-- ---- conversions ------------------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.NUMBER_TEXT(v) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(s, '') $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.DATE_TO_CHAR(d) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(v numeric, mask text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  IF mask IS NULL THEN RETURN KAVRA_ORA.NUMBER_TEXT(v); END IF;
  IF NOT KAVRA_ORA.IS_NUMBER_MASK(mask) THEN
    RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023';
  END IF;
  RETURN KAVRA_ORA.FORMAT_NUMBER(v, mask);
END $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(d timestamp, mask text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT CASE WHEN mask IS NULL THEN KAVRA_ORA.DATE_TO_CHAR(d) ELSE KAVRA_ORA.FORMAT_DATE(d, mask) END $$;
-- With NLS parameters: the server's names are Portuguese, so only that date language is taken.
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(d timestamp, mask text, nls text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF nls IS NOT NULL AND upper(nls) !~ '^\s*NLS_DATE_LANGUAGE\s*=\s*''?\s*(BRAZILIAN )?PORTUGUESE\s*''?\s*$' THEN
    RAISE EXCEPTION 'ORA-12702: invalid NLS parameter string used in SQL function' USING ERRCODE = '22023';
  END IF;
  RETURN KAVRA_ORA.TO_CHAR(d, mask);
END $$;
-- Text formats as a number under a number mask, else as a date in the session's format.
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_CHAR(s text, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NULLIF(s, '') IS NULL THEN NULL
              WHEN mask IS NULL THEN s
              WHEN KAVRA_ORA.IS_NUMBER_MASK(mask) THEN KAVRA_ORA.FORMAT_NUMBER(KAVRA_ORA.AS_NUMBER(s), mask)
              ELSE KAVRA_ORA.FORMAT_DATE(KAVRA_ORA.AS_DATE(s), mask) END
$$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_DATE(s text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.PARSE_DATE(s, KAVRA_ORA.DATE_FORMAT(), false) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_DATE(s text, mask text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT KAVRA_ORA.PARSE_DATE(s, COALESCE(mask, KAVRA_ORA.DATE_FORMAT()), false) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_DATE(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_DATE(d timestamp, mask text) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_NUMBER(s text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(s) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_NUMBER(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TO_NUMBER(s text, mask text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN mask IS NULL THEN KAVRA_ORA.AS_NUMBER(s) ELSE KAVRA_ORA.PARSE_NUMBER(s, mask) END
$$;

-- ---- numbers and dates ---------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.TRUNC(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRUNC(v numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(v, places::int) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRUNC(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRUNC(d timestamp, fmt text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE f text := upper(btrim(fmt));
BEGIN
  IF d IS NULL OR f IS NULL THEN RETURN NULL; END IF;
  IF f IN ('DD', 'DDD', 'J', '') THEN RETURN date_trunc('day', d); END IF;
  IF f IN ('MM', 'MON', 'MONTH', 'RM') THEN RETURN date_trunc('month', d); END IF;
  IF f IN ('YYYY', 'YEAR', 'YYY', 'YY', 'Y', 'RRRR', 'RR', 'SYYYY') THEN RETURN date_trunc('year', d); END IF;
  IF f = 'Q' THEN RETURN date_trunc('quarter', d); END IF;
  IF f IN ('HH', 'HH24', 'HH12') THEN RETURN date_trunc('hour', d); END IF;
  IF f = 'MI' THEN RETURN date_trunc('minute', d); END IF;
  IF f IN ('D', 'DY', 'DAY') THEN RETURN date_trunc('day', d) - make_interval(days => extract(dow from d)::int); END IF;
  IF f = 'IW' THEN RETURN date_trunc('week', d); END IF;
  RAISE EXCEPTION 'ORA-01898: too many precision specifiers' USING ERRCODE = '22023';
END $$;
-- A text: a bound date in the session's format.
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRUNC(s text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT date_trunc('day', KAVRA_ORA.AS_DATE(s)) $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.ROUND(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT round(v) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.ROUND(v numeric, places numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(v, places::int) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.ROUND(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d + interval '12 hours') $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.LAST_DAY(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d))
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.ADD_MONTHS(d timestamp, months numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN date_trunc('day', d) = date_trunc('day', KAVRA_ORA.LAST_DAY(d))
              THEN KAVRA_ORA.LAST_DAY(d + make_interval(months => trunc(months)::int))
              ELSE d + make_interval(months => trunc(months)::int) END
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.MONTHS_BETWEEN(a timestamp, b timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE months int;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  months := (extract(year from a) - extract(year from b)) * 12 + extract(month from a) - extract(month from b);
  IF extract(day from a) = extract(day from b)
     OR (date_trunc('day', a) = date_trunc('day', KAVRA_ORA.LAST_DAY(a))
         AND date_trunc('day', b) = date_trunc('day', KAVRA_ORA.LAST_DAY(b))) THEN
    RETURN months;
  END IF;
  RETURN months + (extract(day from a) - extract(day from b)
                   + extract(epoch from (a - date_trunc('day', a))) / 86400
                   - extract(epoch from (b - date_trunc('day', b))) / 86400) / 31;
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.MOD(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE a - b * trunc(a / b) END $$;

-- GREATEST/LEAST: any NULL gives NULL.
CREATE OR REPLACE FUNCTION KAVRA_ORA.GREATEST(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LEAST(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END
$$;

-- ---- texts: an empty result is NULL ------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA.LENGTH(s text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(length(s), 0) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LENGTH(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT length(KAVRA_ORA.NUMBER_TEXT(v)) $$;
-- A BLOB's length is its bytes'.
CREATE OR REPLACE FUNCTION KAVRA_ORA.LENGTH(b bytea) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(octet_length(b), 0) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.UPPER(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(upper(s), '') $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LOWER(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(lower(s), '') $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRIM(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(btrim(s, chars), '') $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.TRIM(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.NUMBER_TEXT(v) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LTRIM(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(ltrim(s, chars), '') $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.RTRIM(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(rtrim(s, chars), '') $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.SUBSTR(s text, pos_in numeric, len numeric DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE size int := length(s); pos int := trunc(pos_in);
BEGIN
  IF s IS NULL OR pos_in IS NULL THEN RETURN NULL; END IF;
  IF pos = 0 THEN pos := 1; END IF;     -- Oracle reads 0 as the first character
  IF pos < 0 THEN pos := size + pos + 1; END IF;
  IF pos < 1 OR pos > size THEN RETURN NULL; END IF;
  IF len IS NULL THEN RETURN NULLIF(substr(s, pos), ''); END IF;
  IF trunc(len) < 1 THEN RETURN NULL; END IF;
  RETURN NULLIF(substr(s, pos, trunc(len)::int), '');
END $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.SUBSTR(v numeric, pos numeric, len numeric DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.SUBSTR(KAVRA_ORA.NUMBER_TEXT(v), pos, len) $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.PAD(s text, n_in numeric, fill text, on_left boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE n int := trunc(n_in);
BEGIN
  IF s IS NULL OR n_in IS NULL OR fill IS NULL OR n < 1 OR fill = '' THEN RETURN NULL; END IF;
  RETURN CASE WHEN on_left THEN lpad(s, n, fill) ELSE rpad(s, n, fill) END;
END $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LPAD(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.PAD(s, n, fill, true) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.LPAD(v numeric, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.PAD(KAVRA_ORA.NUMBER_TEXT(v), n, fill, true) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.RPAD(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.PAD(s, n, fill, false) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.RPAD(v numeric, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.PAD(KAVRA_ORA.NUMBER_TEXT(v), n, fill, false) $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.INSTR(s text, sub text, start_in numeric DEFAULT 1, occurrence_in numeric DEFAULT 1)
RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE start int := trunc(start_in); occurrence int := trunc(occurrence_in); found int := 0; from_at int; hit int;
BEGIN
  IF s IS NULL OR sub IS NULL OR s = '' OR sub = '' OR start_in IS NULL OR occurrence_in IS NULL THEN RETURN NULL; END IF;
  IF occurrence < 1 THEN
    RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', occurrence USING ERRCODE = '22003';
  END IF;
  IF start = 0 THEN RETURN 0; END IF;
  IF start > 0 THEN
    from_at := start;
    FOR k IN 1..occurrence LOOP
      hit := position(sub in substr(s, from_at));
      IF hit = 0 THEN RETURN 0; END IF;
      found := from_at + hit - 1;
      from_at := found + 1;
    END LOOP;
    RETURN found;
  END IF;
  from_at := length(s) + start + 1;   -- last position where a match may start, counting back
  FOR k IN 1..occurrence LOOP
    found := 0;
    FOR q IN REVERSE from_at..1 LOOP
      IF substr(s, q, length(sub)) = sub THEN found := q; EXIT; END IF;
    END LOOP;
    IF found = 0 THEN RETURN 0; END IF;
    from_at := found - 1;
  END LOOP;
  RETURN found;
END $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA.REPLACE(s text, from_text text, to_text text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN NULLIF(from_text, '') IS NULL THEN NULLIF(s, '')
              ELSE NULLIF(replace(s, from_text, COALESCE(to_text, '')), '') END
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.REPLACE(v numeric, from_text text, to_text text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.REPLACE(KAVRA_ORA.NUMBER_TEXT(v), from_text, to_text) $$;

-- A CPF as the payment layouts write it: nine digits, four zeros, the check digits.
CREATE OR REPLACE FUNCTION KAVRA_ORA.KAVRA_CPF15(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT COALESCE(substr(d, 1, 9), '') || '0000' || COALESCE(substr(d, 10, 2), '')
  FROM (SELECT translate(COALESCE(s, ''), '.-/', '') AS d) x
$$;
CREATE OR REPLACE FUNCTION KAVRA_ORA.KAVRA_CPF15(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.KAVRA_CPF15(KAVRA_ORA.NUMBER_TEXT(v)) $$;

-- x to n decimals, ties to the even digit, as the amounts computed in C++ round.
CREATE OR REPLACE FUNCTION KAVRA_ORA.KAVRA_ROUND_HALF_EVEN(v numeric, places integer DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT round(CASE WHEN abs(s - trunc(s)) = 0.5 AND mod(trunc(s), 2) = 0 THEN trunc(s) ELSE round(s) END / p, places)
  FROM (SELECT v * p AS s, p FROM (SELECT power(10::numeric, places) AS p) q) x
$$;
-- A binary fraction as the 15 digits it stands for (0.135, not 0.13499...), as in C++.
CREATE OR REPLACE FUNCTION KAVRA_ORA.KAVRA_ROUND_HALF_EVEN(v double precision, places integer DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.KAVRA_ROUND_HALF_EVEN(v::numeric, places) $$;

-- ---- date arithmetic in days ---------------------------------------------------------

CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.DATE_PLUS(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT d + make_interval(secs => (days * 86400)::double precision) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.PLUS_DATE(days numeric, d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA_OPS.DATE_PLUS(d, days) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.DATE_MINUS(d timestamp, days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA_OPS.DATE_PLUS(d, -days) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.DATE_DIFF(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT (extract(epoch from a) - extract(epoch from b)) / 86400 $$;

-- ---- numbers with text --------------------------------------------------------------
-- As Oracle does, the text is read as a number: a NULL select item of a derived
-- table is text here, and a text column may be compared with or added to a number.
-- VARCHAR and CHAR operands reach the text side, integer ones (COUNT, ROW_NUMBER)
-- the numeric side, by the server's own implicit casts; the translator reads a
-- text column it knows as a number itself, these serve what it cannot type.
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_EQ_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a = KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_EQ_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) = b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_NE_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a <> KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_NE_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) <> b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_LT_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a < KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_LT_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) < b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_LE_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a <= KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_LE_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) <= b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_GT_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a > KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_GT_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) > b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_GE_TEXT(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a >= KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_GE_NUM(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) >= b $$;

CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_PLUS_TEXT(a numeric, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT a + KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_PLUS_NUM(a text, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) + b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_MINUS_TEXT(a numeric, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT a - KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_MINUS_NUM(a text, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) - b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_TIMES_TEXT(a numeric, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT a * KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_TIMES_NUM(a text, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) * b $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.NUM_DIV_TEXT(a numeric, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT a / KAVRA_ORA.AS_NUMBER(b) $$;
CREATE OR REPLACE FUNCTION KAVRA_ORA_OPS.TEXT_DIV_NUM(a text, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT KAVRA_ORA.AS_NUMBER(a) / b $$;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE n.nspname = 'kavra_ora_ops') THEN
    CREATE OPERATOR KAVRA_ORA_OPS.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.DATE_PLUS);
    CREATE OPERATOR KAVRA_ORA_OPS.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = KAVRA_ORA_OPS.PLUS_DATE);
    CREATE OPERATOR KAVRA_ORA_OPS.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.DATE_MINUS);
    CREATE OPERATOR KAVRA_ORA_OPS.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = KAVRA_ORA_OPS.DATE_DIFF);
  END IF;
  EXECUTE format('ALTER DATABASE %I SET search_path = kavra_ora_ops, pg_catalog, public', current_database());
END $$;

DO $$
BEGIN
  -- A server set up before these operators gets them on its next set-up.
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE n.nspname = 'kavra_ora_ops' AND o.oprleft = 'numeric'::regtype AND o.oprright = 'text'::regtype) THEN
    CREATE OPERATOR KAVRA_ORA_OPS.= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_EQ_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<>));
    CREATE OPERATOR KAVRA_ORA_OPS.= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_EQ_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<>));
    CREATE OPERATOR KAVRA_ORA_OPS.<> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_NE_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<>), NEGATOR = OPERATOR(KAVRA_ORA_OPS.=));
    CREATE OPERATOR KAVRA_ORA_OPS.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_NE_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<>), NEGATOR = OPERATOR(KAVRA_ORA_OPS.=));
    CREATE OPERATOR KAVRA_ORA_OPS.< (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_LT_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.>), NEGATOR = OPERATOR(KAVRA_ORA_OPS.>=));
    CREATE OPERATOR KAVRA_ORA_OPS.< (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_LT_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.>), NEGATOR = OPERATOR(KAVRA_ORA_OPS.>=));
    CREATE OPERATOR KAVRA_ORA_OPS.<= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_LE_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.>=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.>));
    CREATE OPERATOR KAVRA_ORA_OPS.<= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_LE_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.>=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.>));
    CREATE OPERATOR KAVRA_ORA_OPS.> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_GT_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<=));
    CREATE OPERATOR KAVRA_ORA_OPS.> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_GT_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<=));
    CREATE OPERATOR KAVRA_ORA_OPS.>= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_GE_TEXT,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<));
    CREATE OPERATOR KAVRA_ORA_OPS.>= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_GE_NUM,
      COMMUTATOR = OPERATOR(KAVRA_ORA_OPS.<=), NEGATOR = OPERATOR(KAVRA_ORA_OPS.<));
    CREATE OPERATOR KAVRA_ORA_OPS.+ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_PLUS_TEXT);
    CREATE OPERATOR KAVRA_ORA_OPS.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_PLUS_NUM);
    CREATE OPERATOR KAVRA_ORA_OPS.- (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_MINUS_TEXT);
    CREATE OPERATOR KAVRA_ORA_OPS.- (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_MINUS_NUM);
    CREATE OPERATOR KAVRA_ORA_OPS.* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_TIMES_TEXT);
    CREATE OPERATOR KAVRA_ORA_OPS.* (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_TIMES_NUM);
    CREATE OPERATOR KAVRA_ORA_OPS./ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = KAVRA_ORA_OPS.NUM_DIV_TEXT);
    CREATE OPERATOR KAVRA_ORA_OPS./ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = KAVRA_ORA_OPS.TEXT_DIV_NUM);
  END IF;
END $$;
