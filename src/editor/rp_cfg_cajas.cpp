#include "editor/rp_cfg_cajas.h"

#include "db/db_dll.h"
#include "editor/almacen_presets.h"
#include "editor/lista_marcable.h"
#include "editor/quenil.h"
#include "editor/sentencias_preset.h"
#include "global/es_administrador.h"
#include "global/formato_ventana.h"
#include "global/global_values.h"
#include "global/inicia_sistema.h"
#include "global/sql_texto.h"
#include "lookup/lib_cls_cons3.h"
#include "platform/ado/ado_recordset.h"
#include "platform/ado/read_cache.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/key_codes.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace editor {

using plat::UtilityLibrary;

namespace {

RP_CFG_CAJAS* gVentana = nullptr;

std::function<void()>& Fin() {
    static std::function<void()> fin = [] { QCoreApplication::quit(); };
    return fin;
}

QString Valor(plat::Recordset& rs, const char* campo) {
    return UtilityLibrary::ValorCampo(rs.Fields(QLatin1String(campo))).text();
}

// A check box state as the system numbers it: 0 off, 1 on, 2 grayed.
int Estado(const QCheckBox* casilla) {
    switch (casilla->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

bool Abierto(const std::shared_ptr<plat::Recordset>& rs) { return rs && rs->State() == plat::adStateOpen; }

void Abre(const QString& sql, std::shared_ptr<plat::Recordset>& rs) {
    rs.reset();
    db::DB().AbrirRecordset(sql, rs, nullptr, plat::adOpenForwardOnly, plat::adLockReadOnly, -1, true);
}

// The lists' reads. `usuario` with its apostrophes doubled.
QString LecturaUnidadUsuario(const QString& usuario) {
    return QStringLiteral("Select unegocio,descripcion from ta_usuarios inner join v_ta_unidadnegocio on unegocio = "
                          "codigo where nombre = '") +
           usuario + QStringLiteral("'");
}
QString LecturaUnidades() { return QStringLiteral("Select * from v_ta_unidadnegocio order by codigo"); }
QString LecturaCajaUsuario(const QString& usuario) {
    return QStringLiteral("SELECT IDCAJA,DESCRIPCION FROM TA_USUARIOS INNER JOIN V_TA_CAJAS ON IDCAJA = IDCAJAS "
                          "WHERE NOMBRE = '") +
           usuario + QStringLiteral("'");
}
QString LecturaCajasUnidad(const QString& unidad) {
    return QStringLiteral("Select * from @ADMIN_v_ta_cajas WHERE LTRIM(UNIDADNEGOCIO) = '") + global::Comillas(unidad) +
           QStringLiteral("' order by idcajas");
}
QString LecturaComprobantes() {
    return QStringLiteral("SELECT CODIGO, DESCRIPCION FROM V_TA_CPTE GROUP BY CODIGO,DESCRIPCION ORDER BY CODIGO");
}

// What Inicializa reads, sent ahead in one batch: the lists, the
// administrator test, the preset codes. The unit list starts on its empty
// entry, so the registers are first read for the unit "".
QStringList LecturasInicializa() {
    const QString usuario = global::Comillas(global::gUsuarioLogeado);
    return {LecturaUnidadUsuario(usuario),
            global::LecturaEsAdministrador(global::gUsuarioLogeado),
            LecturaUnidades(),
            LecturaCajaUsuario(usuario),
            LecturaCajasUnidad(QString()),
            LecturaComprobantes(),
            sql::CodigosPresets()};
}

void Cierra(std::shared_ptr<plat::Recordset>& rs) {
    if (Abierto(rs)) db::DB().CierraRecordset(rs);
}

QFrame* Panel(QWidget* padre, const QString& nombre) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

QLabel* Etiqueta(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

}  // namespace

// Key preview: the window sees every key of its controls first, exactly
// once. A key from the window system arrives at the window's QWindow before
// Qt hands it to the focused control; that arrival is the one place where a
// key is new. Keys passed from a control to its parents (a key the control
// did not take) are the same key again and are never previewed: after a
// modal dialog the window may still be inactive, with no focused control,
// when that propagation reaches it.
class RP_CFG_CAJAS::VistaPreviaTeclas : public QObject {
public:
    explicit VistaPreviaTeclas(RP_CFG_CAJAS* ventana) : QObject(ventana), ventana_(ventana) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // An application filter installed while a key is handled here (the
        // lookup holds the keyboard while it reads) goes to the front of
        // Qt's list and moves this one a place on, so Qt offers the same
        // key to this filter again as soon as its handling returns. That
        // second offer is the very next event this filter sees.
        const bool otraVez = evento == previa_ && objeto == objetoPrevio_;
        previa_ = nullptr;
        objetoPrevio_ = nullptr;
        if (otraVez) return false;
        if (evento->type() != QEvent::KeyPress || objeto->isWidgetType()) return false;
        if (objeto != ventana_->windowHandle()) return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        ventana_->Form_KeyDown(plat::VirtualKey(*tecla), plat::ShiftState(tecla->modifiers()));
        previa_ = evento;
        objetoPrevio_ = objeto;
        return false;
    }

private:
    RP_CFG_CAJAS* ventana_;
    // The key just previewed, until the next event arrives here.
    const QEvent* previa_ = nullptr;
    const QObject* objetoPrevio_ = nullptr;
};

// ---- Construction ---------------------------------------------------------------------------

RP_CFG_CAJAS::RP_CFG_CAJAS(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("RP_CFG_CAJAS"));
    setWindowTitle(QStringLiteral("Configuración de Reportes de Caja"));
    ConstruyeControles();
}

RP_CFG_CAJAS::~RP_CFG_CAJAS() {
    if (qApp && vistaPrevia_) qApp->removeEventFilter(vistaPrevia_);
    if (gVentana == this) gVentana = nullptr;
}

void RP_CFG_CAJAS::SetFinDelPrograma(std::function<void()> fin) {
    Fin() = fin ? std::move(fin) : [] { QCoreApplication::quit(); };
}

RP_CFG_CAJAS* RP_CFG_CAJAS::VentanaPrincipal() { return gVentana; }

void RP_CFG_CAJAS::ConstruyeControles() {
    Quenil1_ = new Quenil({QStringLiteral("CONSULTAR"), QStringLiteral("GRABAR"), QStringLiteral("BORRAR"),
                           QStringLiteral("CANCELAR"), QStringLiteral("CERRAR")},
                          this);
    addToolBar(Qt::TopToolBarArea, Quenil1_);
    connect(Quenil1_, &Quenil::ButtonClick, this, &RP_CFG_CAJAS::Quenil1_ButtonClick);
    // A command may move the focus while a dialog keeps the window inactive.
    connect(Quenil1_, &Quenil::ButtonClick, this, [this] { SigueAlFoco(); });

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);
    auto* principal = new QVBoxLayout(central);
    principal->setContentsMargins(10, 10, 10, 10);
    principal->setSpacing(8);

