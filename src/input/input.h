// Keyboard and system mouse through DirectInput 8: the module's one record
// InputState with DirectInput8Create from dinput8.dll, the per-frame polls,
// acquisition as the window gains or loses the user, key queries and the
// bounded accumulator used by scenes.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

// The mouse as the rest of the program reads it: relative motion of the last
// read and three buttons, stored left, middle, right.
struct MouseSnapshot {
    int deltaX;
    int deltaY;
    int deltaZ;
    int leftButton;
    int middleButton;
    int rightButton;
};

struct InputState {
    // dinput8.dll from System32, loaded by the first LoadDirectInput and kept
    // for the process; no program imports it.
    HMODULE dinput8;
    decltype(&::DirectInput8Create) DirectInput8Create;

    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
    unsigned char* keyState;  // 256 bytes from GlobalAlloc, or null
    unsigned char* keyLatch;  // 256 bytes from GlobalAlloc, or null
    int keyboardAcquired;
    int mouseAcquired;
    DIMOUSESTATE mouseState;
    MouseSnapshot mouseSnapshot;
};

extern InputState inputState;

enum {
    KEY_ESCAPE = 1,
    KEY_UP = 200,
    KEY_DOWN = 208,
    KEY_LEFT = 203,
    KEY_RIGHT = 205
};

// 1 when DirectInput8Create is at hand (also when an earlier call found it),
// 0 when dinput8.dll cannot be had. InitInput calls it first.
int LoadDirectInput();
// Failure mask: 0 ready, 1 no DirectInput at all (fatal), +2 keyboard, +4 mouse.
int InitInput(HWND window);
void ReleaseInput();
int PollMouse();
int PollKeyboard();
void AcquireInput();
void UnacquireInput();
unsigned int KeyDown(int key);
int KeyPressedOnce(int key);
void ClampAccumulate(int delta, int& accumulator, int low, int high);
void ClearKeyState();
void ClearMouseState();
