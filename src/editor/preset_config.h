#pragma once
// A report preset of the cash report and its configuration string.
//
// A preset is a row of TA_CONFIG_RPTS (code, name, project "RP_CAJA", one
// packed configuration string, menu flag). The string packs the states of
// the eleven "Permitir" boxes, the selected payment media, the selected
// voucher types and the six report options:
//
//     @|1|0|1|1|0|1|0|1|1|1|1|@|EF|CH|@|A1|B2|@|0|0|1|0|0|0|
//
// It is read by the cash-report program too, so its sections, their order,
// the separators and the values are a contract.
//
// Nothing here needs a window: the editor window, command-line programs and
// tests encode and decode through the same functions. Decoding writes into a
// DestinoPreset; the window implements it over its controls, EstadoPreset is
// the plain model.

#include "platform/core/step_runner.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace editor {

// The project of this editor's presets.
inline const QString kProyecto = QStringLiteral("RP_CAJA");
// Width of the key form of codes.
inline constexpr int kAnchoCodigo = 4;
inline constexpr int kCantidadPermitir = 11;
inline constexpr int kCantidadOpciones = 6;

// Tags of the "Permitir" boxes, by index (the panel each one belongs to).
inline const std::array<QString, kCantidadPermitir> kTagsPermitir = {
    QStringLiteral("P_Fechas"),     QStringLiteral("P_Resumido"),   QStringLiteral("P_Unegs"),
    QStringLiteral("P_Cajas"),      QStringLiteral("P_MediosPago"), QStringLiteral("P_Cptes"),
    QStringLiteral("P_SI"),         QStringLiteral("P_TOTALES"),    QStringLiteral("P_COBRANZAS"),
    QStringLiteral("P_DETALLEVTAS"), QStringLiteral("P_FILTROCPTE")};

// The six report options, in the order of the string's fourth section.
enum class Opcion { Resumido = 0, SaldoInicial, Totales, SoloCobranzas, DetalleVentas, FiltroCpte };

struct DefinicionOpcion {
    const char* control;  // object name in the window
    QString caption;
    QString tag;          // empty: none
};
inline const std::array<DefinicionOpcion, kCantidadOpciones> kOpciones = {{
    {"chkresumido", QStringLiteral("Reporte Resumido"), QString()},
    {"ChkSaldoInicial", QStringLiteral("Calcula  Saldo Inicial"), QStringLiteral("P_SI")},
    {"ChkTotales", QStringLiteral("Ver Totales diarios"), QStringLiteral("P_Totales")},
    {"ChkSoloCobranzas", QStringLiteral("Ver solo cobranzas"), QStringLiteral("P_Cobranzas")},
    {"chkDetallevtas", QStringLiteral("&Detalle de Ventas"), QStringLiteral("P_DetalleVtas")},
    {"chkFiltroCpte", QStringLiteral("&Filtro x Comprobante"), QStringLiteral("P_Filtro")},
}};

// The five entries of the payment-media list, in order ("EF  -EFECTIVO ", ...).
QStringList EntradasMediosPago();

// The stored value of a list entry: the text before its first "-", trimmed.
// An entry without "-" has none: raises run-time error 5.
QString ParteCodigo(const QString& entrada);

// Display entry of a voucher type: key form of the code, " - ", description.
QString EntradaComprobante(const QString& codigo, const QString& descripcion);

// A check box state: 0 off, 1 on, 2 grayed. Anything else raises 380
// (invalid property value).
void ValidaEstadoCasilla(int estado);

// The check boxes of a preset as the filter rule sees them.
class CasillasPreset {
public:
    virtual ~CasillasPreset() = default;
    // Index of the "Permitir" box with this Tag (ignoring case); -1 when none.
    virtual int IndicePermitir(const QString& tag) const = 0;
    virtual int CantidadPermitir() const = 0;
    virtual int EstadoPermitir(int indice) const = 0;
    // Setting a state that differs from the current one runs the box's
    // reaction (ChkFields_Click), as a click does.
    virtual void FijaPermitir(int indice, int estado) = 0;
    virtual void HabilitaPermitir(int indice, bool habilitada) = 0;
    virtual int EstadoOpcion(Opcion opcion) const = 0;
    virtual void FijaOpcion(Opcion opcion, int estado) = 0;
    virtual void HabilitaOpcion(Opcion opcion, bool habilitada) = 0;
};

// The reaction of a "Permitir" box: the one tagged "P_FILTROCPTE" runs the filter rule.
void ReaccionPermitir(CasillasPreset& casillas, int indice);

