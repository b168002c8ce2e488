// The start-up settings dialog: its in-memory template, its font and its six
// controls (settingsDialog), and its procedure, which on Ok writes
// appState.fullScreen, vsync and multisample and contextState.sampleCount,
// the multisample format's sample count (context.h). What the outcome means for the
// program is AppMain's to decide.
#include "shell/internal/dialog.h"

#include "core/app_state.h"
#include "shell/internal/context.h"

static const DWORD kDialogStyle = WS_VISIBLE | DS_SETFOREGROUND | DS_NOIDLEMSG | DS_MODALFRAME | DS_3DLOOK;
static const DWORD kPushButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
static const DWORD kCheckBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_VCENTER | BS_LEFT | BS_AUTOCHECKBOX;
static const DWORD kComboBoxStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL;
static const DWORD kLabelStyle = WS_CHILD | WS_VISIBLE;

enum { kOkId = 1, kCancelId = 2, kSamplesId = 3, kCheckId = 4, kLabelId = 0 };

static const char* const kSampleEntries[] = {"(None)", "x2", "x4", "x6", "x8"};

SettingsDialog settingsDialog;

static HWND CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                          int width, int height, HWND parent, int id)
{
    HWND control = CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent,
                                   (HMENU)(INT_PTR)id, appState.instance, NULL);
    SetControlFont(control);
    return control;
}

