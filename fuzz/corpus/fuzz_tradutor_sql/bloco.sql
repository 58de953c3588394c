BEGIN
insert into kavra.notificacao
(id_notificacao,
id_processo_notificacao,
data_criacao,
usuario_criacao,
tipo,
remetente,
destinatario,
assunto,
mensagem,
enviado,
tabela ,
chave,
codigo_empresa)
values
(:id_notificacao,
:id_processo_notificacao,
sysdate,
trim(user),
:tipo,
:remetente,
:destinatario,
:assunto,
:mensagem,
0 ,
:tabela ,
:chave,
:codigo_empresa);
COMMIT;
END;