// The filter rule (the reaction of "&Filtro x Comprobante"): the filter
// excludes the four other report options. With the filter on, the four
// options go off; they are enabled exactly while the filter is off. With the
// filter on and its own "Permitir" box off, the "Permitir" boxes of the four
// options go off and are disabled; otherwise they are enabled.
void ReglaFiltro(CasillasPreset& casillas);

// Where a decoded preset goes: the window's controls, or EstadoPreset.
class DestinoPreset : public CasillasPreset {
public:
    enum class Lista { MediosPago, Comprobantes };
    virtual void FijaCodigo(const QString& codigo) = 0;
    virtual void FijaNombre(const QString& nombre) = 0;
    virtual QStringList Entradas(Lista lista) const = 0;
    virtual void SeleccionaEntrada(Lista lista, int indice) = 0;
    // Deselects every entry of both lists.
    virtual void LimpiaListas() = 0;
    // The first entry becomes the current one; selections stay.
    virtual void PrimeraEntradaActual() = 0;
    virtual void FijaAlMenu(int estado) = 0;
    // A code of the string's list sections that matches no entry of the
    // list: the reader drops it. Nothing happens by default; checkers
    // override it to hear about codes that no longer exist.
    virtual void CodigoSinEntrada(Lista lista, const QString& codigo) {
        (void)lista;
        (void)codigo;
    }
};

// A list of display entries with their selection.
struct ListaSeleccion {
    QStringList entradas;
    QVector<bool> seleccionadas;  // one per entry
    int actual = 0;

    void Carga(const QStringList& textos, bool seleccion = false);
    // The code parts of the selected entries, in list order.
    QStringList CodigosSeleccionados() const;
};

// The plain model of a preset: every control state the string and the row
// hold, plus which boxes are enabled. Changes of check box states run the
// same reactions as in the window.
class EstadoPreset : public DestinoPreset {
public:
    EstadoPreset();

    QString codigo;   // as typed in the code field
    QString nombre;
    std::array<int, kCantidadPermitir> permitir{};
    std::array<bool, kCantidadPermitir> permitirHabilitada;
    std::array<int, kCantidadOpciones> opciones{};
    std::array<bool, kCantidadOpciones> opcionHabilitada;
    ListaSeleccion medios;
    ListaSeleccion comprobantes;
    int alMenu = 0;

    int IndicePermitir(const QString& tag) const override;
    int CantidadPermitir() const override { return kCantidadPermitir; }
    int EstadoPermitir(int indice) const override;
    void FijaPermitir(int indice, int estado) override;
    void HabilitaPermitir(int indice, bool habilitada) override;
    int EstadoOpcion(Opcion opcion) const override;
    void FijaOpcion(Opcion opcion, int estado) override;
    void HabilitaOpcion(Opcion opcion, bool habilitada) override;
    void FijaCodigo(const QString& c) override { codigo = c; }
    void FijaNombre(const QString& n) override { nombre = n; }
    QStringList Entradas(Lista lista) const override;
    void SeleccionaEntrada(Lista lista, int indice) override;
    void LimpiaListas() override;
    void PrimeraEntradaActual() override;
    void FijaAlMenu(int estado) override;

private:
    ListaSeleccion& lista(Lista l) { return l == Lista::MediosPago ? medios : comprobantes; }
    const ListaSeleccion& lista(Lista l) const { return l == Lista::MediosPago ? medios : comprobantes; }
};

// The configuration string of the states: the four sections in order.
// Raises 5 for a list entry without a code part.
QString CodificaConfiguracion(const std::array<int, kCantidadPermitir>& permitir, const ListaSeleccion& medios,
                              const ListaSeleccion& comprobantes, const std::array<int, kCantidadOpciones>& opciones);
QString CodificaConfiguracion(const EstadoPreset& estado);

// Writes a configuration string into the destination, token by token (the
// reader of CargaConfigReporte, from its section counter on). Every box
// change runs the reactions in order. A failing token (a twelfth "Permitir"
// value, a state that is no check box state, a list entry without a code
// part, a last token without its closing "|") is put to `alFallar`: 4 tries
// it again, 5 goes on with the next token (a token that cannot be cut ends
// the text), anything else ends the decoding. Without a handler a failure
// ends the decoding. Returns false when the decoding was left on a failure.
bool DecodificaConfiguracion(const QString& configuracion, DestinoPreset& destino,
                             const plat::StepHandler& alFallar = nullptr);

}  // namespace editor
