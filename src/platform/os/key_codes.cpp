/*
 * Converts between Qt and Windows conventions at the window boundary. Qt key codes and key events
 * become virtual-key and character codes, and modifier flags become a shift mask. Colour numbers
 * in 0x00BBGGRR form convert to and from QColor. Twips convert to and from pixels at a logical
 * dpi, with a widget's horizontal dpi used when a widget is given.
 */
#include "platform/os/key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace plat {

int VirtualKey(int qtKey) {
    // Letters, digits and F1-F12 are contiguous ranges on both sides, so the offset is carried
    // over. For example, Qt::Key_F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::KeyA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::Key0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab but maps to Tab. The Shift itself is reported separately
    // through ShiftState.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::PageUp;
    case Qt::Key_PageDown: return vk::PageDown;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    default: return 0;
    }
}

int VirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    // Keypad digits carry the same Qt key as the top-row digits, so the keypad flag is checked
    // first. For example, keypad 7 gives 96 + 7 = 103, while the top-row 7 gives 55.
    if ((event.modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return vk::Numpad0 + (key - Qt::Key_0);
    return VirtualKey(key);
}

// The flags add up, so Shift+Ctrl gives 3 and Ctrl+Alt gives 6.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier) state |= shift::Shift;
    if (modifiers & Qt::ControlModifier) state |= shift::Ctrl;
    if (modifiers & Qt::AltModifier) state |= shift::Alt;
    return state;
}

int KeyAscii(const QKeyEvent& event) {
    // These keys give a fixed code equal to their virtual key, whatever text the event carries.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Tab: return vk::Tab;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    // The first code point of the typed text is converted through UCS-4, so a character outside
    // the BMP gives its full code rather than half of a surrogate pair. For example, "é" gives
    // 233.
    return int(text.toUcs4().value(0));
}

QColor ColorFromWindows(qint64 colour) {
    // The high bit marks a system colour, and its low byte is the index. Any index not listed
    // below takes the palette's Window colour.
    if (colour & 0x80000000LL) {
        // System colours by their index (COLOR_WINDOW, COLOR_BTNFACE, ...).
        const QPalette palette = QApplication::palette();
        switch (colour & 0xFF) {
        case 5: return palette.color(QPalette::Base);               // window background
        case 8: return palette.color(QPalette::Text);               // window text
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);            // button face
        case 18: return palette.color(QPalette::ButtonText);
        case 24: return palette.color(QPalette::ToolTipBase);
        case 23: return palette.color(QPalette::ToolTipText);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the low byte. For example, 0xFFFF00 gives red 0, green 255 and blue 255, which
    // is cyan.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

qint64 WindowsColor(const QColor& colour) {
    // This is the reverse packing of the function above. Alpha is dropped, and a colour from a
    // system index comes back as its plain RGB number, without the high bit.
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

int TwipsToPixels(double twips, double logicalDpi) {
    // A zero or negative dpi is treated as 96.
    if (logicalDpi <= 0) logicalDpi = 96.0;
    // The result is rounded to the nearest pixel. For example, 1440 twips at 96 dpi gives 1440 /
    // 15 = 96 pixels, and at 144 dpi gives 144 pixels.
    return int(std::lround(twips / TwipsPerPixelAt96 * logicalDpi / 96.0));
}

double PixelsToTwips(int pixels, double logicalDpi) {
    if (logicalDpi <= 0) logicalDpi = 96.0;
    // The result is not rounded. For example, 96 pixels at 144 dpi gives 96 * 15 * 96 / 144 = 960
    // twips.
    return pixels * TwipsPerPixelAt96 * 96.0 / logicalDpi;
}

int TwipsToPixels(double twips, const QWidget* widget) {
    // Only the horizontal dpi is read, and it is used for vertical measures too.
    return TwipsToPixels(twips, widget ? double(widget->logicalDpiX()) : 96.0);
}

double PixelsToTwips(int pixels, const QWidget* widget) {
    return PixelsToTwips(pixels, widget ? double(widget->logicalDpiX()) : 96.0);
}

}  // namespace plat
