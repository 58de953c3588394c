#pragma once
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QImage;

class QWidget;

// Desktop and file routines of the module: control modes, workstation name,
// opening and printing files, folders, PDF merging, file-name and cheque-text
// cleaning, text splitting and the module's string cipher.

// Enables or disables every control below Container; plain edits become
// read-only instead of disabled.
void HabilitaControles(QWidget *Container, bool Enable);
// Editable (Mode 1) or read-only (Mode 0) data controls below Container;
// buttons and check boxes enabled only for Mode 1.
void ModoEdicaoControles(QWidget *Container, int Mode);
// Editable (Mode != 0) or read-only (Mode = 0) mode of one plain data control;
// read-only never disables.
void ModoEdicaoControle(QWidget *Control, int Mode);
void ModoEdicaoControleLogico(QWidget *Control, bool Editable);

// The terminal client's name (ClientName) when it is a usable one, else the
// computer's; upper case.
QString NomeEstacao();

// False when the file does not exist; otherwise hands it to the desktop (open)
// or the print spooler (print) and returns true, whatever they then do.
bool AbreArquivo(const QString &FileName, QWidget *Window = nullptr);
bool ImprimeArquivo(const QString &FileName, QWidget *Window = nullptr);

// The machine-wide application-data folder.
QString PastaDadosComuns();

// Merges the PDF files, in list order, into OutName in the user's temporary
// folder and returns the output path. Failures raise kavra::Exception.
QString MesclaPDF(const QStringList &Files, const QString &OutName);

// General check digit of a 44-digit boleto barcode: the text trimmed and cut to
// 44 characters, a non-digit counting as 0.
int DigitoCodigoBarras(const QString &Barcode);

QString NomeArquivoValido(const QString &S);
QString RemoveCaracteresCheque(const QString &S);
// Text without line breaks, split at each character of Delimiters (empty
// pieces kept); an empty Text gives no piece.
QStringList SeparaTexto(const QString &Text, const QString &Delimiters);

// The site's cipher key: the first line of the file named by the environment
// variable KAVRA_CIPHER_KEY_FILE. There is no built-in key: without the
// setting this raises kavra::Exception.
QString ChaveCriptografia();

// The module's string cipher: Mode "E" enciphers (a random first byte, so the
// same text differs on each call), "D" deciphers, any other mode gives empty
// text. The key is KeyPrefix followed by ChaveCriptografia(). A bad hexadecimal
// pair raises kavra::ConvertError.
QString Criptografa(const QString &Mode, const QString &Text, const QString &KeyPrefix);

class QTextEdit;
class QColor;
// Appends Text as a new line to the caller's rich-text log, in Colour (bold
// unless black), and lets the log repaint during long jobs. Where the company
// is in country 5860 a non-empty Text is also shown as a warning.
void MostraMensagemLog(QTextEdit *Log, const QString &Text, const QColor &Colour);

// ---------------------------------------------------------------------------
// Database routines. Each runs its own throw-away query on "Data_Base" and
// keeps no state between calls; database errors reach the caller unchanged
// unless said otherwise.


namespace kavra::db {
class DataSet;
class Database;
class Field;
class ParamList;
class Query;
} // namespace kavra::db

// The module's database ("Data_Base"); throws when it is not set up.
kavra::db::Database &BaseDados();

// The first column of the first row of Table whose KeyField equals KeyValue
// (bound as text; a null key matches no row), optionally also meeting
// Condition; null when there is no row.
QVariant BuscaValor(const QString &Table, const QString &Fields, const QString &KeyField, const QVariant &KeyValue,
                    const QString &Condition = {});
// The same row as parameters named and typed like its columns, holding the
// columns' values as text; nullptr when there is no row.
std::unique_ptr<kavra::db::ParamList> BuscaRegistro(const QString &Table, const QString &Fields,
                                                    const QString &KeyField, const QVariant &KeyValue,
                                                    const QString &Condition = {});
// A column of the configuration row; null when the table is empty. Column
// must be a plain column name.
QVariant LeConfiguracao(const QString &Column);
int EntidadeAtiva(double IdEntidade);             // 0 when there is no such entity
QString RamoAtividadeEmpresa(double Company);     // '' when there is no such company
QString NomeEmpresa(double Company);              // "<Todas>" for 0 or less; upper case
// The session company's logo; nullptr when there is none or it cannot be read.
std::unique_ptr<QImage> LogotipoEmpresa();

kavra::DateTime DataServidor();
QString UsuarioAtual();
int CodigoUsuarioAtual();
QVariant EmpresaAtual();   // an int; 0 when the session has no company
// The next value of a sequence; a missing one raises "Sequence NAME não existe!".
double ProximoSequencial(const QString &SequenceName);

int ConsultaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString &NumeroTitulo,
                                const QString &Usuario, kavra::DateTime DataVencimento);
QString FormataNumeroTituloReceber(double CodigoEmpresa, const QString &NumeroTitulo, double Parcela,
                                   const QString &Separador, const QString &Formato);
// Whether boleto printing was set up for homologation for the account and
// collection species; when not and ShowMessage, warns the user.
bool ValidaHomologacaoBoleto(const QString &Account, bool ShowMessage, double SeqContaCorrente,
                             double IdEspecieCobranca);

// Key lists in KAVRA.CLAUSULA_IN for IN subqueries.
void LimpaClausulaIn(int Key);
// Numbers, dates and texts only; anything else raises "Tipo de dado inválido!".
void InsereClausulaIn(int Key, const QVariant &Value);

// A new open query on "data_base" into Query (the caller frees it).
kavra::db::Query *AbreConsulta(std::unique_ptr<kavra::db::Query> &Query, const QString &SQL);
// The same with its parameters bound by name (a kavra::DateTime binds as a date).
std::unique_ptr<kavra::db::Query> AbreConsulta(const QString &SQL,
                                               const QList<std::pair<QString, QVariant>> &Params = {});
// Every occurrence of Find (case-sensitive) replaced, without rescanning.
QString SubstituiTexto(const QString &Text, const QString &Find, const QString &Replace);
// The same on each line of the query's SQL.
void SubstituiTextoSQL(kavra::db::Query &Query, const QString &Find, const QString &Replace);
// Switches the optional blocks of the tags on (Enable) or off.
void AlternaBlocosSQL(kavra::db::Query &Query, const QStringList &Tags, bool Enable);
// Whether the current record being edited or inserted has a changed field.
bool RegistroAlterado(kavra::db::DataSet *Query);
// Whether leaving a record window has something to save: changes posted to
// the cache, or a current record whose stored fields (those its update
// object writes; all when it has none) differ from what was read. A name or
// figure shown beside a code, or a value written back as it was, is none.
bool AlteracoesAGravar(kavra::db::DataSet *Query);
// Whether the user gave the field its value: a new record, or a value other
// than the one read. Defaults and figures that follow a field follow it only
// then, so a record merely looked at is left as it was read.
bool ValorInformado(const kavra::db::Field &Field);
bool PermissaoImpressao(const QString &FormName);