    // Text fields: the data-field name and Tag identify them.
    struct DefCampo {
        const char* dataField;
        const char* tag;
        int largo;
    };
    const DefCampo campos[] = {{"Codigo", "TA_CFG_RPTS", 4}, {"Nombre", "", 50}, {"fecha_desde", "FECHA", 10},
                               {"fecha_hasta", "FECHA", 10}};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QLineEdit(central);
        t->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        t->setProperty("DataField", QString::fromLatin1(campos[i].dataField));
        t->setProperty("Tag", QString::fromLatin1(campos[i].tag));
        t->setMaxLength(campos[i].largo);
        t->setContextMenuPolicy(Qt::NoContextMenu);  // the right button looks the field up
        t->installEventFilter(this);
        txtFields_ << t;
    }
    txtFields_[0]->setFixedWidth(70);
    txtFields_[0]->setToolTip(QStringLiteral("Enter carga el reporte; clic derecho o F3 consulta"));
    txtFields_[2]->setFixedWidth(100);
    txtFields_[3]->setFixedWidth(100);
    txtFields_[2]->setToolTip(QStringLiteral("Clic derecho o F3: fecha de hoy"));
    txtFields_[3]->setToolTip(txtFields_[2]->toolTip());

    for (int i = 0; i < kCantidadPermitir; ++i) {
        auto* c = new QCheckBox(QStringLiteral("Permitir"), central);
        c->setObjectName(QStringLiteral("ChkFields_%1").arg(i));
        c->setProperty("Tag", kTagsPermitir[i]);
        c->setToolTip(QStringLiteral("Quien ejecuta el reporte puede cambiar este panel"));
        connect(c, &QCheckBox::stateChanged, this, [this, i] { ChkFields_Click(i); });
        ChkFields_ << c;
    }
    for (int i = 0; i < kCantidadOpciones; ++i) {
        auto* c = new QCheckBox(kOpciones[i].caption, central);
        c->setObjectName(QLatin1String(kOpciones[i].control));
        c->setProperty("Tag", kOpciones[i].tag);
        opciones_[i] = c;
    }
    connect(opciones_[static_cast<int>(Opcion::FiltroCpte)], &QCheckBox::stateChanged, this,
            [this] { chkFiltroCpte_Click(); });

    // Heading panel.
    QFrame* encabezado = Panel(central, QStringLiteral("Frame1"));
    auto* ge = new QGridLayout(encabezado);
    ge->setContentsMargins(10, 8, 10, 8);
    ge->setHorizontalSpacing(8);
    chkAlMenu_ = new QCheckBox(QStringLiteral("Anclar al Menú"), encabezado);
    chkAlMenu_->setObjectName(QStringLiteral("chkAlMenu"));
    chkAlMenu_->setToolTip(QStringLiteral("Al grabar, el reporte queda en el menú del sistema"));
    ge->addWidget(Etiqueta(QStringLiteral("Label3"), QStringLiteral("Código del Reporte....:"), encabezado), 0, 0);
    ge->addWidget(txtFields_[0], 0, 1);
    ge->addWidget(chkAlMenu_, 0, 3, Qt::AlignRight);
    ge->addWidget(Etiqueta(QStringLiteral("Label4"), QStringLiteral("Nombre del Reporte...:"), encabezado), 1, 0);
    ge->addWidget(txtFields_[1], 1, 1, 1, 3);
    ge->setColumnStretch(2, 1);
    principal->addWidget(encabezado);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(8);
    principal->addLayout(cuerpo, 1);

    // Tabs: payment media and voucher types.
    SSTab1_ = new QTabWidget(central);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    auto pestana = [&](const QString& etiquetaNombre, const QString& etiquetaTexto, QListWidget*& lista,
                       const QString& nombreLista, QCheckBox* permitir) {
        auto* w = new QWidget(SSTab1_);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(8, 8, 8, 8);
        v->addWidget(Etiqueta(etiquetaNombre, etiquetaTexto, w));
        lista = new ListaMarcable(w);
        lista->setObjectName(nombreLista);
        v->addWidget(lista, 1);
        permitir->setParent(w);
        v->addWidget(permitir, 0, Qt::AlignRight);
        return w;
    };
    SSTab1_->addTab(pestana(QStringLiteral("Label1"), QStringLiteral("Medios de Pago a Incluir"), LstCpte_,
                            QStringLiteral("LstCpte"), ChkFields_[4]),
                    QStringLiteral("Medios de Pago"));
    SSTab1_->addTab(pestana(QStringLiteral("Label5"), QStringLiteral("Comprobantes a Incluir"), lstCptes_,
                            QStringLiteral("lstCptes"), ChkFields_[5]),
                    QStringLiteral("Comprobantes"));
    cuerpo->addWidget(SSTab1_, 1);

    // The nine panels in their enclosing frame.
    QFrame* marco = Panel(central, QStringLiteral("Frame2"));
    auto* vm = new QVBoxLayout(marco);
    vm->setContentsMargins(8, 8, 8, 8);
    vm->setSpacing(6);
    int numeroPanel = 3;
    auto panel = [&](const QList<QWidget*>& contenido, QCheckBox* permitir) {
        QFrame* p = Panel(marco, QStringLiteral("Frame%1").arg(numeroPanel++));
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(8, 4, 8, 4);
        for (QWidget* w : contenido) {
            w->setParent(p);
            h->addWidget(w);
        }
        h->addStretch(1);
        permitir->setParent(p);
        h->addWidget(permitir);
        vm->addWidget(p);
        return p;
    };
    {
        QFrame* p = Panel(marco, QStringLiteral("Frame%1").arg(numeroPanel++));
        auto* g = new QGridLayout(p);
        g->setContentsMargins(8, 4, 8, 4);
        auto* desde = Etiqueta(QStringLiteral("Label2_0"), QStringLiteral("Fecha desde"), p);
        auto* hasta = Etiqueta(QStringLiteral("Label2_1"), QStringLiteral("Fecha Hasta"), p);
        txtFields_[2]->setParent(p);
        txtFields_[3]->setParent(p);
        ChkFields_[0]->setParent(p);
        g->addWidget(desde, 0, 0);
        g->addWidget(txtFields_[2], 0, 1);
        g->addWidget(hasta, 1, 0);
        g->addWidget(txtFields_[3], 1, 1);
        g->setColumnStretch(2, 1);
        g->addWidget(ChkFields_[0], 0, 3, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
        vm->addWidget(p);
    }
    cboUnegocio_ = new QComboBox(marco);
    cboUnegocio_->setObjectName(QStringLiteral("cboUnegocio"));
    cboUnegocio_->setMinimumWidth(200);
    connect(cboUnegocio_, &QComboBox::currentIndexChanged, this, [this] { cboUnegocio_Click(); });
    cboCaja_ = new QComboBox(marco);
    cboCaja_->setObjectName(QStringLiteral("cboCaja"));
    cboCaja_->setMinimumWidth(200);
    panel({Etiqueta(QStringLiteral("Label8"), QStringLiteral("Unidad de Negocio...: "), marco), cboUnegocio_},
          ChkFields_[2]);
    panel({Etiqueta(QStringLiteral("Label9"), QStringLiteral("Caja...........................:"), marco), cboCaja_},
          ChkFields_[3]);
    panel({opciones_[static_cast<int>(Opcion::Resumido)]}, ChkFields_[1]);
    panel({opciones_[static_cast<int>(Opcion::SaldoInicial)]}, ChkFields_[6]);
    panel({opciones_[static_cast<int>(Opcion::Totales)]}, ChkFields_[7]);
    panel({opciones_[static_cast<int>(Opcion::SoloCobranzas)]}, ChkFields_[8]);
    panel({opciones_[static_cast<int>(Opcion::DetalleVentas)]}, ChkFields_[9]);
    panel({opciones_[static_cast<int>(Opcion::FiltroCpte)]}, ChkFields_[10]);
    vm->addStretch(1);
    cuerpo->addWidget(marco, 1);

    // Tab order: the window's visual order, top to bottom and left to right:
    // the heading, the tabs with their lists, then each panel's control
    // followed by its "Permitir".
    auto opcion = [this](editor::Opcion o) -> QWidget* { return opciones_[static_cast<int>(o)]; };
    const QList<QWidget*> orden = {
        txtFields_[0], txtFields_[1], chkAlMenu_, SSTab1_->tabBar(), LstCpte_, ChkFields_[4], lstCptes_, ChkFields_[5],
        txtFields_[2], txtFields_[3], ChkFields_[0], cboUnegocio_, ChkFields_[2], cboCaja_, ChkFields_[3],
        opcion(Opcion::Resumido), ChkFields_[1], opcion(Opcion::SaldoInicial), ChkFields_[6],
        opcion(Opcion::Totales), ChkFields_[7], opcion(Opcion::SoloCobranzas), ChkFields_[8],
        opcion(Opcion::DetalleVentas), ChkFields_[9], opcion(Opcion::FiltroCpte), ChkFields_[10],
    };
    for (qsizetype i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
    resize(780, 600);
}

// ---- Load and unload ------------------------------------------------------------------------

void RP_CFG_CAJAS::Form_Load() {
    // From the start to the idle window an identical read is sent once.
    const plat::ReadCache lecturasDeArranque;
    gVentana = this;
    // The window sees every key first.
    if (!vistaPrevia_) {
        vistaPrevia_ = new VistaPreviaTeclas(this);
        qApp->installEventFilter(vistaPrevia_);
    }
    UtilityLibrary::PreparaFormulario(this, false);
    QString cadenaConexion;
    global::IniciaSistema(false, QString(), cadenaConexion, 3);
    // The skin is cosmetic: a missing file leaves the built-in look.
    plat::RunSteps({
        [&] {
            const QString archivo = UtilityLibrary::AgregaBarra(plat::os::ProgramFolder()) +
                                    plat::os::LocalPath(QStringLiteral("Styles\\Office2007.cjstyles"));
            SkinFramework1.LoadSkin(archivo, QStringLiteral("NormalBlue.ini"));
        },
        [&] { SkinFramework1.ApplyWindow(this); },
        [&] { SkinFramework1.setOptions(SkinFramework1.Options() | 1); },
    });
    Inicializa();
    global::FormatoVentana(this);
}

void RP_CFG_CAJAS::closeEvent(QCloseEvent* evento) {
    evento->accept();
    Form_Unload();
}

void RP_CFG_CAJAS::Form_Unload() {
    if (descargada_) return;
    descargada_ = true;
    plat::RunSteps({
        [&] { hide(); },
        [&] {
            if (gVentana == this) gVentana = nullptr;
        },
        [&] { Fin()(); },
    });
}

// ---- Empty state and lists --------------------------------------------------------------------

void RP_CFG_CAJAS::Inicializa() {
    // The lists are read in one batch, and an identical read once.
    const plat::ReadCache lecturas;
    plat::RunSteps({[&] { db::DB().AnticipaLecturas(LecturasInicializa()); }});
    plat::RunSteps({
        [&] {
            LstCpte_->clear();
            for (const QString& entrada : EntradasMediosPago()) {
                LstCpte_->addItem(entrada);
                LstCpte_->item(LstCpte_->count() - 1)->setSelected(true);
            }
        },
        [&] { UtilityLibrary::LimpiaFormulario(this); },
        [&] { CargaUnidadesNegocio(); },
        [&] { CargaComprobantes(); },
        [&] { ProximoCodigo(); },
        [&] { SSTab1_->setCurrentIndex(0); },
        [&] {
            for (int i = 0; i < ChkFields_.size(); ++i) FijaCasilla(ChkFields_[i], 0);
        },
        [&] {
            for (QCheckBox* c : opciones_) FijaCasilla(c, 0);
            FijaCasilla(chkAlMenu_, 0);
        },
        [&] { HabilitaEdicion(false); },
        [&] {
            if (QLineEdit* codigo = Campo(QStringLiteral("CODIGO"))) codigo->setFocus(Qt::OtherFocusReason);
        },
    });
    SigueAlFoco();
}

void RP_CFG_CAJAS::SeleccionaEntradaCero(QComboBox* combo) {
    if (combo->count() == 0) plat::raise(plat::err::InvalidProcedureCall);
    if (combo->currentIndex() != 0)
        combo->setCurrentIndex(0);  // the change runs the reaction
    else
        Q_EMIT combo->currentIndexChanged(0);
}

void RP_CFG_CAJAS::CargaUnidadesNegocio() {
    const QString usuario = global::Comillas(global::gUsuarioLogeado);
    std::shared_ptr<plat::Recordset> rs;
    QString entradaUsuario;
    QString claveUsuario;
    plat::RunSteps({
        [&] {
            const QSignalBlocker bloqueo(cboUnegocio_);
            cboUnegocio_->clear();
            cboUnegocio_->addItem(QString());
        },
        [&] {
            Abre(LecturaUnidadUsuario(usuario), rs);
        },
        [&] {
            if (!Abierto(rs) || rs->Eof()) return;
            entradaUsuario = UtilityLibrary::FormatoCodigo(Valor(*rs, "UNegocio"), 4) + QStringLiteral(" ") +
                             Valor(*rs, "Descripcion");
            claveUsuario = UtilityLibrary::NormalizaCodigo(Valor(*rs, "UNegocio"), 4);
            const QSignalBlocker bloqueo(cboUnegocio_);
            cboUnegocio_->addItem(entradaUsuario);
        },
        [&] { Cierra(rs); },
        [&] {
            const QSignalBlocker bloqueo(cboUnegocio_);
            if (global::EsAdministrador(global::gUsuarioLogeado)) {
                Abre(LecturaUnidades(), rs);
                // Added in one go: a thousand units would otherwise update the list a thousand times.
                QStringList entradas;
                const int colCodigo = Abierto(rs) ? rs->FieldIndex(QStringLiteral("Codigo")) : -1;
                const int colDescripcion = Abierto(rs) ? rs->FieldIndex(QStringLiteral("Descripcion")) : -1;
                while (Abierto(rs) && !rs->Eof()) {
                    const QString codigo = UtilityLibrary::ValorCampo(rs->Fields(colCodigo)).text();
                    if (UtilityLibrary::NormalizaCodigo(codigo, 4).compare(claveUsuario, Qt::CaseInsensitive) != 0)
                        entradas << UtilityLibrary::FormatoCodigo(codigo, 4) + QStringLiteral(" ") +
                                        UtilityLibrary::ValorCampo(rs->Fields(colDescripcion)).text();
                    rs->MoveNext();
                }
                cboUnegocio_->addItems(entradas);
            } else {
                cboUnegocio_->clear();
                cboUnegocio_->addItem(entradaUsuario);
            }
        },
        [&] { Cierra(rs); },
        [&] { SeleccionaEntradaCero(cboUnegocio_); },
        [&] { CargaCajas(); },
    });
}

void RP_CFG_CAJAS::CargaCajas() {
    const QString usuario = global::Comillas(global::gUsuarioLogeado);
    std::shared_ptr<plat::Recordset> rs;
    QString entradaCaja;
    QString claveCaja;
    plat::RunSteps({
        [&] {
            cboCaja_->clear();
            cboCaja_->addItem(QString());
        },
        [&] {
            Abre(LecturaCajaUsuario(usuario), rs);
            if (!Abierto(rs) || rs->Eof()) return;
            entradaCaja = UtilityLibrary::FormatoCodigo(Valor(*rs, "idcaja"), 4) + QStringLiteral(" ") +
                          Valor(*rs, "Descripcion");
            claveCaja = UtilityLibrary::NormalizaCodigo(Valor(*rs, "idcaja"), 4);
        },
        [&] { Cierra(rs); },
        [&] {
            if (global::EsAdministrador(global::gUsuarioLogeado)) {
                const QString unidad = cboUnegocio_->currentText().left(4).trimmed();
                Abre(LecturaCajasUnidad(unidad), rs);
                // The entries after the empty one, added in one go.
                QStringList entradas;
                while (Abierto(rs) && !rs->Eof()) {
                    const QString idCaja = Valor(*rs, "idcajas");
                    if (UtilityLibrary::NormalizaCodigo(idCaja, 4).compare(claveCaja, Qt::CaseInsensitive) != 0)
                        entradas << UtilityLibrary::FormatoCodigo(idCaja, 4) + QStringLiteral(" ") +
                                        Valor(*rs, "Descripcion");
                    else
                        entradas.insert(0, entradaCaja);
                    rs->MoveNext();
                }
                cboCaja_->addItems(entradas);
            } else {
                cboCaja_->clear();
                cboCaja_->addItem(entradaCaja);
            }
        },
        [&] { Cierra(rs); },
        [&] { SeleccionaEntradaCero(cboCaja_); },
    });
}

void RP_CFG_CAJAS::CargaComprobantes() {
    std::shared_ptr<plat::Recordset> rs;
    plat::RunSteps({
        [&] { lstCptes_->clear(); },
        [&] {
            Abre(LecturaComprobantes(), rs);
            while (Abierto(rs) && !rs->Eof()) {
                lstCptes_->addItem(EntradaComprobante(Valor(*rs, "Codigo"), Valor(*rs, "Descripcion")));
                rs->MoveNext();
            }
        },
        [&] { Cierra(rs); },
        [&] {
            if (lstCptes_->count() == 0) plat::raise(plat::err::InvalidProcedureCall);
            lstCptes_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        },
    });
}

void RP_CFG_CAJAS::ProximoCodigo() {
    const QString propuesta = AlmacenPresets(db::DB()).ProximoCodigo();
    if (QLineEdit* codigo = Campo(QStringLiteral("CODIGO"))) codigo->setText(propuesta);
}

void RP_CFG_CAJAS::HabilitaEdicion(bool editando) {
    for (int i = 1; i < txtFields_.size(); ++i) txtFields_[i]->setEnabled(editando);
    Quenil1_->setEditando(editando);
    Quenil1_->setNavegando(!editando);
    SigueAlFoco();
}

// ---- Check box reactions ----------------------------------------------------------------------

void RP_CFG_CAJAS::cboUnegocio_Click() { CargaCajas(); }

void RP_CFG_CAJAS::ChkFields_Click(int index) {
    QCheckBox* c = ChkFields(index);
    if (c && c->property("Tag").toString().compare(QLatin1String("P_FILTROCPTE"), Qt::CaseInsensitive) == 0)
        chkFiltroCpte_Click();
}

void RP_CFG_CAJAS::chkFiltroCpte_Click() { ReglaFiltro(*this); }

void RP_CFG_CAJAS::FijaCasilla(QCheckBox* casilla, int estado) {
    ValidaEstadoCasilla(estado);
    if (estado == 2) {
        casilla->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // The user can only produce 0 and 1.
    casilla->setCheckState(estado == 1 ? Qt::Checked : Qt::Unchecked);
    casilla->setTristate(false);
}

int RP_CFG_CAJAS::IndicePermitir(const QString& tag) const {
    QVector<QWidget*> controles;
    for (QCheckBox* c : ChkFields_) controles << c;
    return UtilityLibrary::BuscaIndiceControl(tag, controles);
}

int RP_CFG_CAJAS::EstadoPermitir(int indice) const {
    QCheckBox* c = ChkFields(indice);
    if (!c) plat::raise(plat::err::SubscriptOutOfRange);
    return Estado(c);
}

void RP_CFG_CAJAS::FijaPermitir(int indice, int estado) {
    QCheckBox* c = ChkFields(indice);
    if (!c) plat::raise(plat::err::SubscriptOutOfRange);
    FijaCasilla(c, estado);
}

void RP_CFG_CAJAS::HabilitaPermitir(int indice, bool habilitada) {
    QCheckBox* c = ChkFields(indice);
    if (!c) plat::raise(plat::err::SubscriptOutOfRange);
    c->setEnabled(habilitada);
}

int RP_CFG_CAJAS::EstadoOpcion(editor::Opcion opcion) const { return Estado(Opcion(opcion)); }

void RP_CFG_CAJAS::FijaOpcion(editor::Opcion opcion, int estado) { FijaCasilla(Opcion(opcion), estado); }

void RP_CFG_CAJAS::HabilitaOpcion(editor::Opcion opcion, bool habilitada) { Opcion(opcion)->setEnabled(habilitada); }

void RP_CFG_CAJAS::FijaCodigo(const QString& codigo) {
    if (QLineEdit* c = Campo(QStringLiteral("Codigo"))) c->setText(codigo);
}

void RP_CFG_CAJAS::FijaNombre(const QString& nombre) {
    if (QLineEdit* c = Campo(QStringLiteral("Nombre"))) c->setText(nombre);
}

QStringList RP_CFG_CAJAS::Entradas(Lista lista) const {
    const QListWidget* l = lista == Lista::MediosPago ? LstCpte_ : lstCptes_;
    QStringList entradas;
    for (int i = 0; i < l->count(); ++i) entradas << l->item(i)->text();
    return entradas;
}

void RP_CFG_CAJAS::SeleccionaEntrada(Lista lista, int indice) {
    QListWidget* l = lista == Lista::MediosPago ? LstCpte_ : lstCptes_;
    QListWidgetItem* item = l->item(indice);
    if (!item) plat::raise(plat::err::InvalidProcedureCall);
    item->setSelected(true);
}

void RP_CFG_CAJAS::LimpiaListas() {
    LstCpte_->clearSelection();
    lstCptes_->clearSelection();
}

void RP_CFG_CAJAS::PrimeraEntradaActual() {
    plat::RunSteps({
        [&] { LstCpte_->setCurrentRow(0, QItemSelectionModel::NoUpdate); },
        [&] { lstCptes_->setCurrentRow(0, QItemSelectionModel::NoUpdate); },
    });
}

void RP_CFG_CAJAS::FijaAlMenu(int estado) { FijaCasilla(chkAlMenu_, estado); }

// ---- Keys and text fields ---------------------------------------------------------------------

QVector<QWidget*> RP_CFG_CAJAS::Campos() const {
    QVector<QWidget*> controles;
    for (QLineEdit* t : txtFields_) controles << t;
    return controles;
}

QLineEdit* RP_CFG_CAJAS::Campo(const QString& nombre) const {
    return txtFields(UtilityLibrary::BuscaIndiceControl(nombre, Campos()));
}

bool RP_CFG_CAJAS::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    const int index = campo ? static_cast<int>(txtFields_.indexOf(campo)) : -1;
    if (index < 0) return QMainWindow::eventFilter(objeto, evento);

    switch (evento->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: SigueAlFoco(); break;
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        int keyCode = plat::VirtualKey(*tecla);
        txtFields_KeyDown(index, keyCode, plat::ShiftState(tecla->modifiers()));
        if (keyCode == 0 && plat::VirtualKey(*tecla) != 0) return true;  // the reaction took the key
        const int original = plat::KeyAscii(*tecla);
        if (original == 0) break;
        int keyAscii = original;
        txtFields_KeyPress(index, keyAscii);
        if (keyAscii == original) break;
        if (keyAscii != 0 && keyAscii >= 32) campo->insert(QString(QChar(char32_t(keyAscii))));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        const int boton = raton->button() == Qt::LeftButton ? 1 : raton->button() == Qt::RightButton ? 2 : 4;
        txtFields_MouseDown(index, boton, plat::ShiftState(raton->modifiers()));
        break;
    }
    default: break;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void RP_CFG_CAJAS::Form_KeyDown(int keyCode, int /*shift*/) { Quenil1_->Tecla(keyCode); }

// The field that shows the focus colour and sets the toolbar's lookup switch
// is the window's own focused control: the one that has the focus while the
// window is active, and the one that gets it back when the window is
// activated again. Focus events alone do not follow it: a control focused
// while the window is inactive (right after a dialog or a lookup window
// closed) gets no event until the window is activated, and the control that
// had it gets none at all. So the window compares after each focus event,
// each activation and each command that may move the focus.
void RP_CFG_CAJAS::SigueAlFoco() {
    auto* campo = qobject_cast<QLineEdit*>(focusWidget());
    if (campo && (!txtFields_.contains(campo) || !campo->isEnabled())) campo = nullptr;
    if (campo == campoConFoco_) return;
    QLineEdit* anterior = campoConFoco_;
    campoConFoco_ = campo;
    if (anterior) txtFields_LostFocus(static_cast<int>(txtFields_.indexOf(anterior)));
    if (campo) txtFields_GotFocus(static_cast<int>(txtFields_.indexOf(campo)));
}

void RP_CFG_CAJAS::changeEvent(QEvent* evento) {
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange) SigueAlFoco();
}

namespace {

// A field's colours for the active and inactive window; a disabled field
// keeps the style's disabled look.
void ColoresCampo(QLineEdit* campo, qint64 fondo, qint64 letra) {
    QPalette p = campo->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Base, plat::ColorFromWindows(fondo));
        p.setColor(grupo, QPalette::Text, plat::ColorFromWindows(letra));
    }
    campo->setPalette(p);
}

}  // namespace

