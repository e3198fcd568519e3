#include "lookup/arbol_constructor.h"

#include "db/db_dll.h"
#include "lookup/arbol_sentencias.h"
#include "platform/ado/ado_enums.h"
#include "platform/utility/utility_library.h"

#include <memory>

namespace lookup {

namespace {

using Filas = QVector<QVector<plat::Variant>>;

QString Texto(const QVector<plat::Variant>& fila, int columna) {
    return columna < fila.size() ? plat::UtilityLibrary::ValorCampo(fila[columna]).text() : QString();
}

// Reads every row of `sql` into `filas`; false when the build ends here
// (an empty result, or the operator left).
bool LeeFilas(db::DB_Dll& base, const QString& sql, Filas& filas, const plat::StepHandler& handler) {
    std::shared_ptr<plat::Recordset> rs;
    const bool completo = plat::RunSteps(
        {
            [&] {
                base.AbrirRecordset(sql, rs, base.gCnn(), plat::adOpenForwardOnly, plat::adLockReadOnly, -1,
                                    true);
            },
            [&] {
                if (!rs || rs->State() == plat::adStateClosed)
                    throw plat::RuntimeError(plat::err::AdoObjectClosed,
                                             plat::standardDescription(plat::err::AdoObjectClosed));
                if (rs->Bof() && rs->Eof()) throw plat::EndProcedure{};
            },
            // Every row at once, from the first (on a forward-only cursor a
            // trip to the last row and back would run the statement twice).
            [&] { filas = rs->GetRows(); },
        },
        handler);
    if (rs && rs->State() != plat::adStateClosed) base.CierraRecordset(rs);
    return completo && !filas.isEmpty();
}

// Adds the rows one by one; each row's node is one step.
template <typename AgregaFila>
void AgregaFilas(const Filas& filas, ArbolConsulta& arbol, const plat::StepHandler& handler, AgregaFila agrega) {
    arbol.Reserva(arbol.Count() + static_cast<int>(filas.size()));
    for (const QVector<plat::Variant>& fila : filas) {
        if (!plat::RunSteps({[&] { agrega(fila); }}, handler)) return;
    }
}

void Inicia(ArbolConsulta& arbol) {
    arbol.Clear();
    arbol.AgregaRaiz();
}

}  // namespace

void ArmaArbolFamilias(db::DB_Dll& base, QString& sql, ArbolConsulta& arbol, const plat::StepHandler& handler) {
    Inicia(arbol);
    sql = SentenciaFamilias();
    Filas filas;
    if (!LeeFilas(base, sql, filas, handler)) return;
    AgregaFilas(filas, arbol, handler, [&](const QVector<plat::Variant>& fila) {
        const QString codigo = Texto(fila, 0);
        const plat::Variant relativo = fila.value(2);
        const QString clavePadre =
            relativo.isNull() || relativo.isEmpty() ? ClaveRaizArbol : ClaveRaizArbol + relativo.text();
        arbol.AgregaBajo(clavePadre, ClaveRaizArbol + codigo, codigo + QStringLiteral(" - ") + Texto(fila, 1));
    });
}

void ArmaArbolAutomatico(db::DB_Dll& base, const QString& sql, ArbolConsulta& arbol,
                         const plat::StepHandler& handler) {
    Inicia(arbol);
    Filas filas;
    if (!LeeFilas(base, sql, filas, handler)) return;
    AgregaFilas(filas, arbol, handler, [&](const QVector<plat::Variant>& fila) {
        const QString codigo = Texto(fila, 0);
        const QString clave = ClaveRaizArbol + codigo;
        arbol.Agrega(clave, codigo + QStringLiteral(" - ") + Texto(fila, 1), arbol.PadrePorPrefijo(clave));
    });
}

}  // namespace lookup