// Positions and sizes are pixels in the dialog's client area.
static void CreateControls(HWND dialog)
{
    settingsDialog.okButton =
        CreatePushButton(41, 76, 77, 23, dialog, "Ok", kOkId, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
    settingsDialog.cancelButton =
        CreatePushButton(120, 76, 77, 23, dialog, "Cancel", kCancelId, WS_GROUP | WS_TABSTOP);
    CreateLabel(10, 13, 100, 15, dialog, "Anti-Aliasing :", kLabelId, 0);
    // The height includes the open list.
    settingsDialog.samplesCombo =
        CreateComboBox(90, 10, 100, 150, dialog, NULL, kSamplesId, WS_TABSTOP | CBS_DROPDOWNLIST);
    for (int i = 0; i < 5; ++i)
        ComboInsert(settingsDialog.samplesCombo, kSampleEntries[i], -1);
    ComboSetSelection(settingsDialog.samplesCombo, 0);
    settingsDialog.fullScreenCheck =
        CreateCheckBox(90, 37, 100, 15, dialog, "Full Screen", kCheckId, WS_GROUP | WS_TABSTOP);
    settingsDialog.vsyncCheck = CreateCheckBox(90, 54, 100, 15, dialog, "VSync", kCheckId, WS_GROUP | WS_TABSTOP);
    SetCheck(settingsDialog.vsyncCheck, BST_CHECKED);
}

// The dialog is ended first; the modal loop finishes only after the
// procedure returns, so the controls can still be read.
static void OnOk(HWND dialog)
{
    SendClose(dialog);
    settingsDialog.dialogResult = 2;
    appState.fullScreen = (int)GetCheck(settingsDialog.fullScreenCheck);
    appState.vsync = (int)GetCheck(settingsDialog.vsyncCheck);
    appState.multisample = 1;
    int samples = (int)ComboGetSelection(settingsDialog.samplesCombo) * 2;
    contextState.sampleCount = samples;
    if (samples == 0)
        appState.multisample = 0;
}

void CreateDialogFont()
{
    settingsDialog.dialogFont =
        CreateFontA(-8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

void DeleteDialogFont()
{
    DeleteObject(settingsDialog.dialogFont);
    settingsDialog.dialogFont = NULL;
}

// x or y of -1 centres on the screen. The template names no font, so the
// dialog uses the system font, whose base units convert the pixel arguments
// into dialog units of about the requested size.
int ShowSettingsDialog(int x, int y, int width, int height, DLGPROC dialogProc, DWORD style, int center)
{
    if (x == -1)
        x = (int)((unsigned int)(GetSystemMetrics(SM_CXSCREEN) - width) >> 1);
    if (y == -1)
        y = (int)((unsigned int)(GetSystemMetrics(SM_CYSCREEN) - height) >> 1);
    int baseX = DialogBaseUnitX();
    int baseY = DialogBaseUnitY();

    ZeroMemory(&settingsDialog.dialogTemplate, sizeof(settingsDialog.dialogTemplate));
    DLGTEMPLATE& header = settingsDialog.dialogTemplate.header;
    header.dwExtendedStyle = 0;
    header.x = (short)PixelsToDialogX(x, baseX);
    header.y = (short)PixelsToDialogY(y, baseY);
    header.cx = (short)PixelsToDialogX(width, baseX);
    header.cy = (short)PixelsToDialogY(height, baseY);
    header.style = style | kDialogStyle;
    if (center == 1)
        header.style |= DS_CENTER;
    header.cdit = 0;

    // No owner: the window in the foreground when the program starts belongs
    // to whatever launched it (Explorer's, say), and a modal dialog owned by
    // it would disable that window and tie both programs' input together
    // while the dialog is up.
    settingsDialog.dialogResult = 0;
    DialogBoxIndirectParamA(appState.instance, &header, NULL, dialogProc, 0);
    return settingsDialog.dialogResult;
}

// Returns 0 for every message, WM_INITDIALOG included, so the dialog manager
// sets no initial focus. Controls are told apart by handle, never by id.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (message) {
    case WM_INITDIALOG:
        SetControlText(dialog, programSettings.title);
        CreateControls(dialog);
        settingsDialog.dialogResult = 1;
        break;
    case WM_COMMAND:
        if ((HWND)lParam == settingsDialog.okButton)
            OnOk(dialog);
        else if ((HWND)lParam == settingsDialog.cancelButton)
            SendClose(dialog);
        break;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT SetControlText(HWND window, const char* text)
{
    if (window == NULL)
        return 0;
    return SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text);
}

// Without redraw: the controls are new and paint for the first time anyway.
LRESULT SetControlFont(HWND window)
{
    if (window == NULL)
        return 0;
    return SendMessageA(window, WM_SETFONT, (WPARAM)settingsDialog.dialogFont, 0);
}

LRESULT SendClose(HWND window)
{
    if (window == NULL)
        return 0;
    return SendMessageA(window, WM_CLOSE, 0, 0);
}

int DialogBaseUnitX()
{
    int base = (int)LOWORD(GetDialogBaseUnits());
    return base != 0 ? base : 1;
}

int DialogBaseUnitY()
{
    int base = (int)HIWORD(GetDialogBaseUnits());
    return base != 0 ? base : 1;
}

// A dialog unit is a quarter of the base width and an eighth of the base
// height. Truncated toward zero; the product is taken in 64 bits so that no
// pixel value can overflow it.
int PixelsToDialogX(int pixels, int base)
{
    long long scaled = (long long)pixels * 4;
    return (int)(base != 0 ? scaled / base : scaled);
}

int PixelsToDialogY(int pixels, int base)
{
    long long scaled = (long long)pixels * 8;
    return (int)(base != 0 ? scaled / base : scaled);
}

HWND CreatePushButton(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle)
{
    return CreateControl(WS_EX_NOPARENTNOTIFY, "BUTTON", text, kPushButtonStyle | extraStyle, x, y, width, height,
                         parent, id);
}

HWND CreateCheckBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle)
{
    return CreateControl(WS_EX_TRANSPARENT, "BUTTON", text, kCheckBoxStyle | extraStyle, x, y, width, height,
                         parent, id);
}

HWND CreateComboBox(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle)
{
    HWND combo = CreateControl(0, "COMBOBOX", NULL, kComboBoxStyle | extraStyle, x, y, width, height, parent, id);
    SetControlText(combo, text);
    return combo;
}

void CreateLabel(int x, int y, int width, int height, HWND parent, const char* text, int id, DWORD extraStyle)
{
    CreateControl(0, "STATIC", text, kLabelStyle | extraStyle, x, y, width, height, parent, id);
}

LRESULT GetCheck(HWND button)
{
    return SendMessageA(button, BM_GETCHECK, 0, 0);
}

void SetCheck(HWND button, WPARAM state)
{
    SendMessageA(button, BM_SETCHECK, state, 0);
}

// An index of -1 appends.
void ComboInsert(HWND combo, const char* text, int index)
{
    SendMessageA(combo, CB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
}

void ComboSetSelection(HWND combo, int index)
{
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
}

LRESULT ComboGetSelection(HWND combo)
{
    return SendMessageA(combo, CB_GETCURSEL, 0, 0);
}
