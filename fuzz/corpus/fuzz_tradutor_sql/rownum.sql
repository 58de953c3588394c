Select /*PRG #8027*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico 
 where sequencial_item_pagamento = :sequencial 
   and (retorno <> 'O' or retorno is null)
