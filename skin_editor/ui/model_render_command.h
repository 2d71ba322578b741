#pragma once
// tessaly --render MODEL.md2 SKIN.PCX OUT.png [--frame N] [--yaw DEG] [--pitch DEG] [--size WxH]
// [--no-light]: draws the 3D view of the model wearing the skin into a PNG file without showing a
// window. It needs a display or a platform that can make an OpenGL context; without one it says so
// and ends with exit code 1, as it does for a model, skin or option it cannot use.

// Whether the command line asks for --render.
bool asksForRender(int argc, char **argv);
// Runs the command; the program's exit code.
int renderFromCommandLine(int argc, char **argv);
