/*
 * Checks EsAdministrador over the ADMINCENTRAL flag: -1 and 1 make an administrator, while 0, NULL
 * or no row do not. Names match after trimming and without case, and a name with an apostrophe
 * still finds its row.
 */
#include "global/es_administrador.h"

#include "base_global.h"

namespace global {
namespace {

using globaltest::BaseGlobalTest;

TEST_F(BaseGlobalTest, EsAdministradorSegunLaBandera) {
    Conecta();
    Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINCENTRAL) VALUES ('menos_uno', -1), ('uno', 1), ('cero', 0), "
            "('nulo', NULL), ('o''neil', 1)");
    const std::pair<const char*, bool> casos[] = {
        {"menos_uno", true}, {"uno", true}, {" uno ", true}, {"UNO", true}, {"cero", false},
        {"nulo", false},     {"sin_fila", false}, {"o'neil", true},
    };
    // Each failing case prints its user name, and no case may raise a dialog.
    for (const auto& [usuario, esperado] : casos) EXPECT_EQ(EsAdministrador(usuario), esperado) << usuario;
    EXPECT_TRUE(dialogos.prompts().empty());
}

}  // namespace
}  // namespace global