void RP_CFG_CAJAS::txtFields_GotFocus(int index) {
    QLineEdit* t = txtFields(index);
    if (!t) return;
    campoActual_ = index;
    ColoresCampo(t, global::gColorFondo, global::gColorLetra);
    textoActual_ = t;
    Quenil1_->setConsultando(!t->property("Tag").toString().isEmpty());
}

void RP_CFG_CAJAS::txtFields_LostFocus(int index) {
    QLineEdit* t = txtFields(index);
    if (!t) return;
    ColoresCampo(t, 0xFFFFFF, 0);
    Quenil1_->setConsultando(false);
}

void RP_CFG_CAJAS::txtFields_KeyDown(int index, int& keyCode, int /*shift*/) {
    QLineEdit* t = txtFields(index);
    if (!t) return;
    if (keyCode == plat::vk::Return) ValidaCampo(t);
    if (!hayError_) UtilityLibrary::NavegaConTeclado(keyCode, t);
    SigueAlFoco();
}

void RP_CFG_CAJAS::txtFields_KeyPress(int index, int& keyAscii) {
    if (QLineEdit* t = txtFields(index)) UtilityLibrary::FiltraTecla(t, keyAscii);
}

void RP_CFG_CAJAS::txtFields_MouseDown(int index, int button, int /*shift*/) {
    campoActual_ = index;
    if (button == 2) ConsultaCampo();
}

