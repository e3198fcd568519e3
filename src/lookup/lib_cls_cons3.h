#pragma once
// The lookup engine. A caller names a table, a view or a complete SELECT
// statement; the engine builds a bounded statement, shows the rows in a modal
// list window (or the family-tree window) and hands back what the user chose.
//
//     lookup::Lib_ClsCons3& c = lookup::Consultas();
//     c.CampoDevuelto = "CODIGO";
//     QString campo, where = " PROYECTO = 'RP_CAJA'";
//     c.ConsultaSearch("TA_CONFIG_RPTS", nullptr, QString(), &campo, &where);
//     const QString codigo = c.ValorDevuelto.text();
//
// Three pickers reuse the list window without a database: CheckOpciones,
// MenuOpciones and ConsultaDesdeArchivo.

#include "lookup/coleccion.h"
#include "platform/ado/variant.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lookup {

class Lib_FrmCons3;

// What the family-tree window hands back.
struct ResultadoArbol {
    plat::Variant ValorDevuelto;
    Coleccion Valores;
};
// Shows the family-tree window modally on the statement and returns the
// choice. By default the library's own window (Lib_FrmCons3Tree); a test
// may install another, and nullptr puts the default back.
using VentanaArbol = std::function<ResultadoArbol(const QString& SQL, const QString& CampoDevuelto, bool CheckBoxes)>;
void SetVentanaArbol(VentanaArbol ventana);
bool HayVentanaArbol();

class Lib_ClsCons3 {
public:
    // Reads the stock colours, the stock flag and the LIKE-search setting from the configuration.
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    // The program's shared instance, created on first use.
    static Lib_ClsCons3& Shared();

    // ---- Public properties --------------------------------------------------------
    plat::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    Coleccion CmpsDevueltos = QStringList();
    Coleccion Valores = QStringList();
    Coleccion Cantidades;
    bool Checks = false;
    plat::Variant ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // ---- Methods --------------------------------------------------------------------
    // In/out parameters are pointers (nullptr: not given). After the call the
    // caller's CmpsDevueltos is no collection.
    void ConsultaSearch(QString SQL, Coleccion* CmpsDevueltos = nullptr, const QString& Clave = QString(),
                        QString* CampoBusqueda = nullptr, QString* Where = nullptr,
                        const QString& SentenciaOpcional = QString(), bool TreeView = false,
                        const QString& ValoresDefault = QString());
    // Options: first character "1" starts checked, the rest is shown. The
    // texts of the rows checked on accept go to Valores. Returns "".
    QString CheckOpciones(const QString& Titulo, Coleccion* CmpsDevueltos, const QStringList& Opc);
    // Returns the option accepted, or "".
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // One option per line of the file; returns the line accepted, or "".
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo,
                                 const QString& Separador = QString());

    // Called with the list window after its properties are set and before it
    // is shown (a wait banner or a test may attach here). None by default.
    std::function<void(Lib_FrmCons3&)> AlMostrarVentana;

    bool UsaConsultaLike() const { return usaConsultaLike_; }

private:
    QString SelectorOpciones(const QString& Titulo, const QStringList& filas, const QVector<bool>& marcas, bool casillas,
                             int largo, Coleccion* valores);
    bool usaConsultaLike_ = false;
};

// The shared instance.
inline Lib_ClsCons3& Consultas() { return Lib_ClsCons3::Shared(); }

// Installs the engine's start-up hooks (connection values and the default
// catalogue). Linking the engine installs them already; calling it again is harmless.
void InstalaMotorConsultas();

}  // namespace lookup
