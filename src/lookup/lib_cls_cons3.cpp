#include "lookup/lib_cls_cons3.h"

#include "db/db_dll.h"
#include "db/texto_sql.h"
#include "global/configuracion.h"
#include "global/lanzamiento.h"
#include "global/lookup_hooks.h"
#include "lookup/armado_consulta.h"
#include "lookup/genera_consultas.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lib_frm_cons3_tree.h"
#include "lookup/modelo_filas.h"
#include "platform/ado/ado_recordset.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/key_codes.h"
#include "platform/os/text_file.h"

#include <QGuiApplication>
#include <QScreen>

namespace lookup {

namespace {

VentanaArbol& Arbol() {
    static VentanaArbol ventana = MuestraVentanaArbol;
    return ventana;
}

plat::Variant NivelStock(const QString& clave) {
    const QString t = global::Cfg(clave);
    return t.isEmpty() ? plat::Variant(0) : plat::Variant(t);
}

// Field names of a statement's result, read through the shared database layer.
QStringList CamposDe(const QString& sentencia) {
    db::DB_Dll& base = db::DB();
    std::shared_ptr<plat::Recordset> rs;
    base.AbrirRecordset(sentencia, rs);
    QStringList nombres;
    if (rs && rs->State() != plat::adStateClosed) {
        for (int i = 0; i < rs->FieldCount(); ++i) nombres << rs->Fields(i).Name();
        base.CierraRecordset(rs);
    }
    return nombres;
}

double AnchoPantallaTwips() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return plat::PixelsToTwips(pantalla ? pantalla->availableGeometry().width() : 1024, static_cast<const QWidget*>(nullptr));
}

// The start-up's view of the engine.
class HooksMotor : public global::LookupEngineHooks {
public:
    void SetConnection(const QString& connString, bool usarMascarasConsultas,
                       const QString& rutaMascaraConsultas) override {
        Lib_ClsCons3& c = Lib_ClsCons3::Shared();
        c.gConnString = connString;
        c.gUsarMascarasConsultas = usarMascarasConsultas;
        c.gRutaMascaraConsultas = rutaMascaraConsultas;
    }
    void GeneraConsultas(const QString& ruta) override { lookup::GeneraConsultas(ruta); }
};

HooksMotor& Hooks() {
    static HooksMotor hooks;
    return hooks;
}

// Linking the engine installs its start-up hooks.
const bool kHooksInstalados = [] {
    InstalaMotorConsultas();
    return true;
}();

}  // namespace

void SetVentanaArbol(VentanaArbol ventana) {
    Arbol() = ventana ? std::move(ventana) : VentanaArbol(MuestraVentanaArbol);
}
bool HayVentanaArbol() { return static_cast<bool>(Arbol()); }

void InstalaMotorConsultas() {
    (void)kHooksInstalados;
    global::SetLookupEngineHooks(&Hooks());
}

