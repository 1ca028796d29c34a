// The one place where the game is plugged into the host's driving entries. Loading the library
// does it (a static registration, before any host entry can run); a host that links the layers
// itself, such as the desktop runner, calls installGame() before its first renderer call.
// Depends on the game shell's GameApp and the GL renderer.
#pragma once

// The first renderer call launches GameApp (installing the GL renderer first when a GL context
// is current); pause and resume reach its background and foreground hooks. Calling it again
// sets the same hooks again.
void installGame();
