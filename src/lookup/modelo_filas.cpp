#include "lookup/modelo_filas.h"

#include "platform/os/key_codes.h"

#include <QBrush>
#include <algorithm>
#include <cstring>

namespace lookup {

namespace {

constexpr int kBitsDesplazamiento = 18;
constexpr quint32 kTamTrozo = 1u << kBitsDesplazamiento;  // 256 KiB
constexpr quint32 kMaxTrozos = 1u << (32 - kBitsDesplazamiento);

inline char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EsAscii(QByteArrayView b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QByteArrayView RecortaBytes(QByteArrayView b) {
    qsizetype i = 0, f = b.size();
    while (i < f && b[i] == ' ') ++i;
    while (f > i && b[f - 1] == ' ') --f;
    return b.sliced(i, f - i);
}

QStringView Recorta(QStringView v) {
    qsizetype i = 0, f = v.size();
    while (i < f && v[i] == u' ') ++i;
    while (f > i && v[f - 1] == u' ') --f;
    return v.mid(i, f - i);
}

// Three-way comparison of two UTF-8 texts ignoring letter case; ASCII runs
// compare byte by byte, anything else through QString.
int Compara(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
        const char la = Minuscula(static_cast<char>(ca));
        const char lb = Minuscula(static_cast<char>(cb));
        if (la != lb) return la < lb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Cell lengths are stored as 7-bit groups, low group first.
void EscribeLargo(QByteArray& destino, quint32 largo) {
    while (largo >= 0x80) {
        destino.append(static_cast<char>((largo & 0x7F) | 0x80));
        largo >>= 7;
    }
    destino.append(static_cast<char>(largo));
}

inline quint32 LeeLargo(const char*& p) {
    quint32 largo = 0;
    int corrimiento = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        largo |= static_cast<quint32>(b & 0x7F) << corrimiento;
        if (!(b & 0x80)) return largo;
        corrimiento += 7;
    }
}

}  // namespace

ModeloFilas::ModeloFilas(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloFilas::Reinicia(const QStringList& titulos) {
    ultima_ = {};
    beginResetModel();
    titulos_ = titulos;
    std::vector<Trozo>().swap(trozos_);
    std::vector<quint32>().swap(filas_);
    fila_.clear();
    std::vector<char>().swap(marcas_);
    std::vector<quint8>().swap(colores_);
    paleta_.clear();
    std::vector<quint32>().swap(orden_);
    cambios_.clear();
    almacenadas_ = publicadas_ = celdasFila_ = 0;
    endResetModel();
}

void ModeloFilas::SetCasillas(bool casillas) {
    if (casillas_ == casillas) return;
    beginResetModel();
    casillas_ = casillas;
    endResetModel();
}

void ModeloFilas::AgregaCelda(QStringView texto) { AgregaCeldaUtf8(texto.toUtf8()); }

void ModeloFilas::AgregaCeldaUtf8(QByteArrayView texto) {
    if (celdasFila_ >= Columnas()) return;
    EscribeLargo(fila_, static_cast<quint32>(texto.size()));
    fila_.append(texto.data(), texto.size());
    ++celdasFila_;
}

void ModeloFilas::CierraFila(qint64 color, bool marcada) {
    while (celdasFila_ < Columnas()) AgregaCeldaUtf8(QByteArrayView());
    celdasFila_ = 0;
    const auto largo = static_cast<quint32>(fila_.size());
    if (trozos_.empty() || trozos_.back().tam - trozos_.back().usado < largo) {
        if (trozos_.size() >= kMaxTrozos) {  // the store is full: the row is dropped
            fila_.clear();
            return;
        }
        Trozo t;
        t.tam = std::max(kTamTrozo, largo);
        t.datos.reset(new char[t.tam]);
        trozos_.push_back(std::move(t));
    }
    Trozo& t = trozos_.back();
    if (largo) std::memcpy(t.datos.get() + t.usado, fila_.constData(), largo);
    filas_.push_back(static_cast<quint32>((trozos_.size() - 1) << kBitsDesplazamiento) | t.usado);
    t.usado += largo;
    fila_.clear();
    marcas_.push_back(marcada ? 1 : 0);
    quint8 indice = 0;
    if (color >= 0) {
        const qint64 c = color & 0xFFFFFF;
        const auto it = std::find(paleta_.begin(), paleta_.end(), c);
        if (it != paleta_.end())
            indice = static_cast<quint8>(it - paleta_.begin() + 1);
        else if (paleta_.size() < 255) {
            paleta_.push_back(c);
            indice = static_cast<quint8>(paleta_.size());
        }
    }
    colores_.push_back(indice);
    ++almacenadas_;
}

void ModeloFilas::AgregaFila(const QStringList& celdas, qint64 color, bool marcada) {
    for (const QString& c : celdas) AgregaCelda(c);
    CierraFila(color, marcada);
}

void ModeloFilas::PublicaFilas() {
    ultima_ = {};
    if (almacenadas_ == publicadas_) return;
    beginInsertRows(QModelIndex(), publicadas_, almacenadas_ - 1);
    if (!orden_.empty())
        for (int i = publicadas_; i < almacenadas_; ++i) orden_.push_back(static_cast<quint32>(i));
    publicadas_ = almacenadas_;
    endInsertRows();
}

QByteArrayView ModeloFilas::Crudo(quint32 almacenada, int columna) const {
    const quint32 ubicacion = filas_[almacenada];
    const char* p = trozos_[ubicacion >> kBitsDesplazamiento].datos.get() + (ubicacion & (kTamTrozo - 1));
    for (int c = 0;; ++c) {
        const quint32 largo = LeeLargo(p);
        if (c == columna) return QByteArrayView(p, largo);
        p += largo;
    }
}

QByteArrayView ModeloFilas::Celda(quint32 almacenada, int columna, QByteArray& editada) const {
    if (!cambios_.isEmpty()) {
        const auto it = cambios_.constFind(static_cast<quint64>(almacenada) * Columnas() + columna);
        if (it != cambios_.constEnd()) {
            editada = it->toUtf8();
            return QByteArrayView(editada);
        }
    }
    return Crudo(almacenada, columna);
}

QString ModeloFilas::Texto(int fila, int columna) const {
    if (fila < 0 || fila >= publicadas_ || columna < 0 || columna >= Columnas()) return QString();
    const quint32 a = Almacenada(fila);
    if (!cambios_.isEmpty()) {
        const auto it = cambios_.constFind(static_cast<quint64>(a) * Columnas() + columna);
        if (it != cambios_.constEnd()) return *it;
    }
    return QString::fromUtf8(Crudo(a, columna));
}

void ModeloFilas::CambiaTexto(int fila, int columna, const QString& texto) {
    ultima_ = {};
    if (fila < 0 || fila >= publicadas_ || columna < 0 || columna >= Columnas()) return;
    cambios_.insert(static_cast<quint64>(Almacenada(fila)) * Columnas() + columna, texto);
    const QModelIndex i = index(fila, columna);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

bool ModeloFilas::Marcada(int fila) const {
    return fila >= 0 && fila < publicadas_ && marcas_[Almacenada(fila)] != 0;
}

void ModeloFilas::Marca(int fila, bool marcada) {
    if (fila < 0 || fila >= publicadas_) return;
    marcas_[Almacenada(fila)] = marcada ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloFilas::InvierteMarcas() {
    for (int f = 0; f < publicadas_; ++f) marcas_[Almacenada(f)] = marcas_[Almacenada(f)] ? 0 : 1;
    if (publicadas_ > 0) Q_EMIT dataChanged(index(0, 0), index(publicadas_ - 1, 0), {Qt::CheckStateRole});
}

qint64 ModeloFilas::Color(int fila) const {
    if (fila < 0 || fila >= publicadas_) return -1;
    const quint8 i = colores_[Almacenada(fila)];
    return i == 0 ? -1 : paleta_[i - 1];
}

qint64 ModeloFilas::BytesAlmacenados() const {
    qint64 b = 0;
    for (const Trozo& t : trozos_) b += t.tam;
    return b + static_cast<qint64>(filas_.capacity() * sizeof(quint32) + marcas_.capacity() + colores_.capacity() +
                                   orden_.capacity() * sizeof(quint32) + trozos_.capacity() * sizeof(Trozo));
}

int ModeloFilas::Busqueda(int columna, const QString& valor) const {
    if (columna < 0 || columna >= Columnas()) return 0;
    const QString buscado = Recorta(valor).toString();
    QByteArray clave = buscado.toUtf8();
    if (!EsAscii(clave) || !cambios_.isEmpty()) {
        for (int f = 0; f < publicadas_; ++f)
            if (Recorta(Texto(f, columna)).startsWith(buscado, Qt::CaseInsensitive)) return f + 1;
        return 0;
    }
    // ASCII key: compare the stored bytes directly (cells are stored trimmed;
    // a non-ASCII byte never equals an ASCII one).
    for (char& c : clave) c = Minuscula(c);
    int desde = 0;
    if (ultima_.columna == columna && clave.startsWith(ultima_.clave)) {
        if (ultima_.resultado == 0) {
            ultima_.clave = clave;
            return 0;
        }
        desde = ultima_.resultado - 1;
    }
    ultima_ = {columna, clave, 0};
    const qsizetype n = clave.size();
    const char* k = clave.constData();
    for (int f = desde; f < publicadas_; ++f) {
        QByteArrayView celda = Crudo(Almacenada(f), columna);
        if (celda.size() < n) continue;
        if (!celda.isEmpty() && (celda.front() == ' ' || celda.back() == ' ')) celda = RecortaBytes(celda);
        qsizetype i = 0;
        while (i < n && Minuscula(celda[i]) == k[i]) ++i;
        if (i == n) return ultima_.resultado = f + 1;
    }
    return 0;
}

void ModeloFilas::Ordena(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= Columnas()) return;
    ultima_ = {};
    Q_EMIT layoutAboutToBeChanged();
    if (orden_.empty()) {
        orden_.resize(publicadas_);
        for (int i = 0; i < publicadas_; ++i) orden_[i] = static_cast<quint32>(i);
    }
    // Sort keys: the first eight bytes of each text, lower case, when they are
    // ASCII; two keys that differ decide as the full comparison would.
    std::vector<quint64> claves(almacenadas_, 0);
    std::vector<char> puras(almacenadas_, 0);
    QByteArray e;
    for (const quint32 a : orden_) {
        const QByteArrayView t = Celda(a, columna, e);
        quint64 k = 0;
        bool pura = true;
        for (int i = 0; i < 8; ++i) {
            const auto b = static_cast<unsigned char>(i < t.size() ? t[i] : 0);
            if (b >= 0x80) pura = false;
            k = (k << 8) | static_cast<unsigned char>(Minuscula(static_cast<char>(b)));
        }
        claves[a] = k;
        puras[a] = pura ? 1 : 0;
    }
    // Equal texts keep their stored order, without the extra buffer of a stable sort.
    QByteArray ea, eb;
    std::sort(orden_.begin(), orden_.end(), [&](quint32 x, quint32 y) {
        int c = 0;
        if (puras[x] && puras[y] && claves[x] != claves[y])
            c = claves[x] < claves[y] ? -1 : 1;
        else
            c = Compara(Celda(x, columna, ea), Celda(y, columna, eb));
        if (c != 0) return orden == Qt::AscendingOrder ? c < 0 : c > 0;
        return x < y;
    });
    Q_EMIT layoutChanged();
}

int ModeloFilas::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : publicadas_; }

int ModeloFilas::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columnas(); }

QVariant ModeloFilas::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Texto(index.row(), index.column());
    case Qt::ForegroundRole: {
        const qint64 c = Color(index.row());
        if (c < 0) return {};
        return QBrush(plat::ColorFromWindows(c));
    }
    case Qt::CheckStateRole:
        if (casillas_ && index.column() == 0) return Marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool ModeloFilas::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !casillas_ || !index.isValid() || index.column() != 0) return false;
    Marca(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ModeloFilas::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columnas()) return {};
    return titulos_[section];
}

Qt::ItemFlags ModeloFilas::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (casillas_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace lookup
