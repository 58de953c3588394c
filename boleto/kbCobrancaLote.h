#pragma once
// The collection batch: one remittance or return file exchanged with a bank,
// with the titles it carries, and its plain-text report.

#include "boleto/kbCobranca.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <typeinfo>
#include <vector>

namespace kavra::boleto {

enum TLayoutArquivo : std::uint8_t { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento : std::uint8_t { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// Titles without owner, owned by the list: an item removed, replaced or left
// at destruction is destroyed with it.
class TkbTituloList {
public:
    TkbTituloList() = default;
    TkbTituloList(const TkbTituloList &) = delete;
    TkbTituloList &operator=(const TkbTituloList &) = delete;

    int Count() const { return int(m_itens.size()); }
    // Appends a copy (TkbTitulo::Assign); the caller keeps ATitulo.
    int Add(const TkbTitulo &ATitulo);
    // Insert and SetItem take ATitulo itself; SetItem destroys the item it replaces.
    void Insert(int Index, TkbTitulo *ATitulo);
    TkbTitulo *GetItem(int Index) const;
    void SetItem(int Index, TkbTitulo *ATitulo);
    TkbTitulo &operator[](int Index) const { return *GetItem(Index); }
    // Position of that very object, or -1.
    int IndexOf(const TkbTitulo *ATitulo) const;
    // Removes and destroys that object; its former position, or -1.
    int Remove(const TkbTitulo *ATitulo);
    // First position from AStartAt whose item is a T exactly (AExact) or a T
    // or one derived from it; -1 when none.
    template <class T>
    int FindInstanceOf(bool AExact, int AStartAt = 0) const {
        for (int i = qMax(AStartAt, 0); i < Count(); ++i) {
            const TkbTitulo *item = m_itens[size_t(i)].get();
            if (AExact ? typeid(*item) == typeid(T) : dynamic_cast<const T *>(item) != nullptr) return i;
        }
        return -1;
    }
    void Clear() { m_itens.clear(); }

private:
    void conferirIndice(int Index, int Limite) const;
    std::vector<std::unique_ptr<TkbTitulo>> m_itens;
};

// Where the titles of a return go as they are read, instead of the batch's
// list: a large return keeps them compact.
class TkbDestinoRetorno {
public:
    virtual ~TkbDestinoRetorno() = default;
    // The batch's file data (number, date, layout) is set when the first comes.
    virtual void Titulo(const TkbCobranca &Lote, const TkbTitulo &T, qint64 Linha) = 0;
    // The file failed after some titles came: none of them may stay.
    virtual void Descarta() = 0;
};

class TkbCobranca : public QObject {
public:
    explicit TkbCobranca(QObject *AOwner = nullptr) : QObject(AOwner) {}

    QString NomeArquivo;
    int NumeroArquivo = 0;
    kavra::DateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TkbTituloList Titulos;
    // Null: the titles read go to Titulos.
    TkbDestinoRetorno *Destino = nullptr;

    // Has the first title's bank write the file and saves it at NomeArquivo
    // (CR LF, Windows-1252); false when the bank writes no file.
    bool GerarRemessa();
    // Reads NomeArquivo through the bank its header names, line by line: the
    // whole file's frame is checked first, then each title goes to Titulos
    // (or Destino). A file that fails leaves Titulos empty.
    bool LerRetorno();
    // Where a bank's reader hands each title it has read, with its line.
    void TituloLido(const TkbTitulo &T, qint64 Linha);
    QStringList GerarRelatorio() const;
    QStringList Relatorio() const { return GerarRelatorio(); }
};

// The report in its parts, for titles kept outside the batch: the file's
// header lines, and the lines of one title.
QStringList CabecalhoRelatorio(const TkbCobranca &Lote);
QStringList RelatorioTitulo(const TkbTitulo &T);
// The text the report gives an occurrence.
QString TextoOcorrencia(TTipoOcorrencia T);

} // namespace kavra::boleto
