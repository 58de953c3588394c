#pragma once

// The goods-return screens as kavra-host opens them on their own: created
// owned by the application object and shown modal (after the clock check).
void ExMotivoDevolucao(bool Modal);
// The return order entry on a new order of a demonstration return (the
// company's first return and its returned products), or read-only on an
// existing order when SequencialPedido is given.
void ExDevolucaoDigitacaoPedido(double SequencialPedido);
// The return details of a receivable title in history mode.
void ExDetalhesDevolucao(double SequencialTituloReceber);
