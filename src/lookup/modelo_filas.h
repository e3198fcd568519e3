#pragma once
// The rows of a lookup list: one compact store of the cells' text (UTF-8,
// each cell preceded by its length, rows packed into fixed-size chunks with
// one offset per row), a check mark and a text colour per row, and the list
// order as a permutation of the stored rows. The model does no work in
// data() beyond indexing; sorting and searching run on the store, never on
// widgets.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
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
    };
    quint32 Almacenada(int fila) const { return orden_.empty() ? static_cast<quint32>(fila) : orden_[fila]; }
    // The stored bytes of a cell (without its edits).
    QByteArrayView Crudo(quint32 almacenada, int columna) const;
    QByteArrayView Celda(quint32 almacenada, int columna, QByteArray& editada) const;

    QStringList titulos_;
    bool casillas_ = false;
    std::vector<Trozo> trozos_;
    std::vector<quint32> filas_;   // chunk << 18 | offset of every stored row
    QByteArray fila_;              // the row being stored
    std::vector<char> marcas_;
    std::vector<quint8> colores_;  // index into paleta_; 0 none
    std::vector<qint64> paleta_;   // Windows colours in use
    std::vector<quint32> orden_;   // list position -> stored row; empty: stored order
    QHash<quint64, QString> cambios_;
    // The last search: a key that extends it cannot match before its result
    // (and matches nothing when it found nothing), so typing scans on from there.
    struct UltimaBusqueda {
        int columna = -1;
        QByteArray clave;  // lower case
        int resultado = 0;
    };
    mutable UltimaBusqueda ultima_;
    int almacenadas_ = 0;
    int publicadas_ = 0;
    int celdasFila_ = 0;  // cells of the row being stored
};

}  // namespace lookup