Lib_ClsCons3::Lib_ClsCons3() {
    try {
        const global::CfgEnUnaLectura lectura({QStringLiteral("MostrarStockenConsultas"), QStringLiteral("Stk_Nivel1"),
                                               QStringLiteral("Stk_Nivel2"), QStringLiteral("Stk_Nivel3"),
                                               QStringLiteral("Stk_Nivel4"), QStringLiteral("UsaConsultaLike")});
        MuestraStock = global::Cfg(QStringLiteral("MostrarStockenConsultas"));
        StkNivel1 = NivelStock(QStringLiteral("Stk_Nivel1"));
        StkNivel2 = NivelStock(QStringLiteral("Stk_Nivel2"));
        StkNivel3 = NivelStock(QStringLiteral("Stk_Nivel3"));
        StkNivel4 = NivelStock(QStringLiteral("Stk_Nivel4"));
        usaConsultaLike_ = global::Cfg(QStringLiteral("UsaConsultaLike")).compare(u"SI", Qt::CaseInsensitive) == 0;
    } catch (...) {
        // A configuration that cannot be read leaves the defaults.
    }
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

Lib_ClsCons3& Lib_ClsCons3::Shared() {
    static Lib_ClsCons3 instancia;
    return instancia;
}

void Lib_ClsCons3::ConsultaSearch(QString SQL, Coleccion* cmpsDevueltos, const QString& Clave, QString* CampoBusqueda,
                                  QString* Where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault) {
    PedidoConsulta pedido;
    pedido.SQL = SQL;
    pedido.CampoBusqueda = CampoBusqueda ? *CampoBusqueda : QString();
    pedido.Where = Where ? *Where : QString();
    pedido.SentenciaOpcional = SentenciaOpcional;
    pedido.usarMascarasConsultas = gUsarMascarasConsultas;
    pedido.rutaMascaraConsultas = gRutaMascaraConsultas;
    try {
        pedido.topConsArt = global::Cfg(QStringLiteral("TopConsArt"));
    } catch (...) {
    }
    ConsultaArmada armada;
    try {
        armada = ArmaConsulta(pedido, CamposDe);
    } catch (...) {
        armada.SQL = SQL;
    }
    if (Where) *Where = armada.Where;
    if (armada.faltaConfigurar) {
        plat::Dialogs().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), plat::mb::Information,
                               QStringLiteral("Aviso al operador"));
        return;
    }
    if (CampoBusqueda) *CampoBusqueda = armada.CampoBusqueda;
    SQL = armada.SQL;

    if (TreeView) {
        Valores.reset();
        if (Arbol()) {
            const ResultadoArbol r = Arbol()(SQL, CampoDevuelto, Checks);
            ValorDevuelto = r.ValorDevuelto;
            Valores = r.Valores;
        } else {
            // No family-tree window in this program: the lookup ends as cancelled.
            ValorDevuelto = QString();
        }
        Checks = false;
    } else {
        Lib_FrmCons3 frm;
        frm.StkNivel1 = StkNivel1;
        frm.StkNivel2 = StkNivel2;
        frm.StkNivel3 = StkNivel3;
        frm.StkNivel4 = StkNivel4;
        frm.MuestraStock = MuestraStock;
        frm.CfgUsaConsultaLIKE = usaConsultaLike_;
        frm.OrdenarPorLwv = !db::texto::Contiene(SQL, QStringLiteral("ORDER BY"));
        frm.FiltroInicial = Clave;
        frm.CampoBusqueda = armada.CampoBusqueda;
        if (gConnString.isEmpty()) gConnString = db::DB().gConnString;
        frm.SQL = SQL;
        frm.gConnString = gConnString;
        frm.CampoDevuelto = CampoDevuelto;
        frm.CheckBoxes = Checks;
        frm.UsaCantidades = UsaCantidades;
        frm.ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        frm.CmpsDevueltos = cmpsDevueltos ? *cmpsDevueltos : Coleccion();
        frm.Valores.reset();
        frm.Cantidades.reset();
        if (AlMostrarVentana) AlMostrarVentana(frm);
        if (Checks) {
            frm.Load();
            for (int f = 0; f < frm.Modelo().Filas(); ++f) frm.Modelo().Marca(f, false);
        }
        if (!frm.Cargada()) frm.Load();
        plat::Dialogs().ShowModal(frm);
        Checks = false;
        Valores = frm.Valores;
        Cantidades = frm.Cantidades;
        ValorDevuelto = frm.ValorDevuelto;
        frm.CampoDevuelto.clear();
        frm.Valores.reset();
        frm.Cantidades.reset();
        frm.Descargar();
    }
    CampoDevuelto.clear();
    if (cmpsDevueltos) cmpsDevueltos->reset();
}

QString Lib_ClsCons3::SelectorOpciones(const QString& Titulo, const QStringList& filas, const QVector<bool>& marcas,
                                       bool casillas, int largo, Coleccion* valores) {
    Lib_FrmCons3 frm;
    frm.SQL.clear();
    frm.Load();
    frm.PreparaSelector(Titulo, casillas);
    // Every option is listed, a single one included.
    for (int i = 0; i < filas.size(); ++i) frm.Modelo().AgregaFila({filas[i]}, -1, i < marcas.size() && marcas[i]);
    frm.Modelo().PublicaFilas();
    const double pantalla = AnchoPantallaTwips();
    const double ancho = largo * 120.0 < pantalla ? largo * 120.0 : pantalla;
    frm.resize(std::max(plat::TwipsToPixels(ancho, &frm), 240), frm.height());
    if (AlMostrarVentana) AlMostrarVentana(frm);
    plat::Dialogs().ShowModal(frm);
    QString resultado;
    if (valores)
        *valores = frm.Valores;
    else
        resultado = frm.ValorDevuelto.text();
    frm.Descargar();
    return resultado;
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, Coleccion*, const QStringList& Opc) {
    QStringList filas;
    QVector<bool> marcas;
    int largo = static_cast<int>(Titulo.size());
    for (const QString& o : Opc) {
        filas << o.mid(1);
        marcas << o.startsWith(u'1');
        largo = std::max(largo, static_cast<int>(o.size()));
    }
    Coleccion valores;
    SelectorOpciones(Titulo, filas, marcas, true, largo, &valores);
    Valores = valores;
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc) {
    int largo = static_cast<int>(Titulo.size());
    for (const QString& o : Opc) largo = std::max(largo, static_cast<int>(o.size()));
    return SelectorOpciones(Titulo, Opc, {}, false, largo, nullptr);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    if (!global::ExisteArchivo(QueArchivo)) {
        plat::Dialogs().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                               QStringLiteral(" que desea consultar consulta "));
        return QString();
    }
    const QStringList lineas = plat::ReadLines1252(QueArchivo);
    int largo = static_cast<int>(Titulo.size());
    for (const QString& l : lineas) largo = std::max(largo, static_cast<int>(l.size()));
    return SelectorOpciones(Titulo, lineas, {}, false, largo, nullptr);
}

}  // namespace lookup
