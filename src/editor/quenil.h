#pragma once
// The suite's toolbar: one button per command, reported to the window by its
// caption. The window sets three switches: editing (a record is open),
// browsing (always its negation) and lookup (the focused field can be
// looked up). Every button has a key, shown in its tooltip; the window
// passes every key it sees to Tecla.
//
//   Button      Key    Enabled
//   NUEVO       F2     browsing
//   CONSULTAR   F3     lookup
//   REPORTE     F6     editing
//   PLANILLA    F7     editing
//   BORRAR      F9     editing
//   GRABAR      F10    editing
//   CANCELAR    Esc    always
//   CERRAR      F12    always
//
// A design switch ("grabarenabled", ...) keeps its button enabled in every state.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QToolBar>

class QAction;

namespace editor {

class Quenil : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(bool Editando READ Editando WRITE setEditando)
    Q_PROPERTY(bool Navegando READ Navegando WRITE setNavegando)
    Q_PROPERTY(bool Consultando READ Consultando WRITE setConsultando)

public:
    // `botones`: the captions to show, in order (any of the eight above).
    explicit Quenil(const QStringList& botones, QWidget* parent = nullptr);

    static QStringList TodosLosBotones();
    // Virtual-key code of a button's key (0 for an unknown caption).
    static int TeclaDe(const QString& caption);

    bool Editando() const { return editando_; }
    void setEditando(bool v);
    bool Navegando() const { return navegando_; }
    void setNavegando(bool v);
    bool Consultando() const { return consultando_; }
    void setConsultando(bool v);

    // Design switch "<caption>enabled" (lower case), e.g. "grabarenabled".
    void setInterruptorDiseno(const QString& nombre, bool valor);
    bool InterruptorDiseno(const QString& nombre) const;

    // The key method: presses the enabled, shown button of this key. True
    // when a button was pressed.
    bool Tecla(int keyCode);

    // The action of a caption (nullptr when not shown).
    QAction* Boton(const QString& caption) const;

Q_SIGNALS:
    // A button was pressed; the caption as shown.
    void ButtonClick(const QString& caption);

private:
    void Actualiza();
    bool Habilitado(const QString& caption) const;

    QHash<QString, QAction*> acciones_;
    QHash<QString, bool> diseno_;
    bool editando_ = false;
    bool navegando_ = true;
    bool consultando_ = false;
};

}  // namespace editor