// ---- Commands ------------------------------------------------------------------------------------

void RP_CFG_CAJAS::Quenil1_ButtonClick(const QString& boton) {
    const QString caption = boton.toUpper();
    if (caption == QLatin1String("BORRAR")) {
        BorraConfigReporte();
    } else if (caption == QLatin1String("CONSULTAR")) {
        ConsultaCampo();
    } else if (caption == QLatin1String("GRABAR")) {
        bool ok = false;
        ValidaCampos(ok);
        // A save that did not go through keeps the user's edits.
        if (ok && GrabaConfigReporte()) Inicializa();
    } else if (caption == QLatin1String("CANCELAR")) {
        Inicializa();
    } else if (caption == QLatin1String("CERRAR")) {
        close();
    }
}

void RP_CFG_CAJAS::ValidaCampo(QLineEdit* campo) {
    if (!campo) return;
    const QString dataField = campo->property("DataField").toString();
    hayError_ = false;
    if (dataField.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) != 0) return;
    if (campo->text().trimmed().isEmpty()) {
        hayError_ = true;
        plat::Dialogs().MsgBox(QStringLiteral("Debe ingresar un Código."), plat::mb::OKOnly | plat::mb::Critical,
                               QStringLiteral("Aviso al Usuario"));
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (validandoCampos_) return;
    CargaConfigReporte();
    HabilitaEdicion(true);
}

