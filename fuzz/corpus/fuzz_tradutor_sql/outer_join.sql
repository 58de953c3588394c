select e.codigo_entidade ,
e.nome ,
em.email   ,
nvl(em.tipo_mail,'PE')   tipo_mail
from kavra_ven.entidade e ,
kavra_ven.entidade_email em
where em.id_entidade(+)        = e.id_entidade
and e.id_entidade            = :id_entidade
