#pragma once
// The window's skin: one consistent look for the editor. The built-in look
// is the program's style (Qt's Fusion) with a light blue palette; a skin
// file, when present, is a Qt style sheet applied on top of it. A missing or
// unreadable file leaves the built-in look.

#include <QString>

class QWidget;

namespace editor {

class SkinFramework {
public:
    // Reads the skin file; `ini` names the colour scheme ("NormalBlue.ini").
    // Returns false when the file cannot be read (the built-in look stays).
    bool LoadSkin(const QString& archivo, const QString& ini);
    // Gives the program the look (its dialogs too) and the window the style sheet.
    void ApplyWindow(QWidget* ventana) const;

    int Options() const { return options_; }
    void setOptions(int options) { options_ = options; }

    const QString& HojaDeEstilo() const { return hoja_; }

private:
    QString hoja_;
    QString esquema_;
    int options_ = 0;
};

}  // namespace editor
