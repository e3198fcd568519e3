#pragma once
// The rows of a lookup list in one compact store. Every row is one record in
// an arena of fixed-size chunks: a byte with its check mark and its colour
// (an index into the list's few colours), then its cells, each one either its
// UTF-8 text preceded by its length, the number of an entry of its column's
// dictionary, or the text's end after the bytes it shares with the same
// column of an anchor: the first row stored in the same kibibyte of its chunk
// (codes, dates and numbers stored near each other mostly begin alike). A
// column whose values repeat (families, units, stock figures, descriptions
// made of a few words) keeps each distinct value once in the arena while
// rows are read; a column whose values do not repeat
// stops using a dictionary after a few thousand rows and keeps its texts in
// the rows. The list order is the array of the rows' places in the arena,
// which sorting permutes. The model does no work in data() beyond decoding
// the cell asked for; sorting and searching run on the store, never on
// widgets.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace lookup {

class ModeloFilas : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloFilas(QObject* parent = nullptr);

    // Empties the list and sets its columns.
    void Reinicia(const QStringList& titulos);
    void SetCasillas(bool casillas);  // rows carry check boxes
    bool Casillas() const { return casillas_; }

    // Stores one row (cells in column order; missing cells are empty).
    // `color` is a Windows colour number, or -1 for the list's own colour.
    // Rows stored are shown after PublicaFilas.
    void AgregaFila(const QStringList& celdas, qint64 color = -1, bool marcada = false);
    void AgregaCelda(QStringView texto);  // low-level form: cells one by one, then CierraFila
    void AgregaCeldaUtf8(QByteArrayView texto);
    void CierraFila(qint64 color, bool marcada);
    // The end of a read: the look-up tables of the dictionaries are released
    // (rows stored later keep their texts in the rows).
    void TerminaLectura();
    // Shows the rows stored since the last call (one insertion per block).
    void PublicaFilas();

    int Filas() const { return publicadas_; }
    int Columnas() const { return static_cast<int>(titulos_.size()); }
    const QStringList& Titulos() const { return titulos_; }
    // Rows and columns from 0, rows in list order.
    QString Texto(int fila, int columna) const;
    void CambiaTexto(int fila, int columna, const QString& texto);
    bool Marcada(int fila) const;
    void Marca(int fila, bool marcada);
    void InvierteMarcas();
    qint64 Color(int fila) const;  // -1 when none
    // Bytes the store holds (texts, offsets, marks, colours, order).
    qint64 BytesAlmacenados() const;

    // 1-based list position of the first row whose text in `columna`
    // (trimmed) starts with `valor` (trimmed), letter case ignored; 0 when none.
    int Busqueda(int columna, const QString& valor) const;
    // Sorts the list on a column by its text, letter case ignored.
    void Ordena(int columna, Qt::SortOrder orden);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Trozo {
        std::unique_ptr<char[]> datos;
        quint32 tam = 0;
        quint32 usado = 0;
        // Offset of the anchor of each kibibyte of the chunk (a row stored whole); 0xFFFF none yet.
        std::array<quint16, 8> anclas;
        Trozo() { anclas.fill(0xFFFF); }
    };
    // A cell as stored: the bytes it shares with its anchor's cell, then its own.
    struct Partes {
        QByteArrayView cabeza, cola;
        qsizetype size() const { return cabeza.size() + cola.size(); }
        char operator[](qsizetype i) const { return i < cabeza.size() ? cabeza[i] : cola[i - cabeza.size()]; }
    };
    // Three-way comparison ignoring letter case (ASCII byte by byte, other texts through QString).
    static int Compara(const Partes& a, const Partes& b);
    // Places in the arena (the rows' in list order, a dictionary's entries),
    // three bytes each while every place fits in three (an arena up to
    // 16 MiB), four from the first that does not. Grown in place: large
    // blocks grow without a copy.
    class Lugares {
    public:
        Lugares() = default;
        Lugares(const Lugares&) = delete;
        Lugares& operator=(const Lugares&) = delete;
        ~Lugares() { Libera(); }
        void Agrega(quint32 v);
        quint32 operator[](qsizetype i) const {
            const unsigned char* p = datos_ + i * ancho_;
            quint32 v = p[0] | static_cast<quint32>(p[1]) << 8 | static_cast<quint32>(p[2]) << 16;
            if (ancho_ == 4) v |= static_cast<quint32>(p[3]) << 24;
            return v;
        }
        // Puts a place that fits the array's width at position i (< size()).
        void Cambia(qsizetype i, quint32 v) {
            unsigned char* p = datos_ + i * ancho_;
            p[0] = static_cast<unsigned char>(v);
            p[1] = static_cast<unsigned char>(v >> 8);
            p[2] = static_cast<unsigned char>(v >> 16);
            if (ancho_ == 4) p[3] = static_cast<unsigned char>(v >> 24);
        }
        void Ajusta();  // capacity down to the size
        void Libera();
        qsizetype size() const { return n_; }
        qint64 Bytes() const { return static_cast<qint64>(cap_) * ancho_; }

    private:
        void Reubica(qsizetype capacidad, int ancho);
        unsigned char* datos_ = nullptr;
        qsizetype n_ = 0, cap_ = 0;
        int ancho_ = 3;
    };
    // The distinct values of a column. `tabla` finds a value's entry while
    // rows are read (open addressing; entry + 1, 0 free).
    struct Diccionario {
        Lugares entradas;  // place of every entry in the arena
        std::vector<quint32> tabla;
        bool activo = true;
        qint64 bytesEnFila = 0;     // what the column's cells would take in the rows
        qint64 bytesDiccionario = 0;  // what they take with the dictionary
        qint64 celdas = 0;
    };

    // Room for `largo` bytes in the arena; its place (chunk << 16 | offset), or
    // ~0u when the store is full.
    quint32 Reserva(quint32 largo);
    char* Dir(quint32 ubicacion) const;
    // The number of the dictionary entry for a text, adding it when new; -1
    // when the column keeps its texts in the rows. `bytesEnFila`: what the
    // cell would take in the row instead.
    qint64 Codigo(int columna, QByteArrayView texto, qint64 bytesEnFila);
    QByteArrayView Entrada(int columna, quint32 codigo) const;
    quint8& Cabecera(int fila) const { return *reinterpret_cast<quint8*>(Dir(filas_[fila])); }
    // The stored bytes of a cell (without its edits), in one piece (joined
    // in `union_` when it shares its start with its chunk's first row).
    Partes Pedazos(quint32 ubicacion, int columna) const;
    QByteArrayView Crudo(quint32 ubicacion, int columna, QByteArray& union_) const;
    QByteArrayView Celda(quint32 ubicacion, int columna, QByteArray& editada) const;
    // The anchor of the row at a place (its kibibyte's first row).
    quint32 AnclaDe(quint32 ubicacion) const;
    // The anchor rows that follow are stored against, and its cells.
    void TomaAncla(quint32 lugar);

    QStringList titulos_;
    bool casillas_ = false;
    std::vector<Trozo> trozos_;
    Lugares filas_;  // list position -> place of the row in the arena
    std::vector<Diccionario> diccionarios_;
    QByteArray fila_;              // the row being stored, cells sharing their start with the anchor
    QByteArray filaEntera_;        // the same row with every cell whole
    quint32 ancla_ = ~0u;          // the anchor of the kibibyte being filled
    std::vector<QByteArrayView> celdasAncla_;  // its cells
    // The anchor cell the last decoded cell shared its start with.
    mutable quint32 anclaVista_ = ~0u;
    mutable int columnaVista_ = -1;
    mutable QByteArrayView celdaVista_;
    std::vector<qint64> paleta_;   // Windows colours in use
    QHash<quint64, QString> cambios_;  // edited cells by place and column
    // The last search: a key that extends it cannot match before its result
    // (and matches nothing when it found nothing), so typing scans on from there.
    struct UltimaBusqueda {
        int columna = -1;
        QByteArray clave;  // lower case
        int resultado = 0;
    };
    mutable UltimaBusqueda ultima_;
    int publicadas_ = 0;
    int celdasFila_ = 0;  // cells of the row being stored
};

}  // namespace lookup
