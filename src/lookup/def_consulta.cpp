#include "lookup/def_consulta.h"

#include "db/texto_sql.h"
#include "platform/core/runtime_error.h"
#include "platform/os/text_file.h"
#include "platform/utility/utility_library.h"

#include <QFile>

namespace lookup {

namespace {

[[noreturn]] void ErrorDeAcceso(const QString& ruta) {
    throw plat::RuntimeError(75, QStringLiteral("Path/File access error"), ruta);
}

QByteArray Ajusta(const QString& texto, int largo) {
    QByteArray bytes = plat::ToWindows1252(texto).left(largo);
    if (bytes.size() < largo) bytes.append(QByteArray(largo - bytes.size(), ' '));
    return bytes;
}

QString Campo(const QByteArray& registro, int desde, int largo) {
    QByteArray bytes = registro.mid(desde, largo);
    if (bytes.size() < largo) bytes.append(QByteArray(largo - bytes.size(), ' '));
    return plat::FromWindows1252(bytes);
}

constexpr int kTabla = LargoTitulo;
constexpr int kCampos = kTabla + LargoTabla;
constexpr int kCondicion = kCampos + LargoCampos;

}  // namespace

QByteArray RegistroDefConsulta(const DefConsulta& def) {
    QByteArray r;
    r.reserve(LargoDefConsulta);
    r += Ajusta(def.Titulo, LargoTitulo);
    r += Ajusta(def.Tabla, LargoTabla);
    r += Ajusta(def.Campos, LargoCampos);
    r += Ajusta(def.Condicion, LargoCondicion);
    r += "\r\n";
    return r;
}

DefConsulta LeeRegistroDefConsulta(const QByteArray& registro) {
    return {Campo(registro, 0, LargoTitulo), Campo(registro, kTabla, LargoTabla), Campo(registro, kCampos, LargoCampos),
            Campo(registro, kCondicion, LargoCondicion)};
}

QString TextoDeRegistro(const QString& campo) {
    QString t = campo;
    t.replace(QChar(0), QChar(0xFF));
    return db::texto::RecortaBlancos(t).toString();
}

std::optional<DefConsulta> BuscaDefConsulta(const QString& ruta, const QString& tabla) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) plat::raise(plat::err::FileNotFound, ruta);
    const QString buscada = db::texto::RecortaBlancos(tabla).toString();
    while (!archivo.atEnd()) {
        const QByteArray registro = archivo.read(LargoDefConsulta);
        if (registro.size() < LargoDefConsulta) break;  // a record cut short is no record
        DefConsulta def = LeeRegistroDefConsulta(registro);
        if (db::texto::Igual(TextoDeRegistro(def.Tabla), buscada)) return def;
    }
    return std::nullopt;
}

void AgregaDefConsulta(const QString& ruta, const DefConsulta& def) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite)) ErrorDeAcceso(ruta);
    const qint64 numero = archivo.size() / LargoDefConsulta + 1;
    if (!archivo.seek((numero - 1) * LargoDefConsulta)) ErrorDeAcceso(ruta);
    const QByteArray registro = RegistroDefConsulta(def);
    if (archivo.write(registro) != registro.size()) ErrorDeAcceso(ruta);
}

}  // namespace lookup