void RP_CFG_CAJAS::ValidaCampos(bool& ok) {
    validandoCampos_ = true;
    bool algunError = false;
    for (QLineEdit* t : txtFields_) {
        ValidaCampo(t);
        if (hayError_) algunError = true;
    }
    ok = !algunError;
    validandoCampos_ = false;
}

int RP_CFG_CAJAS::InformaError(const plat::RuntimeError& error, const QString& rutina) {
    return UtilityLibrary::InformaError(error, rutina);
}

void RP_CFG_CAJAS::CargaConfigReporte() {
    QLineEdit* codigo = Campo(QStringLiteral("Codigo"));
    if (!codigo) return;
    std::optional<PresetLeido> leido;
    AlmacenPresets(db::DB()).CargaConfigReporte(
        codigo->text(), *this,
        [this](const plat::RuntimeError& e) { return InformaError(e, QStringLiteral("CargaConfigReporte")); }, &leido);
    if (leido) {
        claveLeida_ = AlmacenPresets::Clave(codigo->text());
        leido_ = leido;
    }
}

void RP_CFG_CAJAS::MuestraRechazo(const ResultadoOperacion& resultado, const QString& operacion) {
    if (!resultado.rechazo) return;
    plat::Dialogs().MsgBox(operacion + QStringLiteral("\n\nLa base de datos respondió: ") + resultado.rechazo->mensaje +
                               QStringLiteral("\n\nLos datos de la ventana se conservan."),
                           plat::mb::OKOnly | plat::mb::Critical, QStringLiteral("Aviso al Usuario"));
}

