/*
 * Creates each process-wide object on its first call as a function-local static, one per process.
 */
#include "global/global_values.h"

#include "db/db_dll.h"
#include "platform/utility/utility_library.h"

namespace global {

db::DB_Dll& gDBEstadisticas() {
    static db::DB_Dll instancia;
    return instancia;
}

plat::UtilityLibrary& gUtilidades() {
    static plat::UtilityLibrary utilidades;
    return utilidades;
}

}  // namespace global
