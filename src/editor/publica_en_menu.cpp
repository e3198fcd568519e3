#include "editor/publica_en_menu.h"

#include "db/db_dll.h"
#include "editor/sentencias_preset.h"
#include "platform/ado/ado_recordset.h"
#include "platform/utility/utility_library.h"

namespace editor {

namespace {

const QString kGrupo = QString::fromLatin1(sql::kGrupoMenu);

plat::StepHandler Manejador(const plat::StepHandler& alFallar) {
    return alFallar ? alFallar : [](const plat::RuntimeError&) { return 0; };
}

bool Abierto(const std::shared_ptr<plat::Recordset>& rs) { return rs && rs->State() == plat::adStateOpen; }

}  // namespace

PublicadorMenu::PublicadorMenu(db::DB_Dll& base) : base_(base) {}

ResultadoOperacion PublicadorMenu::Publica(bool anclar, const QString& nombre, const QString& codigoTexto,
                                           const QString& usuario, const plat::StepHandler& alFallar) {
    return anclar ? Ancla(nombre, codigoTexto, usuario, alFallar) : Desancla(nombre, alFallar);
}

// Walks the group's entries: whether there is one, and the greatest number.
bool PublicadorMenu::LeeEntradas(qint64& mayor) {
    std::shared_ptr<plat::Recordset> rs;
    mayor = 0;
    base_.AbrirRecordset(sql::EntradasMenu(), rs, nullptr, plat::adOpenForwardOnly, plat::adLockReadOnly, -1, true);
    if (!Abierto(rs)) return false;
    bool hayEntradas = false;
    while (!rs->Eof()) {
        hayEntradas = true;
        // The number is the key from its sixth character on.
        const QString clave = plat::UtilityLibrary::ValorCampo(rs->Fields(QStringLiteral("CLAVE"))).text();
        const qint64 n = static_cast<qint64>(plat::Val(clave.mid(5)));
        if (n > mayor) mayor = n;
        rs->MoveNext();
    }
    base_.CierraRecordset(rs);
    return hayEntradas;
}

qint64 PublicadorMenu::ProximoNumeroEntrada() {
    qint64 mayor = 0;
    return LeeEntradas(mayor) ? mayor + 1 : 1;
}

ResultadoOperacion PublicadorMenu::Ancla(const QString& nombre, const QString& codigoTexto, const QString& usuario,
                                         const plat::StepHandler& alFallar) {
    ResultadoOperacion resultado;
    std::shared_ptr<plat::Recordset> rs;
    bool hayEntradas = false;
    qint64 numero = 1;

    auto ejecuta = [&](const QString& sentencia) {
        resultado.rechazo = EjecutaSentencia(base_, sentencia);
        if (resultado.rechazo) throw plat::EndProcedure{};
    };
    auto otorga = [&](const QString& tarea) {
        if (!base_.ExisteEnTabla(QStringLiteral("TA_TAREAS"), usuario, QStringLiteral("USUARIO"), nullptr,
                                 plat::Variant(8), sql::CondicionTarea(usuario, tarea), true))
            ejecuta(sql::InsertaTarea(usuario, tarea));
    };

    const bool completo = plat::RunSteps(
        {
            [&] {
                qint64 mayor = 0;
                hayEntradas = LeeEntradas(mayor);
                numero = hayEntradas ? mayor + 1 : 1;
            },
            [&] {
                if (!hayEntradas) ejecuta(sql::InsertaGrupoMenu());
            },
            [&] {
                if (!hayEntradas) otorga(kGrupo);
            },
            [&] {
                rs.reset();
                base_.AbrirRecordset(sql::EntradaMenuPorNombre(nombre), rs, nullptr, plat::adOpenForwardOnly,
                                     plat::adLockReadOnly, -1, true);
            },
            [&] {
                // An entry with this name already exists: nothing is added.
                if (!Abierto(rs) || !rs->Eof()) throw plat::EndProcedure{};
                base_.CierraRecordset(rs);
            },
            [&] { ejecuta(sql::InsertaEntradaMenu(sql::ClaveEntrada(numero), nombre, codigoTexto)); },
            [&] { otorga(sql::ClaveEntrada(numero)); },
        },
        Manejador(alFallar));
    if (Abierto(rs)) base_.CierraRecordset(rs);
    if (!completo) resultado.abandonada = true;
    return resultado;
}

ResultadoOperacion PublicadorMenu::Desancla(const QString& nombre, const plat::StepHandler& alFallar) {
    ResultadoOperacion resultado;
    std::shared_ptr<plat::Recordset> rs;
    QString claveEntrada;

    auto ejecuta = [&](const QString& sentencia) {
        resultado.rechazo = EjecutaSentencia(base_, sentencia);
        if (resultado.rechazo) throw plat::EndProcedure{};
    };

    const bool completo = plat::RunSteps(
        {
            [&] {
                claveEntrada = base_.DatosTabla(QStringLiteral("TA_MENU"), kGrupo, QStringLiteral("Clave"),
                                                QStringLiteral("TITULO"), plat::Variant(8),
                                                sql::CondicionEntradaPorNombre(nombre), true, false)
                                   .text();
            },
            [&] { ejecuta(sql::BorraEntradaMenu(nombre)); },
            [&] { ejecuta(sql::BorraTareas(claveEntrada)); },
            [&] {
                base_.AbrirRecordset(sql::EntradasRestantes(), rs, nullptr, plat::adOpenForwardOnly,
                                     plat::adLockReadOnly, -1, true);
            },
            [&] {
                if (!Abierto(rs) || !rs->Eof()) return;
                base_.CierraRecordset(rs);
                ejecuta(sql::BorraGrupoMenu());
                ejecuta(sql::BorraTareas(kGrupo));
            },
        },
        Manejador(alFallar));
    if (Abierto(rs)) base_.CierraRecordset(rs);
    if (!completo) resultado.abandonada = true;
    return resultado;
}

}  // namespace editor