bool RP_CFG_CAJAS::GrabaConfigReporte() {
    const auto manejador = [this](const plat::RuntimeError& e) { return InformaError(e, QStringLiteral("GrabaConfigReporte")); };
    QString codigo;
    QString nombre;
    QString configuracion;
    int alMenu = 0;
    const bool codificado = plat::RunSteps(
        {
            [&] {
                codigo = Campo(QStringLiteral("Codigo"))->text();
                nombre = Campo(QStringLiteral("Nombre"))->text();
            },
            [&] {
                std::array<int, kCantidadPermitir> permitir{};
                for (int i = 0; i < kCantidadPermitir; ++i) permitir[i] = EstadoPermitir(i);
                std::array<int, kCantidadOpciones> estados{};
                for (int i = 0; i < kCantidadOpciones; ++i) estados[i] = EstadoOpcion(static_cast<editor::Opcion>(i));
                auto lista = [](const QListWidget* l) {
                    ListaSeleccion s;
                    for (int i = 0; i < l->count(); ++i) {
                        s.entradas << l->item(i)->text();
                        s.seleccionadas << l->item(i)->isSelected();
                    }
                    return s;
                };
                configuracion = CodificaConfiguracion(permitir, lista(LstCpte_), lista(lstCptes_), estados);
            },
            [&] { alMenu = Estado(chkAlMenu_) == 1 ? 1 : 0; },
        },
        manejador);
    if (!codificado) return false;
    AlmacenPresets almacen(db::DB());
    ResultadoOperacion r;
    for (;;) {
        // The row this window read for the code, or none when it never read it.
        const QString clave = AlmacenPresets::Clave(codigo);
        const PresetLeido esperado =
            leido_ && claveLeida_.compare(clave, Qt::CaseInsensitive) == 0 ? *leido_ : PresetLeido{};
        r = almacen.Graba(codigo, nombre, configuracion, alMenu, global::gUsuarioLogeado, manejador, &esperado);
        if (!r.conflicto) break;
        const QString libre = almacen.ProximoCodigo();
        switch (PreguntaConflicto(codigo, esperado, r.almacenada, libre)) {
        case plat::mb::Yes:  // overwrite what is stored now (asked again if it changes once more)
            claveLeida_ = clave;
            leido_ = PresetLeido{r.almacenada};
            break;
        case plat::mb::No:  // the next free code instead
            codigo = libre;
            Campo(QStringLiteral("Codigo"))->setText(libre);
            claveLeida_ = AlmacenPresets::Clave(libre);
            leido_ = PresetLeido{};
            break;
        default:  // nothing is saved; the window keeps its edits
            return false;
        }
    }
    // A refused statement rolls the whole save back.
    MuestraRechazo(r, QStringLiteral("No se pudo grabar la configuración de reporte."));
    return r.ok();
}

