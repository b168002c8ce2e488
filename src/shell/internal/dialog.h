/// @file
/// The start-up settings dialog, built from an in-memory template with its six
/// controls made by its procedure, and the thin control wrappers it uses.
///
/// Runs on the one thread before the main window exists; AppMain shows it once.
/// Positions and sizes of the controls are pixels in the dialog's client area.
#pragma once

#include <windows.h>

/// The dialog's in-memory template: no menu, the predefined dialog class and
/// an empty title follow the header; no font block, no item templates.
struct alignas(4) SettingsDialogTemplate {
    DLGTEMPLATE header;  ///< position and size in dialog units, style, no items
    WORD menu;           ///< 0: no menu
    WORD windowClass;    ///< 0: the predefined dialog class
    WORD title;          ///< 0: empty title (the procedure sets the caption)
};

/// The dialog's template, font and controls, zero at process start.
struct SettingsDialog {
    SettingsDialogTemplate dialogTemplate;  ///< filled by ShowSettingsDialog
    HFONT dialogFont;  ///< from CreateDialogFont, null after DeleteDialogFont
    HWND okButton;         ///< "Ok"
    HWND cancelButton;     ///< "Cancel"
    HWND samplesCombo;     ///< anti-aliasing: "(None)", "x2", "x4", "x6", "x8"
    HWND fullScreenCheck;  ///< "Full Screen", unchecked at start
    HWND vsyncCheck;       ///< "VSync", checked at start
    int dialogResult;  ///< 0 not started, 1 started, 2 Ok
};

/// The one SettingsDialog of the process.
extern SettingsDialog settingsDialog;

/// Makes the font every control gets: "MS Sans Serif" with a character height
/// of 8 pixels (height -8), into `settingsDialog.dialogFont`. Its result is
/// not tested; without it the controls keep the system font.
void CreateDialogFont();
/// Deletes the dialog font and sets the slot back to null.
void DeleteDialogFont();

/// Runs the dialog modally: x or y of -1 centres it on the screen, width and
/// height are pixels converted to dialog units with the system font's base
/// units, style is added to the dialog's own, center 1 adds DS_CENTER. On
/// Ok, dialogProc (SettingsDialogProc) stores `appState.fullScreen`, `vsync`,
/// `multisample` and the sample count in the context's attribute list.
/// @return 0 when the dialog was not shown, 1 when it was closed without Ok,
///         2 after Ok.
int ShowSettingsDialog(int x, int y, int width, int height, DLGPROC dialogProc, DWORD style, int center);
/// The dialog's procedure: makes the controls on WM_INITDIALOG, stores the
/// settings on Ok, closes on Cancel and the close box. Returns 0 for every
/// message, so the dialog manager sets no initial focus.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/// Sends WM_SETTEXT; 0 for a null window, else the message's result. The text
/// is copied by the control.
LRESULT SetControlText(HWND window, const char* text);
/// Sends WM_SETFONT with the dialog font, without redraw; 0 for a null window.
LRESULT SetControlFont(HWND window);
/// Sends WM_CLOSE; 0 for a null window.
LRESULT SendClose(HWND window);
/// Horizontal dialog base unit of the system font in pixels; 1 when the
/// platform reports 0.
int DialogBaseUnitX();
/// Vertical dialog base unit, as DialogBaseUnitX.
int DialogBaseUnitY();
/// pixels x 4 / base, truncated toward zero (pixels when base is 0); the
/// product is taken in 64 bits.
int PixelsToDialogX(int pixels, int base);
/// pixels x 8 / base, as PixelsToDialogX.
int PixelsToDialogY(int pixels, int base);
/// A visible tab-stop "BUTTON" child with the dialog font; extraStyle is
/// added (BS_DEFPUSHBUTTON for the default). The handle, or null.
HWND CreatePushButton(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
/// An auto check box ("BUTTON", BS_AUTOCHECKBOX) with the dialog font; the
/// handle, or null.
HWND CreateCheckBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
/// A "COMBOBOX" with a vertical scroll bar and the dialog font; height
/// includes the open list. The handle, or null.
HWND CreateComboBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
/// A "STATIC" text with the dialog font; its handle is not kept.
void CreateLabel(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle);
/// BM_GETCHECK: BST_CHECKED (1) or BST_UNCHECKED (0).
LRESULT GetCheck(HWND button);
/// BM_SETCHECK with state (BST_CHECKED or BST_UNCHECKED).
void SetCheck(HWND button, WPARAM state);
/// Inserts text at index; -1 appends.
void ComboInsert(HWND combo, const char* text, int index);
/// Selects entry index.
void ComboSetSelection(HWND combo, int index);
/// The selected entry's index, or CB_ERR (-1) with none.
LRESULT ComboGetSelection(HWND combo);
