-- KAVRA_VEN.PKG_TABELA_PRECO's functions that row queries call, on the server.

-- VALOR_UNITARIO_TABELA(price table, product, product line, payment condition, client, sales region): the
-- table's price for the product (its base price, else its minimum); NULL when the table does not hold it.
-- The line, condition, client and region take no part here.
CREATE OR REPLACE FUNCTION KAVRA_VEN.PKG_TABELA_PRECO__VALOR_UNITARIO_TABELA(
  tabela numeric, produto numeric, linha numeric, condicao numeric, cliente numeric, regiao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT COALESCE(I.PRECO_BASE, I.PRECO_MINIMO) FROM KAVRA_VEN.ITEM_PRECO I
   WHERE I.SEQUENCIAL_TABELA_PRECO = tabela AND I.SEQUENCIAL_PRODUTO = produto
$$;
