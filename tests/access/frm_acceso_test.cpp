#include "access/frm_acceso.h"

#include "access_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace acceso {
namespace {

using accesstest::AccesoTest;
using FrmAccesoTest = AccesoTest;

TEST_F(FrmAccesoTest, SinListaLaListaQuedaVaciaYLasCajasMuestranSusAyudas) {
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    EXPECT_EQ(f.lstBases()->count(), 0);
    EXPECT_EQ(f.TxtServidor()->text(), "ingrese el nombre del servidor e instancia");
    EXPECT_EQ(f.TxtDbName()->text(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtUserId()->text(), "Ingrese el usuario");
    EXPECT_EQ(f.TxtPuerto()->text(), "1433");
    EXPECT_TRUE(dialogos.prompts().empty());
}

}  // namespace
}  // namespace acceso
