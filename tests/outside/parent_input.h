// The outside project's own input library, the target `input`: the one key
// its scene answers.
#pragma once

// 1 while the user asks to quit (Escape is down), else 0.
int QuitAsked();
