// Key names: the table INPUT_KEY_TABLE against the DIK codes of the
// platform's own dinput.h, and KeyName and KeyFromName over it.
#include <gtest/gtest.h>

#include <ctype.h>
#include <limits.h>
#include <string.h>

#include <set>
#include <string>

#include "input/input.h"

namespace {

// Expands INPUT_KEY_TABLE into an array of rows and checks it from several sides. The table tests
// compare its set of codes with a list written out from dinput.h, then look for unusable or
// repeated names, and then send each row through KeyName and KeyFromName. A second list, written
// by hand, ties chosen constants to their DIK codes and exact texts, which the table cannot vouch
// for by itself. The last tests cover input that matches no row: KeyName answers with empty text
// and KeyFromName with 0. The tests share only constant data, so they can run in any order.
struct Row {
    int code;
    const char* name;
    const char* constant;
};

// The code column is dropped: Row.code takes the value of the constant itself, so the tests judge
// what callers of the constant really get. #constant keeps the identifier's spelling for failure
// messages.
#define KEY_TEST_ROW(constant, code, text) {constant, text, #constant},
const Row kRows[] = {INPUT_KEY_TABLE(KEY_TEST_ROW)};
#undef KEY_TEST_ROW

// Every code dinput.h names (its aliases, such as DIK_BACKSPACE, left out).
const int kDirectInputCodes[] = {
    DIK_ESCAPE, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5,
    DIK_6, DIK_7, DIK_8, DIK_9, DIK_0, DIK_MINUS,
    DIK_EQUALS, DIK_BACK, DIK_TAB, DIK_Q, DIK_W, DIK_E,
    DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O,
    DIK_P, DIK_LBRACKET, DIK_RBRACKET, DIK_RETURN, DIK_LCONTROL, DIK_A,
    DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J,
    DIK_K, DIK_L, DIK_SEMICOLON, DIK_APOSTROPHE, DIK_GRAVE, DIK_LSHIFT,
    DIK_BACKSLASH, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B,
    DIK_N, DIK_M, DIK_COMMA, DIK_PERIOD, DIK_SLASH, DIK_RSHIFT,
    DIK_MULTIPLY, DIK_LMENU, DIK_SPACE, DIK_CAPITAL, DIK_F1, DIK_F2,
    DIK_F3, DIK_F4, DIK_F5, DIK_F6, DIK_F7, DIK_F8,
    DIK_F9, DIK_F10, DIK_NUMLOCK, DIK_SCROLL, DIK_NUMPAD7, DIK_NUMPAD8,
    DIK_NUMPAD9, DIK_SUBTRACT, DIK_NUMPAD4, DIK_NUMPAD5, DIK_NUMPAD6, DIK_ADD,
    DIK_NUMPAD1, DIK_NUMPAD2, DIK_NUMPAD3, DIK_NUMPAD0, DIK_DECIMAL, DIK_OEM_102,
    DIK_F11, DIK_F12, DIK_F13, DIK_F14, DIK_F15, DIK_KANA,
    DIK_ABNT_C1, DIK_CONVERT, DIK_NOCONVERT, DIK_YEN, DIK_ABNT_C2, DIK_NUMPADEQUALS,
    DIK_CIRCUMFLEX, DIK_AT, DIK_COLON, DIK_UNDERLINE, DIK_KANJI, DIK_STOP,
    DIK_AX, DIK_UNLABELED, DIK_NEXTTRACK, DIK_NUMPADENTER, DIK_RCONTROL, DIK_MUTE,
    DIK_CALCULATOR, DIK_PLAYPAUSE, DIK_MEDIASTOP, DIK_VOLUMEDOWN, DIK_VOLUMEUP, DIK_WEBHOME,
    DIK_NUMPADCOMMA, DIK_DIVIDE, DIK_SYSRQ, DIK_RMENU, DIK_PAUSE, DIK_HOME,
    DIK_UP, DIK_PRIOR, DIK_LEFT, DIK_RIGHT, DIK_END, DIK_DOWN,
    DIK_NEXT, DIK_INSERT, DIK_DELETE, DIK_LWIN, DIK_RWIN, DIK_APPS,
    DIK_POWER, DIK_SLEEP, DIK_WAKE, DIK_WEBSEARCH, DIK_WEBFAVORITES, DIK_WEBREFRESH,
    DIK_WEBSTOP, DIK_WEBFORWARD, DIK_WEBBACK, DIK_MYCOMPUTER, DIK_MAIL, DIK_MEDIASELECT
};

std::string Lower(const char* text)
{
    std::string lower(text);
    // The loop changes the copy, not the caller's text. The cast matters because tolower is
    // defined only for EOF and unsigned char values, while a plain char may be negative.
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower;
}

TEST(KeyTable, NamesEveryCodeOfTheHeaderOnceAndNothingElse)
{
    std::set<int> table;
    for (const Row& row : kRows) {
        // insert reports false in second when the code is already there. The set would otherwise
        // swallow the repeat, and the comparisons below could not notice it.
        EXPECT_TRUE(table.insert(row.code).second) << row.constant << " repeats code " << row.code;
        // Code 0 must stay free, since KeyFromName returns it for an unknown name.
        EXPECT_GE(row.code, 1) << row.constant;
        EXPECT_LE(row.code, 255) << row.constant;
    }
    std::set<int> header(std::begin(kDirectInputCodes), std::end(kDirectInputCodes));
    for (int code : header)
        EXPECT_EQ(1u, table.count(code)) << "DIK code " << code << " has no row";
    // The opposite direction to the loop above: together they prove the two sets equal, where one
    // alone would let extra or absent rows through.
    for (int code : table)
        EXPECT_EQ(1u, header.count(code)) << "row for code " << code << " that dinput.h does not name";
}

// Names are told apart without regard to case, as KeyFromName reads them,
// and have no blanks at either end to trip a lookup up.
TEST(KeyTable, NamesAreNonEmptyAndUnique)
{
    std::set<std::string> names;
    for (const Row& row : kRows) {
        // ASSERT, not EXPECT: the lines below read through the pointer, so a null name has to end
        // the test here.
        ASSERT_NE(nullptr, row.name) << row.constant;
        EXPECT_NE(0u, strlen(row.name)) << row.constant;
        EXPECT_NE(' ', row.name[0]) << row.constant;
        EXPECT_NE(' ', row.name[strlen(row.name) - 1]) << row.constant;
        // Folding case first makes "Enter" and "ENTER" collide, as they would in a lookup.
        EXPECT_TRUE(names.insert(Lower(row.name)).second) << row.constant << " repeats the name " << row.name;
    }
}

// Each row's name back and forth, as written and in small letters.
TEST(KeyTable, EveryCodeRoundTripsThroughItsName)
{
    for (const Row& row : kRows) {
        EXPECT_STREQ(row.name, KeyName(row.code)) << row.constant;
        EXPECT_EQ(row.code, KeyFromName(row.name)) << row.constant;
        // The temporary string lives until the end of the full expression, so its c_str() is valid
        // throughout the call.
        EXPECT_EQ(row.code, KeyFromName(Lower(row.name).c_str())) << row.constant;
    }
}

struct Sample {
    int constant;
    int dik;
    const char* name;
};

// If the table swapped the texts of KEY_UP and KEY_DOWN, names would still be unique and still
// round-trip. Only a separate list such as this one shows the error.
const Sample kSamples[] = {
    {KEY_ESCAPE, DIK_ESCAPE, "Escape"},
    {KEY_UP, DIK_UP, "Up"},
    {KEY_DOWN, DIK_DOWN, "Down"},
    {KEY_LEFT, DIK_LEFT, "Left"},
    {KEY_RIGHT, DIK_RIGHT, "Right"},
    {KEY_A, DIK_A, "A"},
    {KEY_Z, DIK_Z, "Z"},
    {KEY_1, DIK_1, "1"},
    {KEY_0, DIK_0, "0"},
    {KEY_F1, DIK_F1, "F1"},
    {KEY_F10, DIK_F10, "F10"},
    {KEY_F11, DIK_F11, "F11"},
    {KEY_F15, DIK_F15, "F15"},
    {KEY_SPACE, DIK_SPACE, "Space"},
    {KEY_ENTER, DIK_RETURN, "Enter"},
    {KEY_KP_ENTER, DIK_NUMPADENTER, "Keypad Enter"},
    {KEY_TAB, DIK_TAB, "Tab"},
    {KEY_BACKSPACE, DIK_BACK, "Backspace"},
    {KEY_LEFT_SHIFT, DIK_LSHIFT, "Left Shift"},
    {KEY_RIGHT_SHIFT, DIK_RSHIFT, "Right Shift"},
    {KEY_LEFT_CONTROL, DIK_LCONTROL, "Left Ctrl"},
    {KEY_RIGHT_CONTROL, DIK_RCONTROL, "Right Ctrl"},
    {KEY_LEFT_ALT, DIK_LMENU, "Left Alt"},
    {KEY_RIGHT_ALT, DIK_RMENU, "Right Alt"},
    {KEY_KP_0, DIK_NUMPAD0, "Keypad 0"},
    {KEY_KP_7, DIK_NUMPAD7, "Keypad 7"},
    {KEY_KP_DIVIDE, DIK_DIVIDE, "Keypad /"},
    {KEY_KP_MULTIPLY, DIK_MULTIPLY, "Keypad *"},
    {KEY_KP_SUBTRACT, DIK_SUBTRACT, "Keypad -"},
    {KEY_KP_ADD, DIK_ADD, "Keypad +"},
    {KEY_KP_DECIMAL, DIK_DECIMAL, "Keypad ."},
    {KEY_HOME, DIK_HOME, "Home"},
    {KEY_END, DIK_END, "End"},
    {KEY_PAGE_UP, DIK_PRIOR, "Page Up"},
    {KEY_PAGE_DOWN, DIK_NEXT, "Page Down"},
    {KEY_INSERT, DIK_INSERT, "Insert"},
    {KEY_DELETE, DIK_DELETE, "Delete"},
    {KEY_MINUS, DIK_MINUS, "-"},
    {KEY_EQUAL, DIK_EQUALS, "="},
    {KEY_LEFT_BRACKET, DIK_LBRACKET, "["},
    {KEY_BACKSLASH, DIK_BACKSLASH, "\\"},
    {KEY_APOSTROPHE, DIK_APOSTROPHE, "'"},
    {KEY_GRAVE_ACCENT, DIK_GRAVE, "`"},
    {KEY_SLASH, DIK_SLASH, "/"},
    {KEY_CAPS_LOCK, DIK_CAPITAL, "Caps Lock"},
    {KEY_PRINT_SCREEN, DIK_SYSRQ, "Print Screen"},
    {KEY_LEFT_SUPER, DIK_LWIN, "Left Windows"},
    {KEY_MENU, DIK_APPS, "Menu"},
    {KEY_PREVIOUS_TRACK, DIK_CIRCUMFLEX, "Previous Track"},
    {KEY_MEDIA_SELECT, DIK_MEDIASELECT, "Media Select"},
};

// Constants against the platform's DIK macros of the same key, and their
// names.
TEST(KeyTable, SamplesMatchThePlatformsCodesAndTheirNames)
{
    for (const Sample& s : kSamples) {
        EXPECT_EQ(s.dik, s.constant) << s.name;
        EXPECT_STREQ(s.name, KeyName(s.constant));
        EXPECT_EQ(s.constant, KeyFromName(s.name));
    }
}

// The constants are plain enum values: a switch takes them as its cases.
int Direction(int key)
{
    // Part of the check happens at build time: case labels must be constant expressions, and two
    // with the same value do not compile.
    switch (key) {
    case KEY_UP:
    case KEY_W:
        return 1;
    case KEY_DOWN:
    case KEY_S:
        return -1;
    default:
        return 0;
    }
}

TEST(KeyTable, ConstantsServeAsSwitchCases)
{
    // DIK codes go in while the cases are KEY_ constants, so DIK_W gives 1 only if it equals
    // KEY_W.
    EXPECT_EQ(1, Direction(DIK_W));
    EXPECT_EQ(-1, Direction(DIK_DOWN));
    EXPECT_EQ(0, Direction(DIK_SPACE));
}

TEST(KeyName, CodesWithoutAKeyGiveEmptyText)
{
    // Gaps between named codes, then both ends: 0 and 0xFF inside a byte's range, -1 and 256 just
    // outside it, and the int limits for any arithmetic on the code.
    const int unnamed[] = {0, 0x54, 0x55, 0x59, 0x67, 0x8C, 0x98, 0xFF, -1, 256, INT_MIN, INT_MAX};
    for (int code : unnamed) {
        ASSERT_NE(nullptr, KeyName(code)) << code;
        EXPECT_STREQ("", KeyName(code)) << code;
    }
}

TEST(KeyFromName, UnknownNamesGiveZero)
{
    // Near misses: a name without its side, a doubled blank, blanks at either end, a bare prefix,
    // an identifier instead of its text. "AA" starts with the valid name "A", so matching only the
    // beginning would fail here.
    const char* unknown[] = {"", "Shift", "Left  Shift", "Escape ", " Escape", "F16", "Keypad", "KEY_A", "AA"};
    for (const char* name : unknown)
        EXPECT_EQ(0, KeyFromName(name)) << '"' << name << '"';
    EXPECT_EQ(0, KeyFromName(nullptr));
    // Case is the one difference a lookup forgives.
    EXPECT_EQ(KEY_PAGE_DOWN, KeyFromName("PAGE DOWN"));
    EXPECT_EQ(KEY_A, KeyFromName("a"));
}

}  // namespace
