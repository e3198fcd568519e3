#pragma once
// System configuration values: key/value rows of the configuration table
// (gTablaCfg) in the main database (Cfg) and in the statistics database
// (CfgTS, GrabaCfgTS), and the fixed list of keys CargaCfgSistema reads into
// the global values at start-up.

#include "platform/ado/variant.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace global {

// The value of the key on the main database (one blank when the key is
// missing; "" when the connection is not open, or for a NULL value).
// `valorAux` receives the key's auxiliary value.
QString Cfg(const QString& clave, QString& valorAux);
QString Cfg(const QString& clave);
// While an object of this class lives, Cfg answers `claves` from one
// statement that read them all when the object was made (a failed read
// leaves every key to be read alone, as before). Keys read this way do not
// see changes made meanwhile: keep the object for a handful of reads in a row.
class CfgEnUnaLectura {
public:
    explicit CfgEnUnaLectura(const QStringList& claves);
    ~CfgEnUnaLectura();
    CfgEnUnaLectura(const CfgEnUnaLectura&) = delete;
    CfgEnUnaLectura& operator=(const CfgEnUnaLectura&) = delete;

private:
    bool activa_ = false;
};

// The same on the statistics database (no open-connection test).
QString CfgTS(const QString& clave, QString& valorAux);
QString CfgTS(const QString& clave);

// Stores a key on the statistics database: adds the row or updates the first
// one. The key is stored trimmed and upper case; the value trimmed when
// `recorta`; the auxiliary value only when not empty. Reports nothing.
void GrabaCfgTS(const QString& clave, const plat::Variant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recorta);

// Reads every configuration value into its global value. `carpetaAplicacion`
// ends in its separator.
void CargaCfgSistema(const QString& carpetaAplicacion);
// The reads CargaCfgSistema sends on the main database for the logged-in
// user `usuario` (to be sent ahead, see db::DB_Dll::AnticipaLecturas).
QStringList LecturasCargaCfgSistema(const QString& usuario);

// ---- The rules of the configuration values, as data -------------------------------
enum class ReglaCfg {
    BanderaSI,         // true when the untrimmed value equals "SI"
    BanderaNoNO,       // false when blank or equal to "NO", true otherwise
    Texto,             // trimmed text
    TextoSinRecortar,  // the text as read
    RecortadoIgualSI,  // the trimmed value equals "SI"
    DistintoDeNO,      // the trimmed value differs from "NO"
    Entero16,          // the number, 0 when the text is not a number
    Moneda,            // the leading number of the trimmed text, as currency
    ArchivoTareas,     // application folder + "TSDOCTareas.tsd" (no key)
    DecimalesVentas,   // rule A: the sales programs take the sales decimals
    FilaUsuario,       // rule B: the logged-in user's business unit and proforma flag
    ColorFondo,        // the number; 0 gives &HFFFF00
    ColorLetra,        // the number
    CondicionIva,      // rule C: CONDIVAEMPRESA, else CONDIVA, else 1
    TopDefault,        // the text as read; "1000" when blank
};

using DestinoCfg = std::variant<std::monostate, bool*, QString*, qint16*, qint32*, plat::Variant*>;

struct ValorCfg {
    const char* clave;  // "" for the rows without a key
    ReglaCfg regla;
    DestinoCfg destino;
};

// The keys CargaCfgSistema reads, in their order.
const std::vector<ValorCfg>& TablaValoresCfg();

// The value a simple rule gives for a text read with Cfg (Boolean, Text,
// Integer or Currency). Raises 6 (overflow) for an Entero16 out of range.
plat::Variant AplicaReglaCfg(ReglaCfg regla, const QString& valor);

// Executable names of the suite's sales and order programs (rule A),
// compared without regard to letter case. The names belong to the wider
// suite; the list ships empty and the installation fills it.
QStringList& ProgramasVentas();

}  // namespace global
