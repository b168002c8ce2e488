// The clipboard's text: conversions between UTF-8 and the clipboard's UTF-16
// (CF_UNICODETEXT), and the clipboard opened for appState.window for each
// call. The global memory handed to SetClipboardData belongs to the system
// from then on; the window is the shell's.
#include "input/clipboard.h"

#include <windows.h>

#include <string.h>

#include "core/app_state.h"

// Some programs let go of the clipboard a moment after they changed it, so
// opening is tried a few times before the call gives up.
static const int kOpenTries = 10;

static int OpenTheClipboard()
{
    for (int i = 0; i < kOpenTries; ++i) {
        if (OpenClipboard(appState.window))
            return 1;
        Sleep(1);
    }
    return 0;
}

int SetClipboardText(const char* text)
{
    if (text == NULL || appState.window == NULL)
        return 0;
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    if (units <= 0)
        return 0;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units) * sizeof(WCHAR));
    if (memory == NULL)
        return 0;
    WCHAR* wide = static_cast<WCHAR*>(GlobalLock(memory));
    if (wide != NULL)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, units);
    GlobalUnlock(memory);
    if (wide == NULL || !OpenTheClipboard()) {
        GlobalFree(memory);
        return 0;
    }
    int done = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != NULL;
    CloseClipboard();
    if (!done)
        GlobalFree(memory);
    return done ? 1 : 0;
}

// The cut falls before the first byte of a character that does not fit
// whole, never inside one.
static void CutAtCharacter(char* buffer, int size, int length)
{
    int end = length < size - 1 ? length : size - 1;
    if (end < length)
        while (end > 0 && (static_cast<unsigned char>(buffer[end]) & 0xC0) == 0x80)
            --end;
    buffer[end] = '\0';
}

int GetClipboardText(char* buffer, int size)
{
    if (buffer == NULL || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenTheClipboard())
        return 0;
    int length = 0;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const WCHAR* wide = data != NULL ? static_cast<const WCHAR*>(GlobalLock(data)) : NULL;
    if (wide != NULL) {
        length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL) - 1;
        if (length > 0) {
            if (length < size) {
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer, size, NULL, NULL);
            } else {
                // The whole text once, into a buffer of the system's, so the
                // cut can be made at a character's edge.
                char* whole = static_cast<char*>(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(length) + 1));
                if (whole != NULL) {
                    WideCharToMultiByte(CP_UTF8, 0, wide, -1, whole, length + 1, NULL, NULL);
                    memcpy(buffer, whole, static_cast<size_t>(size));
                    GlobalFree(whole);
                    CutAtCharacter(buffer, size, length);
                }
            }
        } else {
            length = 0;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return length;
}
