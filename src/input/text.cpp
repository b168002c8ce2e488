// Text typed: the on/off switch, the characters that WM_CHAR brought since
// the last frame (pending) and the frame's text (typed), both UTF-8 in fixed
// buffers of textInput, and the one message pump that translates keys while
// text is asked for. The window and the loop are the shell's.
#include "input/text.h"
#include "input/internal/devices.h"

#include <string.h>

struct TextInput {
    int enabled;
    unsigned int highSurrogate;  // a high surrogate waiting for its pair, or 0
    int pendingLength;
    char pending[kTypedTextCapacity];
    char typed[kTypedTextCapacity];
};

static TextInput textInput;

// UTF-8 of code point into out; the number of bytes.
static int EncodeUtf8(unsigned int code, char* out)
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// A character that does not fit is dropped whole, so the text never ends in
// half a character.
static void AppendCharacter(unsigned int code)
{
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
        return;
    char bytes[4];
    int count = EncodeUtf8(code, bytes);
    if (textInput.pendingLength + count >= kTypedTextCapacity)
        return;
    memcpy(textInput.pending + textInput.pendingLength, bytes, static_cast<size_t>(count));
    textInput.pendingLength += count;
}

void EnableTextInput(int enable)
{
    textInput.enabled = enable ? 1 : 0;
    textInput.highSurrogate = 0;
    textInput.pendingLength = 0;
    if (!textInput.enabled)
        textInput.typed[0] = '\0';
}

int GetTextInputEnabled()
{
    return textInput.enabled;
}

const char* GetTypedText()
{
    return textInput.typed;
}

// A lone surrogate, high without its low or low without its high, is no
// character and is dropped.
void TakeTypedCharacter(unsigned int codeUnit)
{
    if (!textInput.enabled)
        return;
    codeUnit &= 0xFFFF;
    if (codeUnit >= 0xD800 && codeUnit < 0xDC00) {
        textInput.highSurrogate = codeUnit;
        return;
    }
    if (codeUnit >= 0xDC00 && codeUnit < 0xE000) {
        if (textInput.highSurrogate != 0)
            AppendCharacter(0x10000 + ((textInput.highSurrogate - 0xD800) << 10) + (codeUnit - 0xDC00));
        textInput.highSurrogate = 0;
        return;
    }
    textInput.highSurrogate = 0;
    AppendCharacter(codeUnit);
}

void BeginTextFrame()
{
    memcpy(textInput.typed, textInput.pending, static_cast<size_t>(textInput.pendingLength));
    textInput.typed[textInput.pendingLength] = '\0';
    textInput.pendingLength = 0;
}

int DispatchNextMessage(MSG& message)
{
    if (!textInput.enabled) {
        if (!PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            return 0;
        DispatchMessageA(&message);
        return 1;
    }
    // Taken as UTF-16, so the window's ANSI procedure does not stand between
    // the keyboard and the text: a character outside the ANSI code page
    // arrives whole, as one or two code units.
    if (!PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
        return 0;
    TranslateMessage(&message);
    if (message.message == WM_CHAR)
        TakeTypedCharacter(static_cast<unsigned int>(message.wParam));
    DispatchMessageW(&message);
    return 1;
}
