/// @file
/// The frame's key events inside the input module: the presses, releases
/// and repeats of each key since the last poll and their list in order, kept
/// in inputState (input/input.h, where the queries are declared). input.cpp
/// reads the keyboard and hands each event here; the window's repeats come
/// in through TakeKeyMessage. Not for scenes.
#pragma once

/// A new frame: every count and the list start again from zero.
void BeginKeyFrame();
/// One key event from the keyboard's buffer (or made good from the state
/// read) at time milliseconds; the window's repeats up to that time go first.
void CountKeyEvent(int key, int down, unsigned int time);
/// Takes each key as state finds it (high bit down), counting nothing: the
/// start after a clear or a new acquisition.
void TakeKeysFromState(const unsigned char* state);
/// Counts the keys whose state differs from what the events left.
void MatchKeysToState(const unsigned char* state);
/// Puts the window's repeats that are left after the frame's last event.
void EndKeyFrame();
/// Every key up, nothing counted, no repeat waiting; the next read takes the
/// keys as they are.
void ClearKeyEvents();
