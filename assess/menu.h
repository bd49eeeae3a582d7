#pragma once
// The screen start-up, the disclaimer and the main menu of kestonb.
//
// Screen: 80x25, the frame a double-line box from column 5 to 75 and row 2
// to 24. Colours bright white (15) on blue (1), else grey (7) on black (0).

#include "assess/state.h"
#include "common/console.h"

namespace assess {

/// Draws the double-line box (left, right, top, bottom) without clearing.
void DrawFrame(common::Console& con, int left, int right, int top, int bottom);

/// Sets the colours (with the grey-on-black fallback), shows the disclaimer
/// and pauses 2 seconds.
void ShowDisclaimer(Env& env);

/// Draws the menu screen (frame, area texts, options) without the prompt.
void DrawMenu(const Program& program, common::Console& con);

/// The menu loop: returns when option 8 has been chosen, after deleting the
/// scratch file and clearing the screen. End of input ends the program
/// (ProgramEnd).
void MenuLoop(Program& program, Env& env);

}  // namespace assess
