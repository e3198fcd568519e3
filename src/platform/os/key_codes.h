#pragma once
// The window boundary: Qt key events as Windows virtual-key codes, Windows
// colour numbers as QColor, and twips as pixels.

#include <QColor>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace plat {

// Virtual-key codes the system's logic reads.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32;
inline constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int Insert = 45, Delete = 46;
inline constexpr int Key0 = 48, KeyA = 65, Numpad0 = 96;
inline constexpr int F1 = 112, F12 = 123;
}  // namespace vk

// Shift argument of key reactions: 1 Shift, 2 Ctrl, 4 Alt.
namespace shift {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

// Virtual-key code of a Qt key (Qt::Key_Return and Qt::Key_Enter are 13,
// letters 65-90, digits 48-57, F1-F12 112-123); 0 for keys without one.
int VirtualKey(int qtKey);
// Of an event: digits of the numeric keypad give 96-105 (Numpad0-9).
int VirtualKey(const QKeyEvent& event);
int ShiftState(Qt::KeyboardModifiers modifiers);
// Character code of a typed key as a key-press reaction gets it (13 Enter,
// 8 Backspace, 27 Esc); 0 when the key types nothing.
int KeyAscii(const QKeyEvent& event);

// Colour of a Windows colour number 0x00BBGGRR (&HFFFF00 is cyan). System
// colours (0x80000000 + index) take the application palette's matching colour.
QColor ColorFromWindows(qint64 colour);
qint64 WindowsColor(const QColor& colour);

// 15 twips per pixel at 96 dpi, scaled with the logical dpi.
inline constexpr double TwipsPerPixelAt96 = 15.0;
int TwipsToPixels(double twips, double logicalDpi = 96.0);
double PixelsToTwips(int pixels, double logicalDpi = 96.0);
// With the logical dpi of the widget's screen (96 without a widget).
int TwipsToPixels(double twips, const QWidget* widget);
double PixelsToTwips(int pixels, const QWidget* widget);

}  // namespace plat
