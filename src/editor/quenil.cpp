#include "editor/quenil.h"

#include "platform/os/key_codes.h"
#include "platform/os/png_picture.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QKeySequence>
#include <QStyle>
#include <QToolButton>

namespace editor {

namespace {

struct DefinicionBoton {
    const char* caption;
    const char* leyenda;  // tooltip text
    Qt::Key tecla;
    QStyle::StandardPixmap icono;
    const char* dibujo;  // Qt's own picture of that icon, without the size and suffix
};

const DefinicionBoton kBotones[] = {
    {"NUEVO", "Nuevo", Qt::Key_F2, QStyle::SP_FileIcon, "file"},
    {"CONSULTAR", "Consultar", Qt::Key_F3, QStyle::SP_FileDialogContentsView, "filecontents"},
    {"REPORTE", "Reporte", Qt::Key_F6, QStyle::SP_FileDialogDetailedView, "viewdetailed"},
    {"PLANILLA", "Planilla", Qt::Key_F7, QStyle::SP_FileDialogListView, "viewlist"},
    {"BORRAR", "Borrar", Qt::Key_F9, QStyle::SP_TrashIcon, "trash"},
    {"GRABAR", "Grabar", Qt::Key_F10, QStyle::SP_DialogSaveButton, "standardbutton-save"},
    {"CANCELAR", "Cancelar", Qt::Key_Escape, QStyle::SP_DialogCancelButton, "standardbutton-cancel"},
    {"CERRAR", "Cerrar", Qt::Key_F12, QStyle::SP_DialogCloseButton, "standardbutton-close"},
};

// The toolbar keeps one look on every desktop: the pictures Qt's widgets
// carry, read straight from their resources. Asking the style instead
// searches the desktop's icon theme first, a scan of its index files that
// costs more than the rest of the toolbar. A Qt without those pictures
// falls back to the style.
QIcon Icono(const DefinicionBoton& d, QStyle* estilo, const QWidget* barra) {
    QPixmap dibujo = plat::os::ReadPngPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                              QLatin1String(d.dibujo) + QStringLiteral("-16.png"));
    if (dibujo.isNull()) dibujo = estilo->standardPixmap(d.icono, nullptr, barra);
    return QIcon(dibujo);
}

const DefinicionBoton* Definicion(const QString& caption) {
    for (const DefinicionBoton& d : kBotones)
        if (caption.compare(QLatin1String(d.caption), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

}  // namespace

Quenil::Quenil(const QStringList& botones, QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Quenil1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(16, 16));
    for (const DefinicionBoton& d : kBotones) diseno_.insert(QString::fromLatin1(d.caption).toLower() + QStringLiteral("enabled"), false);
    for (const QString& caption : botones) {
        const DefinicionBoton* d = Definicion(caption);
        if (!d || acciones_.contains(caption.toUpper())) continue;
        const QString nombre = QString::fromLatin1(d->caption);
        QAction* accion = addAction(Icono(*d, style(), this), nombre);
        accion->setObjectName(QStringLiteral("Quenil1_") + nombre);
        const QString tecla = QKeySequence(d->tecla).toString(QKeySequence::NativeText);
        accion->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(d->leyenda), tecla));
        if (QWidget* w = widgetForAction(accion)) w->setObjectName(QStringLiteral("Quenil1_") + nombre);
        connect(accion, &QAction::triggered, this, [this, nombre] { Q_EMIT ButtonClick(nombre); });
        acciones_.insert(nombre, accion);
    }
    Actualiza();
}

QStringList Quenil::TodosLosBotones() {
    QStringList todos;
    for (const DefinicionBoton& d : kBotones) todos << QString::fromLatin1(d.caption);
    return todos;
}

int Quenil::TeclaDe(const QString& caption) {
    const DefinicionBoton* d = Definicion(caption);
    return d ? plat::VirtualKey(d->tecla) : 0;
}

void Quenil::setEditando(bool v) {
    editando_ = v;
    Actualiza();
}

void Quenil::setNavegando(bool v) {
    navegando_ = v;
    Actualiza();
}

void Quenil::setConsultando(bool v) {
    consultando_ = v;
    Actualiza();
}

void Quenil::setInterruptorDiseno(const QString& nombre, bool valor) {
    diseno_.insert(nombre.toLower(), valor);
    Actualiza();
}

bool Quenil::InterruptorDiseno(const QString& nombre) const { return diseno_.value(nombre.toLower(), false); }

QAction* Quenil::Boton(const QString& caption) const { return acciones_.value(caption.toUpper(), nullptr); }

bool Quenil::Habilitado(const QString& caption) const {
    if (InterruptorDiseno(caption.toLower() + QStringLiteral("enabled"))) return true;
    if (caption == QLatin1String("NUEVO")) return navegando_;
    if (caption == QLatin1String("CONSULTAR")) return consultando_;
    if (caption == QLatin1String("CANCELAR") || caption == QLatin1String("CERRAR")) return true;
    return editando_;
}

void Quenil::Actualiza() {
    for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it) it.value()->setEnabled(Habilitado(it.key()));
}

bool Quenil::Tecla(int keyCode) {
    for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it) {
        if (TeclaDe(it.key()) != keyCode || !it.value()->isEnabled()) continue;
        it.value()->trigger();
        return true;
    }
    return false;
}

}  // namespace editor
