#include "lookup/entrada_retenida.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <utility>

namespace lookup {

namespace {

bool EsEntradaDescartada(QEvent::Type tipo) {
    switch (tipo) {
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// The top-level widget an event is aimed at (through its QWindow too).
QWidget* VentanaDe(QObject* objeto) {
    if (objeto->isWidgetType()) return static_cast<QWidget*>(objeto)->window();
    if (auto* w = qobject_cast<QWindow*>(objeto)) {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == w) return t;
    }
    return nullptr;
}

}  // namespace

EntradaRetenida::EntradaRetenida(QWidget* ventana) {
    for (QWidget* t : QApplication::topLevelWidgets()) ventanas_.emplace_back(t);
    if (ventana) ventanas_.emplace_back(ventana->window());
    QCoreApplication::instance()->installEventFilter(this);
}

EntradaRetenida::~EntradaRetenida() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void EntradaRetenida::SetCartel(QWidget* cartel, QWidget* botonCancelar) {
    cartel_ = cartel;
    cancelar_ = botonCancelar;
}

void EntradaRetenida::Recoge() { QCoreApplication::processEvents(); }

std::vector<TeclaRetenida> EntradaRetenida::Toma() { return std::exchange(teclas_, {}); }

bool EntradaRetenida::Retenida(QObject* objeto) const {
    QWidget* ventana = VentanaDe(objeto);
    if (!ventana || (cartel_ && ventana == cartel_)) return false;
    for (const QPointer<QWidget>& v : ventanas_)
        if (v == ventana) return true;
    return false;
}

bool EntradaRetenida::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    const bool tecla = tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease;
    if (!tecla && tipo != QEvent::ShortcutOverride && !EsEntradaDescartada(tipo)) return false;
    if (!Retenida(objeto)) return false;
    if (tipo == QEvent::ShortcutOverride) {
        // Accepted, so no shortcut takes the key: its press comes here and is held.
        evento->accept();
        return true;
    }
    if (tecla) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape && cancelar_ && cancelar_->isVisible()) {
            if (tipo == QEvent::KeyPress)
                if (auto* b = qobject_cast<QAbstractButton*>(cancelar_.data())) b->click();
            return true;
        }
        teclas_.push_back({tipo, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(),
                           static_cast<quint16>(k->count()), k->nativeScanCode(), k->nativeVirtualKey(),
                           k->nativeModifiers()});
        return true;
    }
    if (tipo == QEvent::Close) evento->ignore();
    return true;
}

void ReenviaTeclas(QWidget* ventana, const std::vector<TeclaRetenida>& teclas, QWidget* sinFoco) {
    if (!ventana || teclas.empty()) return;
    QWindow* destino = ventana->window()->windowHandle();
    if (!destino) return;
    if (!ventana->window()->focusWidget() && sinFoco) sinFoco->setFocus();
    for (const TeclaRetenida& t : teclas)
        QCoreApplication::postEvent(destino, new QKeyEvent(t.tipo, t.tecla, t.modificadores, t.codigoNativo,
                                                           t.teclaNativa, t.modificadoresNativos, t.texto, t.repetida,
                                                           t.cuenta));
}

}  // namespace lookup
