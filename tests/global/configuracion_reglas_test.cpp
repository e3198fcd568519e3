/*
 * Table-driven tests for AplicaReglaCfg, which turns a raw configuration text into a typed Variant
 * according to a ReglaCfg rule. Each row pairs a rule and an input with the expected Variant. On a
 * mismatch, the loop reports the rule number and the input. A separate test checks that an
 * out-of-range 16-bit integer throws Overflow.
 */
#include "global/configuracion.h"

#include "platform/core/runtime_error.h"

#include <gtest/gtest.h>

namespace global {
namespace {

struct CasoRegla {
    ReglaCfg regla;
    const char* valor;
    plat::Variant esperado;
};

// " " is what Cfg returns for a missing key; "" for a NULL value.
TEST(AplicaReglaCfg, ResultadoPorRegla) {
    using R = ReglaCfg;
    // Flags compare the whole text, so " SI" is false for BanderaSI. A blank ColorFondo defaults
    // to 0xFFFF00, and Moneda " 12.34567" rounds to 12.3457, stored as 123457.
    const CasoRegla casos[] = {
        {R::BanderaSI, "SI", true},          {R::BanderaSI, "si", true},
        {R::BanderaSI, " SI", false},        {R::BanderaSI, " ", false},
        {R::BanderaNoNO, "S", true},         {R::BanderaNoNO, "no", false},
        {R::BanderaNoNO, " ", false},        {R::BanderaNoNO, "", false},
        {R::BanderaNoNO, " NO", true},  // "NO" is compared untrimmed
        {R::RecortadoIgualSI, " si ", true}, {R::RecortadoIgualSI, "S", false},
        {R::DistintoDeNO, " ", true},        {R::DistintoDeNO, " No ", false},
        {R::Texto, "  abc ", "abc"},         {R::TextoSinRecortar, " 2 ", " 2 "},
        {R::Entero16, "12", 12},             {R::Entero16, "12abc", 0},
        {R::Entero16, " ", 0},               {R::ColorFondo, " ", 0xFFFF00},
        {R::ColorFondo, "255", 255},         {R::ColorLetra, " ", 0},
        {R::ColorLetra, "16777215", 0xFFFFFF}, {R::TopDefault, " ", "1000"},
        {R::TopDefault, " 50", " 50"},
        {R::Moneda, " 12.34567", plat::Variant::currencyScaled(123457)},
        {R::Moneda, " ", plat::Variant::currencyScaled(0)},
    };
    for (const CasoRegla& c : casos) {
        const plat::Variant r = AplicaReglaCfg(c.regla, QString::fromLatin1(c.valor));
        EXPECT_EQ(r, c.esperado) << "rule " << static_cast<int>(c.regla) << " value '" << c.valor << "' gave '"
                                 << r.text().toStdString() << "'";
    }
}

// 40000 exceeds 32767, so it throws Overflow rather than giving 0 as non-numeric text does.
TEST(AplicaReglaCfg, EnteroFueraDeRangoEsDesbordamiento) {
    try {
        AplicaReglaCfg(ReglaCfg::Entero16, "40000");
        FAIL() << "no error";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), plat::err::Overflow);
    }
}

}  // namespace
}  // namespace global
