// The frame's key events: each key's presses, releases and repeats since the
// last poll and the list of them in the order they came, all in inputState.
// Presses and releases come from the keyboard (input.cpp); repeats from the
// main window's key messages, since DirectInput reports none. Calls no
// DirectInput method.
#include "input/internal/key_events.h"

#include "input/input.h"
#include "input/internal/devices.h"

static const int kKeyCount = 256;
// A message's lParam: the scan code in bits 16..23, the extended-key flag in
// bit 24 (DirectInput's codes for those keys have 0x80 added) and the
// previous key state in bit 30, set for a typematic repeat.
static const LPARAM kPreviousStateBit = static_cast<LPARAM>(1) << 30;
static const int kExtendedCode = 0x80;

static int ValidKey(int key)
{
    return key >= 0 && key < kKeyCount;
}

static void ListKeyEvent(int key, int action)
{
    if (inputState.keyEventCount >= kKeyBufferSize)
        return;
    KeyEvent& event = inputState.keyEvents[inputState.keyEventCount++];
    event.key = key;
    event.action = action;
}

// A repeat counts only while the events leave its key down: one that came
// after the release, or for a key taken as up after a clear, is dropped.
static void CountRepeat(int key)
{
    if (!inputState.keyHeld[key])
        return;
    ++inputState.keyRepeats[key];
    ListKeyEvent(key, KEY_REPEAT);
}

// Repeats at or before time, in their order. Times are compared as a signed
// difference, so the tick count's wrap after 49 days does not reorder them.
static void FlushRepeatsUpTo(unsigned int time, int all)
{
    int taken = 0;
    while (taken < inputState.pendingRepeatCount) {
        const PendingRepeat& repeat = inputState.pendingRepeats[taken];
        if (!all && static_cast<int>(repeat.time - time) > 0)
            break;
        CountRepeat(repeat.key);
        ++taken;
    }
    if (taken == 0)
        return;
    int left = inputState.pendingRepeatCount - taken;
    for (int i = 0; i < left; ++i)
        inputState.pendingRepeats[i] = inputState.pendingRepeats[taken + i];
    inputState.pendingRepeatCount = left;
}

void BeginKeyFrame()
{
    ZeroMemory(inputState.keyPresses, sizeof(inputState.keyPresses));
    ZeroMemory(inputState.keyReleases, sizeof(inputState.keyReleases));
    ZeroMemory(inputState.keyRepeats, sizeof(inputState.keyRepeats));
    inputState.keyEventCount = 0;
}

// Presses and releases alternate: a press of a key already down, or a
// release of one already up, is the echo of a state that the counts took
// from a state read, and is dropped.
void CountKeyEvent(int key, int down, unsigned int time)
{
    if (!ValidKey(key))
        return;
    FlushRepeatsUpTo(time, 0);
    if (down && !inputState.keyHeld[key]) {
        ++inputState.keyPresses[key];
        inputState.keyHeld[key] = 1;
        ListKeyEvent(key, KEY_PRESS);
    } else if (!down && inputState.keyHeld[key]) {
        ++inputState.keyReleases[key];
        inputState.keyHeld[key] = 0;
        ListKeyEvent(key, KEY_RELEASE);
    }
}

void TakeKeysFromState(const unsigned char* state)
{
    for (int k = 0; k < kKeyCount; ++k)
        inputState.keyHeld[k] = (state[k] & 0x80) != 0 ? 1 : 0;
}

// Without a time of their own, the changes go after the events that came.
void MatchKeysToState(const unsigned char* state)
{
    FlushRepeatsUpTo(0, 1);
    for (int k = 0; k < kKeyCount; ++k) {
        int down = (state[k] & 0x80) != 0 ? 1 : 0;
        if (down != inputState.keyHeld[k])
            CountKeyEvent(k, down, 0);
    }
}

void EndKeyFrame()
{
    FlushRepeatsUpTo(0, 1);
}

void ClearKeyEvents()
{
    BeginKeyFrame();
    ZeroMemory(inputState.keyHeld, sizeof(inputState.keyHeld));
    inputState.pendingRepeatCount = 0;
    inputState.keysUnknown = 1;
}

void TakeKeyMessage(UINT message, LPARAM lParam, LONG time)
{
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return;
    if ((lParam & kPreviousStateBit) == 0 || inputState.pendingRepeatCount >= kKeyBufferSize)
        return;
    int key = static_cast<int>((lParam >> 16) & 0xFF);
    if ((lParam >> 24) & 1)
        key |= kExtendedCode;
    PendingRepeat& repeat = inputState.pendingRepeats[inputState.pendingRepeatCount++];
    repeat.key = key;
    repeat.time = static_cast<unsigned int>(time);
}

// The queries ask the polls to read the keyboard's buffer from now on.
int KeyPresses(int key)
{
    inputState.keyEventsWanted = 1;
    return ValidKey(key) ? inputState.keyPresses[key] : 0;
}

int KeyReleases(int key)
{
    inputState.keyEventsWanted = 1;
    return ValidKey(key) ? inputState.keyReleases[key] : 0;
}

int KeyRepeats(int key)
{
    inputState.keyEventsWanted = 1;
    return ValidKey(key) ? inputState.keyRepeats[key] : 0;
}

int GetKeyEventCount()
{
    inputState.keyEventsWanted = 1;
    return inputState.keyEventCount;
}

KeyEvent GetKeyEvent(int index)
{
    inputState.keyEventsWanted = 1;
    if (index < 0 || index >= inputState.keyEventCount) {
        KeyEvent none = {0, KEY_RELEASE};
        return none;
    }
    return inputState.keyEvents[index];
}
