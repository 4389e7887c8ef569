// One run of the game as the command line asked for it: settings, engine, first scene, then a
// window, a script, the bot or a short headless demo.
#pragma once
#include "app/command_line.h"

// Runs the game and returns the process's exit status (1: the settings or the data folder are
// unusable; 2: a bad script line; otherwise 0).
int RunFruitSpin(const CommandLine& cl);
