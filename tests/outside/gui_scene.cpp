// The outside project's second scene: its own small user interface
// (tinygui), fed the main window's messages through the message hook, and
// what the user did made visible for its script: the button's clicks as the
// colour of a swatch, the slider's value and the wheel's value as bars
// across the bottom, and the text typed as the window's title.
#include "core/app_state.h"
#include "core/scene_entry.h"
#include "gl/gl_headers.h"
#include "input/input.h"
#include "input/pointer.h"
#include "input/text.h"
#include "shell/runtime.h"
#include "tinygui.h"
#include "tinygui_impl_opengl2.h"
#include "tinygui_impl_win32.h"

#include <stdio.h>
#include <string.h>

static int clicks;
static float slider;         // 0 to 100
static int notches;          // 0 to 20
static char line[64];
static char shownLine[64] = "\x01";  // no title set yet

// The swatch's colour by the number of clicks, in turn.
static const unsigned char kSwatch[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};

static int GuiMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!TinyGui_ImplWin32_WndProcHandler(window, message, wParam, lParam))
        return 0;  // not handled: the shell handles it as always
    *result = TRUE;
    return 1;
}

int SceneInit()
{
    if (!TinyGui_ImplWin32_Init(appState.window) || !TinyGui_ImplOpenGL2_Init()) {
        SetErrorText("Can't start the user interface");
        return 0;
    }
    SetMessageHook(&GuiMessages);
    EnableTextInput(1);
    SetCursorMode(CURSOR_SHOWN);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    return 1;
}

void SceneCleanup()
{
    SetMessageHook(nullptr);
    TinyGui_ImplOpenGL2_Shutdown();
    TinyGui_ImplWin32_Shutdown();
}

void SceneUpdate(float)
{
    TinyGui_ImplWin32_NewFrame();
    TinyGui_NewFrame();
    if (TinyGui_Button(1, 40, 40, 160, 40))
        ++clicks;
    TinyGui_Slider(2, 40, 120, 400, 30, &slider, 0.0f, 100.0f);
    TinyGui_WheelValue(3, 40, 190, 400, 30, &notches, 0, 20);
    TinyGui_TextField(4, 40, 260, 400, 30, line, sizeof line);
    TinyGui_EndFrame();
    if (strcmp(line, shownLine) != 0) {
        char title[96];
        snprintf(title, sizeof title, "outside gui: %s", line);
        SetWindowTitle(title);
        strcpy(shownLine, line);
    }
    if (KeyDown(KEY_ESCAPE))
        PostQuit();
}

// A rectangle in window pixels (y down) cleared to a colour.
static void Fill(int x, int y, int w, int h, const unsigned char* rgb, int height)
{
    if (w <= 0 || h <= 0)
        return;
    glScissor(x, height - y - h, w, h);
    glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SceneDraw()
{
    const TinyGuiDrawData* data = TinyGui_GetDrawData();
    static const unsigned char kSliderBar[3] = {230, 200, 0};
    static const unsigned char kWheelBar[3] = {0, 200, 230};
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    Fill(500, 40, 100, 40, kSwatch[clicks % 4], data->displayHeight);
    // 8 pixels a unit of the slider, 40 a notch of the wheel.
    Fill(0, 480, (int)(slider * 8.0f + 0.5f), 20, kSliderBar, data->displayHeight);
    Fill(0, 520, notches * 40, 20, kWheelBar, data->displayHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    TinyGui_ImplOpenGL2_RenderDrawData(data);
}
