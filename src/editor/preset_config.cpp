#include "editor/preset_config.h"

#include "platform/core/runtime_error.h"
#include "platform/utility/utility_library.h"
#include "platform/ado/variant.h"

#include <cmath>

namespace editor {

namespace {

constexpr long kValorPropiedadInvalido = 380;  // "Invalid property value"

const QString kSeparador = QStringLiteral("|");
const QString kSeccion = QStringLiteral("@");

// The numeric value of a token: its leading number rounded to the nearest
// integer (half to even); empty or non-numeric gives 0.
int ValorToken(const QString& token) {
    const double n = std::nearbyint(plat::Val(token));
    if (!std::isfinite(n) || n < -2147483648.0 || n > 2147483647.0) plat::raise(plat::err::Overflow);
    return static_cast<int>(n);
}

void ValidaIndicePermitir(const CasillasPreset& casillas, int indice) {
    if (indice < 0 || indice >= casillas.CantidadPermitir()) plat::raise(plat::err::SubscriptOutOfRange);
}

void SeleccionaPorCodigo(DestinoPreset& destino, DestinoPreset::Lista lista, const QString& token) {
    const QStringList entradas = destino.Entradas(lista);
    bool encontrada = false;
    for (int i = 0; i < entradas.size(); ++i)
        if (ParteCodigo(entradas[i]).compare(token, Qt::CaseInsensitive) == 0) {
            destino.SeleccionaEntrada(lista, i);
            encontrada = true;
        }
    if (!encontrada) destino.CodigoSinEntrada(lista, token);
}

void AgregaCodigos(QString& texto, const ListaSeleccion& lista) {
    for (int i = 0; i < lista.entradas.size(); ++i)
        if (i < lista.seleccionadas.size() && lista.seleccionadas[i]) texto += ParteCodigo(lista.entradas[i]) + kSeparador;
}

}  // namespace

QStringList EntradasMediosPago() {
    static const QStringList entradas = {
        QStringLiteral("EF  ") + QStringLiteral("-") + QStringLiteral("EFECTIVO "),
        QStringLiteral("TJ  ") + QStringLiteral("-") + QStringLiteral("TARJETAS "),
        QStringLiteral("CH  ") + QStringLiteral("-") + QStringLiteral("CHEQUES PROPIOS Y DE TERCEROS"),
        QStringLiteral("DC  ") + QStringLiteral("-") + QStringLiteral("DOCUMENTOS"),
        QStringLiteral("DB  ") + QStringLiteral("-") + QStringLiteral("DEBITOS/CREDITOS BANCARIOS"),
    };
    return entradas;
}

QString ParteCodigo(const QString& entrada) {
    const qsizetype guion = entrada.indexOf(QLatin1Char('-'));
    if (guion < 0) plat::raise(plat::err::InvalidProcedureCall);
    return entrada.left(guion).trimmed();
}

QString EntradaComprobante(const QString& codigo, const QString& descripcion) {
    return plat::UtilityLibrary::NormalizaCodigo(codigo, kAnchoCodigo) + QStringLiteral(" - ") + descripcion;
}

void ValidaEstadoCasilla(int estado) {
    if (estado < 0 || estado > 2) plat::raise(kValorPropiedadInvalido);
}

// ---- Reactions ------------------------------------------------------------------------

void ReaccionPermitir(CasillasPreset& casillas, int indice) {
    if (indice < 0 || indice >= casillas.CantidadPermitir()) return;
    if (casillas.IndicePermitir(QStringLiteral("P_FILTROCPTE")) == indice) ReglaFiltro(casillas);
}

void ReglaFiltro(CasillasPreset& casillas) {
    static const std::array<Opcion, 4> excluidas = {Opcion::SaldoInicial, Opcion::Totales, Opcion::SoloCobranzas,
                                                    Opcion::DetalleVentas};
    static const std::array<QString, 4> tagsExcluidas = {QStringLiteral("P_SI"), QStringLiteral("P_TOTALES"),
                                                         QStringLiteral("P_COBRANZAS"), QStringLiteral("P_DETALLEVTAS")};
    const bool filtro = casillas.EstadoOpcion(Opcion::FiltroCpte) == 1;
    if (filtro)
        for (Opcion o : excluidas) casillas.FijaOpcion(o, 0);
    for (Opcion o : excluidas) casillas.HabilitaOpcion(o, casillas.EstadoOpcion(Opcion::FiltroCpte) == 0);

    const int permitirFiltro = casillas.IndicePermitir(QStringLiteral("P_FILTROCPTE"));
    const bool bloquea = casillas.EstadoOpcion(Opcion::FiltroCpte) == 1 && permitirFiltro >= 0 &&
                         casillas.EstadoPermitir(permitirFiltro) == 0;
    for (const QString& tag : tagsExcluidas) {
        const int i = casillas.IndicePermitir(tag);
        if (i < 0) continue;
        if (bloquea) {
            casillas.FijaPermitir(i, 0);
            casillas.HabilitaPermitir(i, false);
        } else {
            casillas.HabilitaPermitir(i, true);
        }
    }
}

// ---- Model -------------------------------------------------------------------------------

void ListaSeleccion::Carga(const QStringList& textos, bool seleccion) {
    entradas = textos;
    seleccionadas = QVector<bool>(textos.size(), seleccion);
    actual = 0;
}

QStringList ListaSeleccion::CodigosSeleccionados() const {
    QStringList codigos;
    for (int i = 0; i < entradas.size(); ++i)
        if (i < seleccionadas.size() && seleccionadas[i]) codigos << ParteCodigo(entradas[i]);
    return codigos;
}

EstadoPreset::EstadoPreset() {
    permitirHabilitada.fill(true);
    opcionHabilitada.fill(true);
    medios.Carga(EntradasMediosPago(), true);
}

int EstadoPreset::IndicePermitir(const QString& tag) const {
    for (int i = 0; i < kCantidadPermitir; ++i)
        if (kTagsPermitir[i].compare(tag.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int EstadoPreset::EstadoPermitir(int indice) const {
    ValidaIndicePermitir(*this, indice);
    return permitir[indice];
}

void EstadoPreset::FijaPermitir(int indice, int estado) {
    ValidaIndicePermitir(*this, indice);
    ValidaEstadoCasilla(estado);
    if (permitir[indice] == estado) return;
    permitir[indice] = estado;
    ReaccionPermitir(*this, indice);
}

void EstadoPreset::HabilitaPermitir(int indice, bool habilitada) {
    ValidaIndicePermitir(*this, indice);
    permitirHabilitada[indice] = habilitada;
}

int EstadoPreset::EstadoOpcion(Opcion opcion) const { return opciones[static_cast<int>(opcion)]; }

void EstadoPreset::FijaOpcion(Opcion opcion, int estado) {
    ValidaEstadoCasilla(estado);
    int& actualEstado = opciones[static_cast<int>(opcion)];
    if (actualEstado == estado) return;
    actualEstado = estado;
    if (opcion == Opcion::FiltroCpte) ReglaFiltro(*this);
}

void EstadoPreset::HabilitaOpcion(Opcion opcion, bool habilitada) {
    opcionHabilitada[static_cast<int>(opcion)] = habilitada;
}

QStringList EstadoPreset::Entradas(Lista l) const { return lista(l).entradas; }

void EstadoPreset::SeleccionaEntrada(Lista l, int indice) {
    ListaSeleccion& ls = lista(l);
    if (indice < 0 || indice >= ls.seleccionadas.size()) plat::raise(plat::err::InvalidProcedureCall);
    ls.seleccionadas[indice] = true;
    ls.actual = indice;
}

void EstadoPreset::LimpiaListas() {
    medios.seleccionadas.fill(false);
    comprobantes.seleccionadas.fill(false);
}

void EstadoPreset::PrimeraEntradaActual() {
    medios.actual = 0;
    comprobantes.actual = 0;
}

void EstadoPreset::FijaAlMenu(int estado) {
    ValidaEstadoCasilla(estado);
    alMenu = estado;
}

// ---- Writer ------------------------------------------------------------------------------

QString CodificaConfiguracion(const std::array<int, kCantidadPermitir>& permitir, const ListaSeleccion& medios,
                              const ListaSeleccion& comprobantes, const std::array<int, kCantidadOpciones>& opciones) {
    QString texto = kSeccion + kSeparador;
    for (int estado : permitir) texto += QString::number(estado) + kSeparador;
    texto += kSeccion + kSeparador;
    AgregaCodigos(texto, medios);
    texto += kSeccion + kSeparador;
    AgregaCodigos(texto, comprobantes);
    texto += kSeccion + kSeparador;
    for (int estado : opciones) texto += QString::number(estado) + kSeparador;
    return texto;
}

QString CodificaConfiguracion(const EstadoPreset& estado) {
    return CodificaConfiguracion(estado.permitir, estado.medios, estado.comprobantes, estado.opciones);
}

// ---- Reader ------------------------------------------------------------------------------

bool DecodificaConfiguracion(const QString& configuracion, DestinoPreset& destino, const plat::StepHandler& alFallar) {
    QString texto = configuracion;
    int seccion = 0;
    int elemento = 0;
    QString token;
    bool cortado = false;

    const plat::StepHandler manejador = alFallar ? alFallar : [](const plat::RuntimeError&) { return 0; };
    const std::vector<plat::Step> pasos = {
        // The token: the text before its first "|".
        [&] {
            cortado = false;
            const qsizetype barra = texto.indexOf(kSeparador);
            if (barra < 0) plat::raise(plat::err::InvalidProcedureCall);
            token = texto.left(barra);
            cortado = true;
        },
        [&] {
            if (!cortado) return;
            if (token == kSeccion) {
                ++seccion;
                elemento = 0;
                return;
            }
            switch (seccion) {
            case 1:
                ValidaIndicePermitir(destino, elemento);
                destino.FijaPermitir(elemento, ValorToken(token));
                break;
            case 2: SeleccionaPorCodigo(destino, DestinoPreset::Lista::MediosPago, token); break;
            case 3: SeleccionaPorCodigo(destino, DestinoPreset::Lista::Comprobantes, token); break;
            case 4: {
                const int posicion = elemento + 1;
                if (posicion >= 1 && posicion <= kCantidadOpciones)
                    destino.FijaOpcion(static_cast<Opcion>(posicion - 1), ValorToken(token));
                break;
            }
            default: break;  // before the first "@", or past the fourth section
            }
        },
        // Counters move on even when the token failed and the operator went on.
        [&] {
            if (!cortado || token == kSeccion) return;
            if (seccion == 1 || seccion == 4) ++elemento;
        },
        // The text after the token; a token that could not be cut ends the text.
        [&] {
            if (!cortado) {
                texto.clear();
                return;
            }
            texto = texto.mid(token.size() + 1);
        },
    };
    while (!texto.isEmpty())
        if (!plat::RunSteps(pasos, manejador)) return false;
    return true;
}

}  // namespace editor
