// Test-only: the fixture of a scene's tests in a real context. One hidden
// 800 x 600 window with a current context for the whole test suite, handed
// to the scene through appState as the shell hands it its window; each test
// starts with no error text, no key down and no mouse motion, read from a
// key array of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include "core/app_state.h"
#include "input/input.h"
#include "support/gl_window.h"

class SceneWindowTest : public ::testing::Test {
protected:
    static const int kWindowWidth = 800;
    static const int kWindowHeight = 600;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(1, CreateTestGlWindow(window_, kWindowWidth, kWindowHeight, 0));
        appState.deviceContext = window_.deviceContext;
        appState.window = window_.window;
    }
    static void TearDownTestSuite()
    {
        DestroyTestGlWindow(window_);
        appState.deviceContext = NULL;
        appState.window = NULL;
    }
    // No error text, no key down, no mouse motion.
    void ResetSceneInputs()
    {
        appState.errorText = nullptr;
        memset(keys_, 0, sizeof(keys_));
        memset(&inputState.mouseSnapshot, 0, sizeof(inputState.mouseSnapshot));
        inputState.keyState = keys_;
    }
    // The key array is the test's: the input module must not keep it.
    void ReleaseSceneInputs() { inputState.keyState = nullptr; }

    static TestGlWindow window_;
    unsigned char keys_[256];
};

inline TestGlWindow SceneWindowTest::window_;
