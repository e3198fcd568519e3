#pragma once
// The nodes of the family-tree lookup, apart from any window: a root and one
// node per row, each under its parent, kept in the order they were added.
// Finding a parent by key prefix, find-as-you-type over the node texts and
// check marks carried down the tree work on this storage; the window's
// model only presents it.

#include <QHash>
#include <QString>
#include <QVector>

namespace lookup {

// Check marks are carried this many levels below the node clicked.
inline constexpr int NivelesMarcaArbol = 6;

// The root node.
inline const QString ClaveRaizArbol = QStringLiteral("A");
inline const QString TextoRaizArbol = QStringLiteral("Consulta...");

// Errors of the tree's node collection.
inline constexpr long ErrElementoNoEncontrado = 35601;  // "Element not found"
inline constexpr long ErrClaveRepetida = 35602;          // "Key is not unique in collection"

class ArbolConsulta {
public:
    struct Nodo {
        QString Key;
        QString Text;
        int Padre = -1;        // -1 for the root
        int Fila = 0;          // position among its parent's children
        QVector<int> Hijos;    // in the order added
        bool Checked = false;
        // Find-as-you-type: the text before its first "-" and the text after
        // it, both trimmed (without "-": no code part, the whole text), kept
        // case-folded so a search compares them as they are.
        QString ParteCodigo;
        QString ParteDescripcion;
    };

    void Clear();
    // Room for `nodos` nodes, so a large tree is built without regrowing.
    void Reserva(int nodos);
    int Count() const { return static_cast<int>(nodos_.size()); }
    bool IsEmpty() const { return nodos_.isEmpty(); }
    const Nodo& Item(int indice) const { return nodos_.at(indice); }

    // Adds the root (key "A", text "Consulta...") and returns its index.
    int AgregaRaiz();
    // Adds a node as the last child of node `padre` (-1: a top node).
    // Raises 35602 when a node with the key (ignoring letter case) exists.
    int Agrega(const QString& clave, const QString& texto, int padre);
    // The same under the node with key `clavePadre`; raises 35601 when no
    // node has that key.
    int AgregaBajo(const QString& clavePadre, const QString& clave, const QString& texto);

    // Index of the node with the key (ignoring letter case); -1 when none.
    int IndiceClave(const QString& clave) const;
    // The node whose key is the longest one that `clave` starts with
    // (ignoring letter case); -1 when none does.
    int PadrePorPrefijo(const QString& clave) const;
    // The first node, in node order, whose code part or description part
    // starts with `texto` (ignoring letter case); -1 when none.
    int BuscaTexto(const QString& texto) const;
    // Node `indice` and its descendants down to six levels below it take
    // `marcado`. Returns the nodes whose children changed (each once), so a
    // view can refresh them.
    QVector<int> Marca(int indice, bool marcado);
    // Checked nodes in node order.
    QVector<int> Marcados() const;
    // Depth of a node (the root's is 0).
    int Nivel(int indice) const;

private:
    static QString Plegada(const QString& clave) { return clave.toCaseFolded(); }

    QVector<Nodo> nodos_;
    // The first character of each node's code and description parts (0 for
    // an empty part), side by side, so a search skips most nodes without
    // touching their texts.
    QVector<char16_t> iniciales_;
    QHash<QString, int> porClave_;  // case-folded key -> index
    int largoMaximoClave_ = 0;
};

}  // namespace lookup
