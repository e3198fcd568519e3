// The configuration string: writer, reader and the filter rule on the plain model.

#include "editor/preset_config.h"

#include "support/test_helpers.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using editor::EstadoPreset;
using editor::Opcion;

const QString kEjemplo = QStringLiteral("@|1|0|1|1|0|1|0|1|1|1|1|@|EF|CH|@|A1|B2|@|0|0|1|0|0|0|");

// A model with four voucher entries, nothing selected.
EstadoPreset Modelo() {
    EstadoPreset e;
    e.comprobantes.Carga({editor::EntradaComprobante(QStringLiteral("A1"), QStringLiteral("Factura A")),
                          editor::EntradaComprobante(QStringLiteral("B2"), QStringLiteral("Factura B")),
                          editor::EntradaComprobante(QStringLiteral("C3"), QStringLiteral("Recibo")),
                          editor::EntradaComprobante(QStringLiteral("X-9"), QStringLiteral("Con guion"))});
    e.medios.seleccionadas.fill(false);
    return e;
}

// The states the worked example was written from.
EstadoPreset EjemploTrabajado() {
    EstadoPreset e = Modelo();
    e.permitir = {1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1};
    e.medios.seleccionadas = {true, false, true, false, false};
    e.comprobantes.seleccionadas = {true, true, false, false};
    e.opciones = {0, 0, 1, 0, 0, 0};
    return e;
}

TEST(PresetCodec, PaymentMediaEntriesAndTheirCodeParts) {
    const QStringList entradas = editor::EntradasMediosPago();
    ASSERT_EQ(entradas.size(), 5);
    EXPECT_EQ(entradas[0], QStringLiteral("EF  -EFECTIVO "));
    EXPECT_EQ(entradas[2], QStringLiteral("CH  -CHEQUES PROPIOS Y DE TERCEROS"));
    QStringList codigos;
    for (const QString& e : entradas) codigos << editor::ParteCodigo(e);
    EXPECT_EQ(codigos, (QStringList{"EF", "TJ", "CH", "DC", "DB"}));
    EXPECT_EQ(editor::EntradaComprobante(QStringLiteral("7"), QStringLiteral("Ticket")), QStringLiteral("   7 - Ticket"));
    EXPECT_EQ(testsupport::raisedNumber([] { editor::ParteCodigo(QStringLiteral("sin guion")); }), 5);
}

TEST(PresetCodec, WorkedExampleEncodes) {
    EXPECT_EQ(editor::CodificaConfiguracion(EjemploTrabajado()), kEjemplo);
}

TEST(PresetCodec, EmptySelectionsGiveTheShortestString) {
    EstadoPreset e = Modelo();
    const QString texto = editor::CodificaConfiguracion(e);
    EXPECT_EQ(texto, QStringLiteral("@|0|0|0|0|0|0|0|0|0|0|0|@|@|@|0|0|0|0|0|0|"));
    EXPECT_EQ(texto.size(), 42);
}

// The code part of an entry is the text before its first "-", when writing
// and when reading alike, so such an entry comes back selected.
TEST(PresetCodec, VoucherCodeWithHyphenIsStoredUpToTheHyphen) {
    EstadoPreset e = Modelo();
    e.comprobantes.seleccionadas = {false, false, false, true};
    const QString texto = editor::CodificaConfiguracion(e);
    EXPECT_EQ(texto, QStringLiteral("@|0|0|0|0|0|0|0|0|0|0|0|@|@|X|@|0|0|0|0|0|0|"));
    EstadoPreset leido = Modelo();
    ASSERT_TRUE(editor::DecodificaConfiguracion(texto, leido));
    EXPECT_EQ(leido.comprobantes.seleccionadas, (QVector<bool>{false, false, false, true}));
}

TEST(PresetCodec, WorkedExampleDecodesToTheStatesItWasWrittenFrom) {
    EstadoPreset leido = Modelo();
    leido.medios.actual = 3;
    leido.comprobantes.actual = 2;
    ASSERT_TRUE(editor::DecodificaConfiguracion(kEjemplo, leido));
    leido.PrimeraEntradaActual();
    const EstadoPreset esperado = EjemploTrabajado();
    EXPECT_EQ(leido.permitir, esperado.permitir);
    EXPECT_EQ(leido.medios.seleccionadas, esperado.medios.seleccionadas);
    EXPECT_EQ(leido.comprobantes.seleccionadas, esperado.comprobantes.seleccionadas);
    EXPECT_EQ(leido.opciones, esperado.opciones);
    EXPECT_EQ(leido.medios.actual, 0);
    EXPECT_EQ(leido.comprobantes.actual, 0);
    EXPECT_EQ(editor::CodificaConfiguracion(leido), kEjemplo);
}

