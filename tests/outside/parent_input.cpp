// The outside project's target `input`: its quit key, read through
// walkdemo::input.
#include "parent_input.h"

#include "input/input.h"

int QuitAsked()
{
    return KeyDown(KEY_ESCAPE) != 0 ? 1 : 0;
}
