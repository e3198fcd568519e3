#include "lookup/anchos_columnas.h"

#include "db/texto_sql.h"
#include "platform/os/text_file.h"
#include "platform/utility/utility_library.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace lookup {

QString RutaAnchos(const QString& carpeta) {
    return plat::UtilityLibrary::AgregaBarra(carpeta) + QStringLiteral("CONSULTASLEN.TSD");
}

QString RutaAnchosAux(const QString& carpeta) {
    return plat::UtilityLibrary::AgregaBarra(carpeta) + QStringLiteral("CONSULTASLEN.AUX");
}

LineaAnchos LeeLineaAnchos(const QString& linea) {
    // Quoted fields run to their closing quote; unquoted ones to the next comma.
    QStringList campos;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (i <= n && campos.size() < 2) {
        while (i < n && linea[i] == u' ') ++i;
        QString campo;
        if (i < n && linea[i] == u'"') {
            const qsizetype fin = linea.indexOf(u'"', i + 1);
            campo = linea.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
            i = fin < 0 ? n : fin + 1;
            const qsizetype coma = linea.indexOf(u',', i);
            i = coma < 0 ? n + 1 : coma + 1;
        } else {
            const qsizetype coma = linea.indexOf(u',', i);
            campo = linea.mid(i, (coma < 0 ? n : coma) - i).trimmed();
            i = coma < 0 ? n + 1 : coma + 1;
        }
        campos << campo;
    }
    while (campos.size() < 2) campos << QString();
    return {campos[0], campos[1]};
}

QString EscribeLineaAnchos(const QString& tabla, const QString& anchos) {
    return QLatin1Char('"') + tabla + QStringLiteral("\",\"") + anchos + QLatin1Char('"');
}

QVector<double> AnchosDeTexto(const QString& anchos) {
    QVector<double> r;
    QString resto = anchos;
    qsizetype p;
    while ((p = resto.indexOf(u'|')) >= 0) {
        r << plat::UtilityLibrary::ValorNumerico(resto.left(p));
        resto.remove(0, p + 1);
    }
    return r;
}

QString TextoDeAnchos(const QVector<double>& anchos) {
    QString t;
    for (double w : anchos) t += QString::number(w, 'g', 15) + QLatin1Char('|');
    return t;
}

std::optional<QVector<double>> CargaAnchos(const QString& carpeta, const QString& tabla) {
    const QString ruta = RutaAnchos(carpeta);
    if (!QFileInfo::exists(ruta)) return std::nullopt;
    bool ok = false;
    const QStringList lineas = plat::ReadLines1252(ruta, &ok);
    if (!ok) return std::nullopt;
    std::optional<QVector<double>> r;
    for (const QString& linea : lineas) {
        const LineaAnchos l = LeeLineaAnchos(linea);
        if (db::texto::Igual(l.tabla, tabla)) r = AnchosDeTexto(l.anchos);
    }
    return r;
}

bool GrabaAnchos(const QString& carpeta, const QString& tabla, const QVector<double>& anchos) {
    const QString ruta = RutaAnchos(carpeta);
    const QString aux = RutaAnchosAux(carpeta);
    QStringList lineas;
    if (QFileInfo::exists(ruta)) {
        bool ok = false;
        const QStringList viejas = plat::ReadLines1252(ruta, &ok);
        if (!ok) return false;  // the other tables' widths would be lost
        for (const QString& linea : viejas)
            if (!linea.isEmpty() && !db::texto::Igual(LeeLineaAnchos(linea).tabla, tabla)) lineas << linea;
    }
    lineas << EscribeLineaAnchos(tabla, TextoDeAnchos(anchos));
    QFile scratch(aux);
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray bytes;
    for (const QString& l : lineas) bytes += plat::ToWindows1252(l) + "\r\n";
    const bool escrito = scratch.write(bytes) == bytes.size() && scratch.flush();
    scratch.close();
    if (!escrito) {
        QFile::remove(aux);
        return false;
    }
    // rename() replaces the widths file in one step.
    if (std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) != 0) {
        QFile::remove(aux);
        return false;
    }
    return true;
}

}  // namespace lookup
