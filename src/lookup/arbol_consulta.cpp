#include "lookup/arbol_consulta.h"

#include "platform/core/runtime_error.h"

namespace lookup {

void ArbolConsulta::Clear() {
    nodos_.clear();
    iniciales_.clear();
    porClave_.clear();
    largoMaximoClave_ = 0;
}

void ArbolConsulta::Reserva(int nodos) {
    nodos_.reserve(nodos);
    iniciales_.reserve(2 * nodos);
    porClave_.reserve(nodos);
}

int ArbolConsulta::AgregaRaiz() {
    return Agrega(ClaveRaizArbol, TextoRaizArbol, -1);
}

int ArbolConsulta::Agrega(const QString& clave, const QString& texto, int padre) {
    const QString plegada = Plegada(clave);
    if (porClave_.contains(plegada))
        throw plat::RuntimeError(ErrClaveRepetida, QStringLiteral("Key is not unique in collection"));
    if (padre < -1 || padre >= nodos_.size())
        throw plat::RuntimeError(ErrElementoNoEncontrado, QStringLiteral("Element not found"));

    Nodo nodo;
    nodo.Key = clave;
    nodo.Text = texto;
    nodo.Padre = padre;
    const int guion = texto.indexOf(QLatin1Char('-'));
    if (guion < 0) {
        nodo.ParteDescripcion = texto.trimmed().toCaseFolded();
    } else {
        nodo.ParteCodigo = texto.left(guion).trimmed().toCaseFolded();
        nodo.ParteDescripcion = texto.mid(guion + 1).trimmed().toCaseFolded();
    }
    const int indice = static_cast<int>(nodos_.size());
    if (padre >= 0) {
        nodo.Fila = static_cast<int>(nodos_[padre].Hijos.size());
        nodos_[padre].Hijos.append(indice);
    }
    iniciales_.append(nodo.ParteCodigo.isEmpty() ? u'\0' : nodo.ParteCodigo.front().unicode());
    iniciales_.append(nodo.ParteDescripcion.isEmpty() ? u'\0' : nodo.ParteDescripcion.front().unicode());
    nodos_.append(std::move(nodo));
    porClave_.insert(plegada, indice);
    largoMaximoClave_ = std::max(largoMaximoClave_, static_cast<int>(clave.size()));
    return indice;
}

int ArbolConsulta::AgregaBajo(const QString& clavePadre, const QString& clave, const QString& texto) {
    const int padre = IndiceClave(clavePadre);
    if (padre < 0) throw plat::RuntimeError(ErrElementoNoEncontrado, QStringLiteral("Element not found"));
    return Agrega(clave, texto, padre);
}

int ArbolConsulta::IndiceClave(const QString& clave) const {
    return porClave_.value(Plegada(clave), -1);
}

int ArbolConsulta::PadrePorPrefijo(const QString& clave) const {
    // Keys are unique ignoring letter case, so the longest prefix present
    // is the one node a scan in node order would choose.
    const QString plegada = Plegada(clave);
    for (int largo = std::min(static_cast<int>(plegada.size()), largoMaximoClave_); largo > 0; --largo) {
        const auto it = porClave_.constFind(plegada.left(largo));
        if (it != porClave_.constEnd()) return it.value();
    }
    return -1;
}

int ArbolConsulta::BuscaTexto(const QString& texto) const {
    const QString buscado = texto.toCaseFolded();
    if (buscado.isEmpty()) {
        // Every text starts with the empty text: the first node.
        return nodos_.isEmpty() ? -1 : 0;
    }
    const char16_t primera = buscado.front().unicode();
    const qsizetype total = nodos_.size();
    for (qsizetype i = 0; i < total; ++i) {
        const char16_t* ini = iniciales_.constData() + 2 * i;
        if (ini[0] != primera && ini[1] != primera) continue;
        const Nodo& n = nodos_[i];
        if ((ini[0] == primera && n.ParteCodigo.startsWith(buscado)) ||
            (ini[1] == primera && n.ParteDescripcion.startsWith(buscado)))
            return static_cast<int>(i);
    }
    return -1;
}

QVector<int> ArbolConsulta::Marca(int indice, bool marcado) {
    QVector<int> padresTocados;
    if (indice < 0 || indice >= nodos_.size()) return padresTocados;
    nodos_[indice].Checked = marcado;
    // Level by level, down to six levels below the node.
    QVector<int> nivel{indice};
    for (int profundidad = 0; profundidad < NivelesMarcaArbol && !nivel.isEmpty(); ++profundidad) {
        QVector<int> siguiente;
        for (int padre : nivel) {
            const QVector<int>& hijos = nodos_[padre].Hijos;
            if (hijos.isEmpty()) continue;
            padresTocados.append(padre);
            for (int hijo : hijos) {
                nodos_[hijo].Checked = marcado;
                siguiente.append(hijo);
            }
        }
        nivel = std::move(siguiente);
    }
    return padresTocados;
}

QVector<int> ArbolConsulta::Marcados() const {
    QVector<int> marcados;
    for (int i = 0; i < nodos_.size(); ++i)
        if (nodos_[i].Checked) marcados.append(i);
    return marcados;
}

int ArbolConsulta::Nivel(int indice) const {
    int nivel = 0;
    for (int p = nodos_.at(indice).Padre; p >= 0; p = nodos_.at(p).Padre) ++nivel;
    return nivel;
}

}  // namespace lookup