int RP_CFG_CAJAS::PreguntaConflicto(const QString& codigo, const PresetLeido& leido,
                                    const std::optional<FilaPreset>& almacenada, const QString& libre) {
    const QString nombre = almacenada ? almacenada->nombre.trimmed() : QString();
    const QString hecho = leido.fila ? QStringLiteral("modificó") : QStringLiteral("grabó");
    const QString texto =
        QStringLiteral("Otro usuario %1 la configuración de reporte %2 (\"%3\") después de que usted la abrió.\n\n"
                       "¿Desea reemplazarla con la suya?\n\n"
                       "Sí: la reemplaza.\n"
                       "No: graba la suya con el código libre %4.\n"
                       "Cancelar: no graba; la ventana conserva sus datos.")
            .arg(hecho, codigo.trimmed(), nombre, libre);
    return plat::Dialogs().MsgBox(texto, plat::mb::YesNoCancel | plat::mb::Exclamation | plat::mb::DefaultButton2,
                                  QStringLiteral("ATENCIÓN"));
}

bool RP_CFG_CAJAS::BorraConfigReporte() {
    if (plat::Dialogs().MsgBox(QStringLiteral("¿Realmente desea eliminar esta configuración de reporte?"),
                               plat::mb::YesNo | plat::mb::Question, QStringLiteral("ATENCIÓN")) != plat::mb::Yes)
        return false;
    const QString codigo = Campo(QStringLiteral("Codigo"))->text();
    const QString nombre = Campo(QStringLiteral("Nombre"))->text();
    const ResultadoOperacion r = AlmacenPresets(db::DB()).Borra(
        codigo, nombre, global::gUsuarioLogeado,
        [this](const plat::RuntimeError& e) { return InformaError(e, QStringLiteral("BorraConfigReporte")); });
    // The delete and its menu entry go in one transaction: a refusal takes both back.
    if (r.rechazo) MuestraRechazo(r, QStringLiteral("No se pudo eliminar la configuración de reporte."));
    if (!r.ok()) return false;
    Inicializa();
    return true;
}

void RP_CFG_CAJAS::ConsultaCampo() {
    QLineEdit* campo = textoActual_;
    if (!campo) return;
    const QString tag = campo->property("Tag").toString();
    if (tag.compare(QLatin1String("TA_CFG_RPTS"), Qt::CaseInsensitive) == 0) {
        lookup::Lib_ClsCons3& consultas = lookup::Consultas();
        consultas.CampoDevuelto = QStringLiteral("CODIGO");
        QString campoBusqueda;
        QString where = QStringLiteral(" PROYECTO = 'RP_CAJA'");
        consultas.ConsultaSearch(QStringLiteral("TA_CONFIG_RPTS"), nullptr, QString(), &campoBusqueda, &where, QString(),
                                 false, QString());
        campo->setText(consultas.ValorDevuelto.text());
    } else if (tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
        campo->setText(UtilityLibrary::FechaActual());
    }
    int enter = plat::vk::Return;
    txtFields_KeyDown(static_cast<int>(txtFields_.indexOf(campo)), enter, 0);
}

}  // namespace editor
