/*
 * Checks how FormateaFecha turns patterns into text: day, month and two-digit year for the date
 * helper, hours and minutes for the time helper, and year-month-day with seconds for the SQL
 * helper.
 */
#include "global/formatos_fecha.h"

#include <gtest/gtest.h>

namespace global {
namespace {

TEST(FormatosFecha, MesYMinutosSegunLaPosicion) {
    const QDateTime momento(QDate(2026, 2, 9), QTime(7, 5, 3));
    EXPECT_EQ(FormateaFecha(momento, FormatoFechaHora()), "09/02/26 07:05");
    EXPECT_EQ(FormateaFecha(momento, FormatoFecha() + " " + FormatoHora()), "09/02/26 07:05");
    EXPECT_EQ(FormateaFecha(momento, FormatoHora()), "07:05");
    EXPECT_EQ(FormateaFecha(momento, "mm-dd-yyyy hh:nn:ss"), "02-09-2026 07:05:03");
    EXPECT_EQ(FormateaFecha(momento, FormatoFechaSQL()), "20260209 07:05:03");
}

}  // namespace
}  // namespace global
