// The HUD's frame rate, which the showcase counts itself: the shell's
// CountFrames counts nothing in full-screen mode, where the HUD read "FPS 0"
// for the whole run. Frames of 0.3 s give 4 once the fourth ends a second
// (1.2 s), and the fifth with two of 0.5 s give 3, in both modes. No context
// is needed: the update draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "showcase/showcase.h"

namespace {

TEST(ShowcaseHudRate, CountsFramesInBothModes)
{
    const int kModes[] = {0, 1};
    for (int fullScreen : kModes) {
        SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
        const AppState shell = appState;
        appState.fullScreen = fullScreen;
        ShowcaseState state = ShowcaseState();
        std::vector<std::string> shown;
        for (int frame = 0; frame < 5; ++frame) {
            UpdateHud(&state.hud, 0.3f, &state);
            shown.push_back(std::string(state.hud.lines[0], state.hud.lineLengths[0]));
        }
        for (int frame = 0; frame < 2; ++frame)
            UpdateHud(&state.hud, 0.5f, &state);
        shown.push_back(std::string(state.hud.lines[0], state.hud.lineLengths[0]));
        appState = shell;
        EXPECT_EQ((std::vector<std::string>{"FPS 0", "FPS 0", "FPS 0", "FPS 4", "FPS 4", "FPS 3"}), shown);
    }
}

}  // namespace
