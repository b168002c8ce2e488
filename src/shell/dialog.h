// The start-up settings dialog, built from an in-memory template with its six
// controls made by its procedure, and the thin control wrappers it uses.
#pragma once

#include <windows.h>

// The dialog's in-memory template: no menu, the predefined dialog class and
// an empty title follow the header; no font block, no item templates.
struct alignas(4) SettingsDialogTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
};

struct SettingsDialog {
    SettingsDialogTemplate dialogTemplate;
    HFONT dialogFont;
    HWND okButton;
    HWND cancelButton;
    HWND samplesCombo;
    HWND fullScreenCheck;
    HWND vsyncCheck;
    int dialogResult;  // 0 not started, 1 started, 2 Ok
};

extern SettingsDialog settingsDialog;

// The font every control gets: "MS Sans Serif" with a character height of
// 8 pixels (height -8). Its result is not tested; without it the controls
// keep the system font.
void CreateDialogFont();
void DeleteDialogFont();

// Returns 0 (not shown), 1 (closed without Ok) or 2 (Ok).
int ShowSettingsDialog(int x, int y, int width, int height, DLGPROC dialogProc, DWORD style, int center);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT SetControlText(HWND window, const char* text);
LRESULT SetControlFont(HWND window);
LRESULT SendClose(HWND window);
int DialogBaseUnitX();
int DialogBaseUnitY();
int PixelsToDialogX(int pixels, int base);
int PixelsToDialogY(int pixels, int base);
HWND CreatePushButton(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
HWND CreateCheckBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
HWND CreateComboBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
void CreateLabel(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
LRESULT GetCheck(HWND button);
void SetCheck(HWND button, WPARAM state);
void ComboInsert(HWND combo, const char* text, int index);
void ComboSetSelection(HWND combo, int index);
LRESULT ComboGetSelection(HWND combo);
