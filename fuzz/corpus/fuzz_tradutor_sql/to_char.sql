SELECT /*PRG #4050*/ trunc(sysdate) || ' - R$ ' || TO_CHAR(kavra_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9999D00000') Cotacao_Dia From dual
