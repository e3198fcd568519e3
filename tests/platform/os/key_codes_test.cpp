/*
 * Checks the key, colour and length conversions of the OS layer. Qt key codes and key events
 * become numeric key codes, modifier sets become a shift-state number, and typed text becomes a
 * character code. Colours convert both ways between QColor and numbers with red in the low byte
 * and blue in the high byte. Twip lengths become pixels at a given dpi.
 */
#include "platform/os/key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <gtest/gtest.h>

TEST(KeyCodes, QtKeysAsVirtualKeys) {
    const std::pair<int, int> cases[] = {
        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},   {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
        {Qt::Key_Up, 38},       {Qt::Key_Down, 40},    {Qt::Key_Left, 37},   {Qt::Key_Right, 39},
        {Qt::Key_Home, 36},     {Qt::Key_End, 35},     {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
        {Qt::Key_F1, 112},      {Qt::Key_F12, 123},    {Qt::Key_A, 65},      {Qt::Key_Z, 90},
        {Qt::Key_0, 48},        {Qt::Key_9, 57},       {Qt::Key_Escape, 27}, {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},   {Qt::Key_Backspace, 8}, {Qt::Key_Space, 32}, {Qt::Key_Shift, 16},
        {Qt::Key_F13, 0},       {Qt::Key_Ntilde, 0},
    };
    // Keys with no counterpart, such as F13 and Ntilde, map to 0.
    for (const auto& [qtKey, code] : cases) EXPECT_EQ(plat::VirtualKey(qtKey), code) << std::hex << qtKey;
}

TEST(KeyCodes, EventsCarryKeypadShiftAndCharacter) {
    const QKeyEvent keypad7(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7");
    // The keypad modifier gives 7 a code outside the top-row digits, which map to 48 through 57
    // above.
    EXPECT_EQ(plat::VirtualKey(keypad7), 103);
    EXPECT_EQ(plat::KeyAscii(keypad7), '7');
    const QKeyEvent shiftF3(QEvent::KeyPress, Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(plat::VirtualKey(shiftF3), 114);
    // Shift with Control gives 3 and Alt alone gives 4, so each modifier adds its own bit.
    EXPECT_EQ(plat::ShiftState(shiftF3.modifiers()), 3);
    EXPECT_EQ(plat::ShiftState(Qt::AltModifier), 4);
    // F3 carries no text, so its character code is 0. Return gives 13 even though its event was
    // built without text.
    EXPECT_EQ(plat::KeyAscii(shiftF3), 0);
    EXPECT_EQ(plat::KeyAscii(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier)), 13);
    // ñ comes back as 0xF1, its Latin-1 code.
    EXPECT_EQ(plat::KeyAscii(QKeyEvent(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"))),
              0xF1);
}

TEST(WindowsColours, BgrNumbers) {
    // 0x102030 holds red 0x30 in the low byte and blue 0x10 in the high byte.
    const std::pair<qint64, QColor> cases[] = {
        {0xFFFF00, QColor(0, 255, 255)},  // cyan
        {0xFFFFFF, QColor(255, 255, 255)},
        {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x102030, QColor(0x30, 0x20, 0x10)},
        {0, QColor(0, 0, 0)},
    };
    // Each pair is checked in both directions, so the two conversions must invert each other.
    for (const auto& [number, colour] : cases) {
        EXPECT_EQ(plat::ColorFromWindows(number), colour) << std::hex << number;
        EXPECT_EQ(plat::WindowsColor(colour), number) << std::hex << number;
    }
}

// Numbers with the high bit set are read as palette roles, not as BGR values: 0x8000000F gives
// Button and 0x80000005 gives Base.
TEST(WindowsColours, SystemColoursFollowThePalette) {
    EXPECT_EQ(plat::ColorFromWindows(0x8000000F), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(plat::ColorFromWindows(0x80000005), QApplication::palette().color(QPalette::Base));
}

// At the default 96 dpi, 1440 twips are 96 pixels, which is 15 twips per pixel; at 144 dpi they
// are 144 pixels. 22/15 = 1.47 rounds to 1, -150/15 = -10, and a dpi of 0 falls back to 96, so 300
// twips give 20.
TEST(Twips, FifteenPerPixelScaledWithDpi) {
    EXPECT_EQ(plat::TwipsToPixels(1440.0), 96);
    EXPECT_EQ(plat::TwipsToPixels(1440.0, 144.0), 144);
    EXPECT_EQ(plat::TwipsToPixels(22.0), 1);  // rounds
    EXPECT_EQ(plat::TwipsToPixels(-150.0), -10);
    EXPECT_DOUBLE_EQ(plat::PixelsToTwips(96), 1440.0);
    EXPECT_DOUBLE_EQ(plat::PixelsToTwips(144, 144.0), 1440.0);
    EXPECT_EQ(plat::TwipsToPixels(300.0, 0.0), 20);  // no dpi: 96
}