TEST(PresetCodec, ReaderLeavesWhatTheStringDoesNotName) {
    EstadoPreset e = Modelo();
    e.permitir.fill(1);
    e.opciones = {1, 0, 0, 0, 0, 0};
    // Three "Permitir" values, lower-case media code, unknown voucher code,
    // tokens before the first "@" and after the fourth section skipped.
    ASSERT_TRUE(editor::DecodificaConfiguracion(
        QStringLiteral("x|9|@|0|2|0|@|ef|zz|@|q7|@|0|0|0|0|0|0|1|1|@|1|"), e));
    EXPECT_EQ(e.permitir, (std::array<int, 11>{0, 2, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(e.medios.seleccionadas, (QVector<bool>{true, false, false, false, false}));
    EXPECT_EQ(e.comprobantes.seleccionadas, QVector<bool>(4, false));
    EXPECT_EQ(e.opciones, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

// The reader tells its destination about the list codes it drops, by list.
TEST(PresetCodec, ReaderNamesTheCodesThatMatchNoEntry) {
    struct Oyente : EstadoPreset {
        QStringList sinEntrada;
        void CodigoSinEntrada(Lista lista, const QString& suelto) override {
            sinEntrada << (lista == Lista::MediosPago ? QStringLiteral("medio:") : QStringLiteral("cpte:")) + suelto;
        }
    } e;
    e.comprobantes.Carga({editor::EntradaComprobante(QStringLiteral("A1"), QStringLiteral("Factura A"))});
    ASSERT_TRUE(editor::DecodificaConfiguracion(QStringLiteral("@|@|ef|XX|@|a1|zz|@|"), e));
    EXPECT_EQ(e.sinEntrada, (QStringList{QStringLiteral("medio:XX"), QStringLiteral("cpte:zz")}));
    EXPECT_EQ(e.comprobantes.seleccionadas, QVector<bool>{true});
}

TEST(PresetCodec, NumericTokensTakeTheirLeadingNumberRounded) {
    EstadoPreset e = Modelo();
    e.permitir.fill(1);
    ASSERT_TRUE(editor::DecodificaConfiguracion(QStringLiteral("@|1.5|0.5|1abc||x|"), e));
    EXPECT_EQ(e.permitir[0], 2);  // half to even
    EXPECT_EQ(e.permitir[1], 0);
    EXPECT_EQ(e.permitir[2], 1);
    EXPECT_EQ(e.permitir[3], 0);  // empty
    EXPECT_EQ(e.permitir[4], 0);  // not a number
}

// Faulty strings: the failure goes to the handler, which decides.
struct CasoFallo {
    const char* nombre;
    const char* texto;
    long numero;    // error the handler receives
    int respuesta;  // its answer
    bool completo;  // DecodificaConfiguracion's result
    std::array<int, 11> permitir;
};

class PresetCodecFallo : public ::testing::TestWithParam<CasoFallo> {};

TEST_P(PresetCodecFallo, GoesToTheHandler) {
    const CasoFallo& c = GetParam();
    EstadoPreset e = Modelo();
    std::vector<long> recibidos;
    const bool completo = editor::DecodificaConfiguracion(QString::fromLatin1(c.texto), e, [&](const plat::RuntimeError& err) {
        recibidos.push_back(err.Number());
        return c.respuesta;
    });
    EXPECT_EQ(completo, c.completo);
    ASSERT_FALSE(recibidos.empty());
    EXPECT_EQ(recibidos.front(), c.numero);
    EXPECT_EQ(e.permitir, c.permitir);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PresetCodecFallo,
    ::testing::Values(
        // A twelfth value: going on skips it and reads the next section.
        CasoFallo{"TwelfthValueContinue", "@|1|1|1|1|1|1|1|1|1|1|1|1|@|@|@|1|", 9, 5, true,
                  {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        CasoFallo{"InvalidStateAbandon", "@|1|3|1|", 380, 0, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        CasoFallo{"InvalidStateContinue", "@|1|3|1|", 380, 5, true, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        CasoFallo{"LastTokenWithoutBarContinue", "@|1|1", 5, 5, true, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        CasoFallo{"LastTokenWithoutBarAbandon", "@|1|1", 5, 3, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<CasoFallo>& caso) { return std::string(caso.param.nombre); });

TEST(PresetCodec, ListEntryWithoutCodePartFailsTheToken) {
    EstadoPreset e = Modelo();
    e.comprobantes.Carga({QStringLiteral("SIN CODIGO")});
    int llamadas = 0;
    EXPECT_FALSE(editor::DecodificaConfiguracion(QStringLiteral("@|@|@|A1|@|1|"), e, [&](const plat::RuntimeError& err) {
        ++llamadas;
        EXPECT_EQ(err.Number(), 5);
        return 0;
    }));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(e.opciones[0], 0);  // the load ended before section 4
    EXPECT_EQ(testsupport::raisedNumber([&] { editor::CodificaConfiguracion(EstadoPreset(e)); }), 0);
    e.comprobantes.seleccionadas = {true};
    EXPECT_EQ(testsupport::raisedNumber([&] { editor::CodificaConfiguracion(e); }), 5);
}

// ---- Filter rule on the model ------------------------------------------------------------

const std::array<Opcion, 4> kExcluidas = {Opcion::SaldoInicial, Opcion::Totales, Opcion::SoloCobranzas,
                                          Opcion::DetalleVentas};
const std::array<int, 4> kPermitirExcluidas = {6, 7, 8, 9};

TEST(PresetFilterRule, FilterOnWithItsPermitirOffClearsAndDisablesEightBoxes) {
    EstadoPreset e = Modelo();
    for (Opcion o : kExcluidas) e.FijaOpcion(o, 1);
    for (int i : kPermitirExcluidas) e.FijaPermitir(i, 1);
    e.FijaOpcion(Opcion::FiltroCpte, 1);
    for (Opcion o : kExcluidas) {
        EXPECT_EQ(e.EstadoOpcion(o), 0);
        EXPECT_FALSE(e.opcionHabilitada[static_cast<int>(o)]);
    }
    for (int i : kPermitirExcluidas) {
        EXPECT_EQ(e.permitir[i], 0);
        EXPECT_FALSE(e.permitirHabilitada[i]);
    }

    // Its "Permitir" box on re-enables the four "Permitir" boxes; they stay off.
    e.FijaPermitir(10, 1);
    for (int i : kPermitirExcluidas) {
        EXPECT_EQ(e.permitir[i], 0);
        EXPECT_TRUE(e.permitirHabilitada[i]);
    }
    for (Opcion o : kExcluidas) EXPECT_FALSE(e.opcionHabilitada[static_cast<int>(o)]);

    // Filter off: all eight enabled, none switched back on.
    e.FijaPermitir(10, 0);
    e.FijaOpcion(Opcion::FiltroCpte, 0);
    for (Opcion o : kExcluidas) {
        EXPECT_EQ(e.EstadoOpcion(o), 0);
        EXPECT_TRUE(e.opcionHabilitada[static_cast<int>(o)]);
    }
    for (int i : kPermitirExcluidas) EXPECT_TRUE(e.permitirHabilitada[i]);
}

TEST(PresetFilterRule, FilterWithItsPermitirOnKeepsThePermitirBoxes) {
    EstadoPreset e = Modelo();
    e.FijaPermitir(10, 1);
    for (int i : kPermitirExcluidas) e.FijaPermitir(i, 1);
    e.FijaOpcion(Opcion::SaldoInicial, 1);
    e.FijaOpcion(Opcion::FiltroCpte, 1);
    EXPECT_EQ(e.EstadoOpcion(Opcion::SaldoInicial), 0);
    for (int i : kPermitirExcluidas) {
        EXPECT_EQ(e.permitir[i], 1);
        EXPECT_TRUE(e.permitirHabilitada[i]);
    }
}

TEST(PresetFilterRule, LoadingTheFilterOnOverridesStoredOptions) {
    EstadoPreset e = Modelo();
    ASSERT_TRUE(editor::DecodificaConfiguracion(QStringLiteral("@|0|0|0|0|0|0|1|1|1|1|0|@|@|@|1|1|1|1|1|1|"), e));
    EXPECT_EQ(e.opciones, (std::array<int, 6>{1, 0, 0, 0, 0, 1}));
    for (int i : kPermitirExcluidas) {
        EXPECT_EQ(e.permitir[i], 0);
        EXPECT_FALSE(e.permitirHabilitada[i]);
    }
}

}  // namespace
