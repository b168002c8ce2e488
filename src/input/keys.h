/// @file
/// Every key DirectInput reports, by name: the one table INPUT_KEY_TABLE,
/// from which both the constants KEY_... (real enum values, usable in a
/// switch) and the names that KeyName gives for display are made.
///
/// A key's code is DirectInput's scan code (DIK value): the key's position on
/// the keyboard, not the letter printed on it. The names are those of a US
/// keyboard's caps, so on a German keyboard KEY_Y is the key labelled Z.
/// The constants take the names a GLFW or raylib program knows (KEY_A,
/// KEY_LEFT_SHIFT, KEY_KP_7, KEY_PAGE_UP).
#pragma once

/// One row KEY(constant, DIK code, display name) per key that DirectInput
/// 8 names, in the order of the codes: 144 keys, every code once, every name
/// once. Expand it with a macro of three arguments to make a list of your
/// own; input/keys.cpp makes KeyName's table from it.
/// @showinitializer
#define INPUT_KEY_TABLE(KEY) \
    KEY(KEY_ESCAPE,         0x01, "Escape") \
    KEY(KEY_1,              0x02, "1") \
    KEY(KEY_2,              0x03, "2") \
    KEY(KEY_3,              0x04, "3") \
    KEY(KEY_4,              0x05, "4") \
    KEY(KEY_5,              0x06, "5") \
    KEY(KEY_6,              0x07, "6") \
    KEY(KEY_7,              0x08, "7") \
    KEY(KEY_8,              0x09, "8") \
    KEY(KEY_9,              0x0A, "9") \
    KEY(KEY_0,              0x0B, "0") \
    KEY(KEY_MINUS,          0x0C, "-") \
    KEY(KEY_EQUAL,          0x0D, "=") \
    KEY(KEY_BACKSPACE,      0x0E, "Backspace") \
    KEY(KEY_TAB,            0x0F, "Tab") \
    KEY(KEY_Q,              0x10, "Q") \
    KEY(KEY_W,              0x11, "W") \
    KEY(KEY_E,              0x12, "E") \
    KEY(KEY_R,              0x13, "R") \
    KEY(KEY_T,              0x14, "T") \
    KEY(KEY_Y,              0x15, "Y") \
    KEY(KEY_U,              0x16, "U") \
    KEY(KEY_I,              0x17, "I") \
    KEY(KEY_O,              0x18, "O") \
    KEY(KEY_P,              0x19, "P") \
    KEY(KEY_LEFT_BRACKET,   0x1A, "[") \
    KEY(KEY_RIGHT_BRACKET,  0x1B, "]") \
    KEY(KEY_ENTER,          0x1C, "Enter") \
    KEY(KEY_LEFT_CONTROL,   0x1D, "Left Ctrl") \
    KEY(KEY_A,              0x1E, "A") \
    KEY(KEY_S,              0x1F, "S") \
    KEY(KEY_D,              0x20, "D") \
    KEY(KEY_F,              0x21, "F") \
    KEY(KEY_G,              0x22, "G") \
    KEY(KEY_H,              0x23, "H") \
    KEY(KEY_J,              0x24, "J") \
    KEY(KEY_K,              0x25, "K") \
    KEY(KEY_L,              0x26, "L") \
    KEY(KEY_SEMICOLON,      0x27, ";") \
    KEY(KEY_APOSTROPHE,     0x28, "'") \
    KEY(KEY_GRAVE_ACCENT,   0x29, "`") \
    KEY(KEY_LEFT_SHIFT,     0x2A, "Left Shift") \
    KEY(KEY_BACKSLASH,      0x2B, "\\") \
    KEY(KEY_Z,              0x2C, "Z") \
    KEY(KEY_X,              0x2D, "X") \
    KEY(KEY_C,              0x2E, "C") \
    KEY(KEY_V,              0x2F, "V") \
    KEY(KEY_B,              0x30, "B") \
    KEY(KEY_N,              0x31, "N") \
    KEY(KEY_M,              0x32, "M") \
    KEY(KEY_COMMA,          0x33, ",") \
    KEY(KEY_PERIOD,         0x34, ".") \
    KEY(KEY_SLASH,          0x35, "/") \
    KEY(KEY_RIGHT_SHIFT,    0x36, "Right Shift") \
    KEY(KEY_KP_MULTIPLY,    0x37, "Keypad *") \
    KEY(KEY_LEFT_ALT,       0x38, "Left Alt") \
    KEY(KEY_SPACE,          0x39, "Space") \
    KEY(KEY_CAPS_LOCK,      0x3A, "Caps Lock") \
    KEY(KEY_F1,             0x3B, "F1") \
    KEY(KEY_F2,             0x3C, "F2") \
    KEY(KEY_F3,             0x3D, "F3") \
    KEY(KEY_F4,             0x3E, "F4") \
    KEY(KEY_F5,             0x3F, "F5") \
    KEY(KEY_F6,             0x40, "F6") \
    KEY(KEY_F7,             0x41, "F7") \
    KEY(KEY_F8,             0x42, "F8") \
    KEY(KEY_F9,             0x43, "F9") \
    KEY(KEY_F10,            0x44, "F10") \
    KEY(KEY_NUM_LOCK,       0x45, "Num Lock") \
    KEY(KEY_SCROLL_LOCK,    0x46, "Scroll Lock") \
    KEY(KEY_KP_7,           0x47, "Keypad 7") \
    KEY(KEY_KP_8,           0x48, "Keypad 8") \
    KEY(KEY_KP_9,           0x49, "Keypad 9") \
    KEY(KEY_KP_SUBTRACT,    0x4A, "Keypad -") \
    KEY(KEY_KP_4,           0x4B, "Keypad 4") \
    KEY(KEY_KP_5,           0x4C, "Keypad 5") \
    KEY(KEY_KP_6,           0x4D, "Keypad 6") \
    KEY(KEY_KP_ADD,         0x4E, "Keypad +") \
    KEY(KEY_KP_1,           0x4F, "Keypad 1") \
    KEY(KEY_KP_2,           0x50, "Keypad 2") \
    KEY(KEY_KP_3,           0x51, "Keypad 3") \
    KEY(KEY_KP_0,           0x52, "Keypad 0") \
    KEY(KEY_KP_DECIMAL,     0x53, "Keypad .") \
    KEY(KEY_OEM_102,        0x56, "OEM 102") \
    KEY(KEY_F11,            0x57, "F11") \
    KEY(KEY_F12,            0x58, "F12") \
    KEY(KEY_F13,            0x64, "F13") \
    KEY(KEY_F14,            0x65, "F14") \
    KEY(KEY_F15,            0x66, "F15") \
    KEY(KEY_KANA,           0x70, "Kana") \
    KEY(KEY_ABNT_C1,        0x73, "ABNT C1") \
    KEY(KEY_CONVERT,        0x79, "Convert") \
    KEY(KEY_NO_CONVERT,     0x7B, "No Convert") \
    KEY(KEY_YEN,            0x7D, "Yen") \
    KEY(KEY_ABNT_C2,        0x7E, "ABNT C2") \
    KEY(KEY_KP_EQUAL,       0x8D, "Keypad =") \
    KEY(KEY_PREVIOUS_TRACK, 0x90, "Previous Track") \
    KEY(KEY_AT,             0x91, "@") \
    KEY(KEY_COLON,          0x92, ":") \
    KEY(KEY_UNDERLINE,      0x93, "_") \
    KEY(KEY_KANJI,          0x94, "Kanji") \
    KEY(KEY_STOP,           0x95, "Stop") \
    KEY(KEY_AX,             0x96, "AX") \
    KEY(KEY_UNLABELED,      0x97, "Unlabeled") \
    KEY(KEY_NEXT_TRACK,     0x99, "Next Track") \
    KEY(KEY_KP_ENTER,       0x9C, "Keypad Enter") \
    KEY(KEY_RIGHT_CONTROL,  0x9D, "Right Ctrl") \
    KEY(KEY_MUTE,           0xA0, "Mute") \
    KEY(KEY_CALCULATOR,     0xA1, "Calculator") \
    KEY(KEY_PLAY_PAUSE,     0xA2, "Play/Pause") \
    KEY(KEY_MEDIA_STOP,     0xA4, "Media Stop") \
    KEY(KEY_VOLUME_DOWN,    0xAE, "Volume Down") \
    KEY(KEY_VOLUME_UP,      0xB0, "Volume Up") \
    KEY(KEY_WEB_HOME,       0xB2, "Web Home") \
    KEY(KEY_KP_COMMA,       0xB3, "Keypad ,") \
    KEY(KEY_KP_DIVIDE,      0xB5, "Keypad /") \
    KEY(KEY_PRINT_SCREEN,   0xB7, "Print Screen") \
    KEY(KEY_RIGHT_ALT,      0xB8, "Right Alt") \
    KEY(KEY_PAUSE,          0xC5, "Pause") \
    KEY(KEY_HOME,           0xC7, "Home") \
    KEY(KEY_UP,             0xC8, "Up") \
    KEY(KEY_PAGE_UP,        0xC9, "Page Up") \
    KEY(KEY_LEFT,           0xCB, "Left") \
    KEY(KEY_RIGHT,          0xCD, "Right") \
    KEY(KEY_END,            0xCF, "End") \
    KEY(KEY_DOWN,           0xD0, "Down") \
    KEY(KEY_PAGE_DOWN,      0xD1, "Page Down") \
    KEY(KEY_INSERT,         0xD2, "Insert") \
    KEY(KEY_DELETE,         0xD3, "Delete") \
    KEY(KEY_LEFT_SUPER,     0xDB, "Left Windows") \
    KEY(KEY_RIGHT_SUPER,    0xDC, "Right Windows") \
    KEY(KEY_MENU,           0xDD, "Menu") \
    KEY(KEY_POWER,          0xDE, "Power") \
    KEY(KEY_SLEEP,          0xDF, "Sleep") \
    KEY(KEY_WAKE,           0xE3, "Wake") \
    KEY(KEY_WEB_SEARCH,     0xE5, "Web Search") \
    KEY(KEY_WEB_FAVORITES,  0xE6, "Web Favorites") \
    KEY(KEY_WEB_REFRESH,    0xE7, "Web Refresh") \
    KEY(KEY_WEB_STOP,       0xE8, "Web Stop") \
    KEY(KEY_WEB_FORWARD,    0xE9, "Web Forward") \
    KEY(KEY_WEB_BACK,       0xEA, "Web Back") \
    KEY(KEY_MY_COMPUTER,    0xEB, "My Computer") \
    KEY(KEY_MAIL,           0xEC, "Mail") \
    KEY(KEY_MEDIA_SELECT,   0xED, "Media Select")

/// @cond
#define INPUT_KEY_CONSTANT(name, code, text) name = code,
/// @endcond

/// The DirectInput scan codes by name, one constant KEY_... per row of
/// INPUT_KEY_TABLE (KEY_ESCAPE 1, KEY_UP 200, KEY_DOWN 208, KEY_LEFT 203,
/// KEY_RIGHT 205, KEY_A 0x1E, ...); KeyDown and KeyPressedOnce take them.
enum KeyCode { INPUT_KEY_TABLE(INPUT_KEY_CONSTANT) };

/// @cond
#undef INPUT_KEY_CONSTANT
/// @endcond

/// The name of the key whose DirectInput scan code is key, for display:
/// "A", "1", "F5", "Space", "Enter", "Left Shift", "Keypad 7", "Page Up".
/// @return a constant text that lives for the whole process; "" (never
///         null) for a code that no key has (0, 0x54, ...) and for codes
///         outside 0..255.
const char* KeyName(int key);

/// The DirectInput scan code of the key named name, as KeyName spells it,
/// capitals and small letters alike ("left shift" gives KEY_LEFT_SHIFT).
/// @return the code, 1..255; 0 for null, "" or a name that no key has.
int KeyFromName(const char* name);
