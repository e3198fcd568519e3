#include "lookup/modelo_filas.h"

#include "platform/key_codes.h"

#include <QBrush>
#include <algorithm>

namespace lookup {

namespace {

inline char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EsAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Blanks (spaces only) removed at both ends.
QByteArray RecortaBytes(const QByteArray& b) {
    qsizetype i = 0, f = b.size();
    while (i < f && b[i] == ' ') ++i;
    while (f > i && b[f - 1] == ' ') --f;
    return b.mid(i, f - i);
}

QStringView Recorta(QStringView v) {
    qsizetype i = 0, f = v.size();
    while (i < f && v[i] == u' ') ++i;
    while (f > i && v[f - 1] == u' ') --f;
    return v.mid(i, f - i);
}

// Three-way comparison of two UTF-8 texts ignoring letter case; ASCII runs
// compare byte by byte, anything else through QString.
int Compara(const char* a, qsizetype na, const char* b, qsizetype nb) {
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80)
            return QString::fromUtf8(a, na).compare(QString::fromUtf8(b, nb), Qt::CaseInsensitive);
        const char la = Minuscula(static_cast<char>(ca));
        const char lb = Minuscula(static_cast<char>(cb));
        if (la != lb) return la < lb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

}  // namespace

ModeloFilas::ModeloFilas(QObject* parent) : QAbstractTableModel(parent) { inicio_.push_back(0); }

void ModeloFilas::Reinicia(const QStringList& titulos) {
    beginResetModel();
    titulos_ = titulos;
    texto_.clear();
    texto_.squeeze();
    inicio_.assign(1, 0);
    inicio_.shrink_to_fit();
    marcas_.clear();
    marcas_.shrink_to_fit();
    colores_.clear();
    colores_.shrink_to_fit();
    orden_.clear();
    orden_.shrink_to_fit();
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

void ModeloFilas::AgregaCelda(QStringView texto) {
    if (celdasFila_ >= Columnas()) return;
    texto_ += texto.toUtf8();
    inicio_.push_back(static_cast<quint32>(texto_.size()));
    ++celdasFila_;
}

void ModeloFilas::CierraFila(qint64 color, bool marcada) {
    while (celdasFila_ < Columnas()) {
        inicio_.push_back(static_cast<quint32>(texto_.size()));
        ++celdasFila_;
    }
    celdasFila_ = 0;
    marcas_.push_back(marcada ? 1 : 0);
    colores_.push_back(color < 0 ? -1 : static_cast<qint32>(color & 0xFFFFFF));
    ++almacenadas_;
}

void ModeloFilas::AgregaFila(const QStringList& celdas, qint64 color, bool marcada) {
    for (const QString& c : celdas) AgregaCelda(c);
    CierraFila(color, marcada);
}

void ModeloFilas::PublicaFilas() {
    if (almacenadas_ == publicadas_) return;
    beginInsertRows(QModelIndex(), publicadas_, almacenadas_ - 1);
    if (!orden_.empty())
        for (int i = publicadas_; i < almacenadas_; ++i) orden_.push_back(static_cast<quint32>(i));
    publicadas_ = almacenadas_;
    endInsertRows();
}

QByteArray ModeloFilas::Crudo(quint32 almacenada, int columna) const {
    const std::size_t celda = static_cast<std::size_t>(almacenada) * Columnas() + columna;
    const quint32 desde = inicio_[celda];
    return QByteArray::fromRawData(texto_.constData() + desde, inicio_[celda + 1] - desde);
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
    return (fila >= 0 && fila < publicadas_) ? colores_[Almacenada(fila)] : -1;
}

qint64 ModeloFilas::BytesAlmacenados() const {
    return texto_.capacity() + static_cast<qint64>(inicio_.capacity() * sizeof(quint32) + marcas_.capacity() +
                                                   colores_.capacity() * sizeof(qint32) +
                                                   orden_.capacity() * sizeof(quint32));
}

int ModeloFilas::Busqueda(int columna, const QString& valor) const {
    if (columna < 0 || columna >= Columnas()) return 0;
    const QString buscado = Recorta(valor).toString();
    const QByteArray clave = buscado.toUtf8();
    const bool ascii = EsAscii(clave) && cambios_.isEmpty();
    QByteArray claveMin = clave;
    for (char& c : claveMin) c = Minuscula(c);
    for (int f = 0; f < publicadas_; ++f) {
        if (ascii) {
            // Cells are stored trimmed; compare the leading bytes only.
            const QByteArray celda = Crudo(Almacenada(f), columna);
            const QByteArray t = (celda.startsWith(' ') || celda.endsWith(' ')) ? RecortaBytes(celda) : celda;
            if (t.size() < claveMin.size()) continue;
            bool igual = true;
            for (qsizetype i = 0; i < claveMin.size(); ++i)
                if (Minuscula(t[i]) != claveMin[i]) {
                    igual = false;
                    break;
                }
            if (igual) return f + 1;
        } else if (Recorta(Texto(f, columna)).startsWith(buscado, Qt::CaseInsensitive)) {
            return f + 1;
        }
    }
    return 0;
}

void ModeloFilas::Ordena(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= Columnas()) return;
    Q_EMIT layoutAboutToBeChanged();
    if (orden_.empty()) {
        orden_.resize(publicadas_);
        for (int i = 0; i < publicadas_; ++i) orden_[i] = static_cast<quint32>(i);
    }
    const bool conCambios = !cambios_.isEmpty();
    auto texto = [&](quint32 a) -> QByteArray {
        if (conCambios) {
            const auto it = cambios_.constFind(static_cast<quint64>(a) * Columnas() + columna);
            if (it != cambios_.constEnd()) return it->toUtf8();
        }
        return Crudo(a, columna);
    };
    std::stable_sort(orden_.begin(), orden_.end(), [&](quint32 x, quint32 y) {
        const QByteArray a = texto(x);
        const QByteArray b = texto(y);
        const int c = Compara(a.constData(), a.size(), b.constData(), b.size());
        return orden == Qt::AscendingOrder ? c < 0 : c > 0;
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
